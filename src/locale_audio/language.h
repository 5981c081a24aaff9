#pragma once
// The player's language: the eleven languages by their stored names, the first-run choice from
// the device's locale, and the one place the stored "DB_Language" is read and written.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hexpop {

// In the order of the text table's columns; the numbers are the language types of the data.
enum class LanguageType {
  SimplifiedChinese = 0,
  English = 1,
  French = 2,
  German = 3,
  Japanese = 4,
  Korean = 5,
  Spanish = 6,
  Portuguese = 7,
  Russian = 8,
  Thai = 9,
  TraditionalChinese = 10,
};

constexpr int kLanguageCount = 11;

const std::array<LanguageType, kLanguageCount>& AllLanguages();
// The stored name, which is also the text table's column ("Simplified_Chinese", "English", ...).
std::string_view LanguageName(LanguageType type);
// The type of a stored name; none for any other string (two-letter codes included).
std::optional<LanguageType> LanguageOfName(std::string_view name);
// The language a POSIX locale string names ("zh_TW.UTF-8", "pt_BR", "C"): every language with
// a column gets its own; anything else, and an empty or "C" locale, is English.
LanguageType LanguageOfLocale(std::string_view locale);
// The desktop's message locale: the first non-empty of LC_ALL, LC_MESSAGES and LANG.
std::string DesktopLocale(const std::function<const char*(const char*)>& env = {});
// The font asset each language's texts are drawn with ("Font/" + this).
std::string_view FontFor(LanguageType type);

// The language now in use: the stored one, English when none or an unknown one is stored.
LanguageType GetLanguageType();
std::string_view GetLanguageName();
// Makes `name` the language and stores it. A name that is not one of the eleven is logged and
// English is taken instead, so the stored value is always a name with a column.
void SetLang(std::string_view name);
void SetLanguageType(LanguageType type);
// Reads the stored language and puts its fonts in place; a stored value that is not one of the
// eleven names is logged and replaced by "English".
void LoadLanguage();
// The first run's choice: the device's language unless one is stored already. Runs once per
// player ("DB_FirstLanguage2"); later runs only load the stored language.
void ChooseLanguageOnFirstRun(std::string_view deviceLocale);

}  // namespace hexpop
