/*
 * Maps languages to stored names, device locales and fonts, and keeps the player's choice in the
 * store. No copy of the choice is held here: each query reads the store again, so a change is seen
 * at once. Start-up goes through ChooseLanguageOnFirstRun, which either loads the stored language
 * or derives one from the locale. Both ways end by telling the font system which language is in
 * use.
 */
#include "locale_audio/language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "data/store.h"
#include "data/text_columns.h"
#include "platform/log.h"
#include "platform/ui/text.h"

namespace hexpop {

namespace {

constexpr const char* kStoreKey = "DB_Language";
constexpr const char* kFirstRunKey = "DB_FirstLanguage2";
constexpr const char* kOlderFirstRunKey = "DB_FirstLanguage";

// Indexed by the number of a LanguageType, so the column order and the enum order must stay the
// same.
constexpr const auto& kNames = kTextColumns;
static_assert(kTextColumns.size() == kLanguageCount, "a column per language");

// The lambda takes unsigned char because std::tolower is undefined for negative char values, which
// bytes of non-ASCII text can be.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

void UseFontsOf(LanguageType type) { eng::Fonts::SetLanguage(LanguageName(type)); }

}  // namespace

const std::array<LanguageType, kLanguageCount>& AllLanguages() {
  static const std::array<LanguageType, kLanguageCount> all = [] {
    std::array<LanguageType, kLanguageCount> a{};
    for (int i = 0; i < kLanguageCount; ++i) a[i] = static_cast<LanguageType>(i);
    return a;
  }();
  return all;
}

std::string_view LanguageName(LanguageType type) {
  const int i = static_cast<int>(type);
  // A number outside the enum falls back to index 1, English, instead of reading past the array.
  return i >= 0 && i < kLanguageCount ? kNames[i] : kNames[1];
}

std::optional<LanguageType> LanguageOfName(std::string_view name) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kNames[i] == name) return static_cast<LanguageType>(i);
  return std::nullopt;
}

// "zh_TW.UTF-8" is cut at the dot and lowered to "zh_tw", then split into "zh" and "tw", which
// gives TraditionalChinese. An empty locale matches no code and ends as English.
LanguageType LanguageOfLocale(std::string_view locale) {
  // "language[_territory][.codeset][@modifier]"
  std::string l = Lower(locale.substr(0, locale.find_first_of(".@")));
  const std::string lang = l.substr(0, l.find_first_of("_-"));
  // The size test is needed: with no separator, as in "fr", lang.size() + 1 lies past the end and
  // substr would throw.
  const std::string rest = lang.size() < l.size() ? l.substr(lang.size() + 1) : std::string();
  if (lang == "zh")
    return rest == "tw" || rest == "hk" || rest == "mo" || rest == "hant" ? LanguageType::TraditionalChinese
                                                                          : LanguageType::SimplifiedChinese;
  static const std::pair<const char*, LanguageType> codes[] = {
      {"fr", LanguageType::French},  {"de", LanguageType::German},  {"ja", LanguageType::Japanese},
      {"ko", LanguageType::Korean},  {"es", LanguageType::Spanish}, {"pt", LanguageType::Portuguese},
      {"ru", LanguageType::Russian}, {"th", LanguageType::Thai}};
  for (const auto& [code, type] : codes)
    if (lang == code) return type;
  return LanguageType::English;
}

std::string DesktopLocale(const std::function<const char*(const char*)>& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // An empty `env` function means the real environment; a caller can pass its own lookup
    // instead. A variable set to an empty string is skipped like an unset one.
    const char* v = env ? env(name) : std::getenv(name);
    if (v && *v) return v;
  }
  return {};
}

std::string_view FontFor(LanguageType type) {
  switch (type) {
    case LanguageType::English: return "English_GROBOLD_SDF";
    case LanguageType::French:
    case LanguageType::German:
    case LanguageType::Spanish:
    case LanguageType::Portuguese:
    case LanguageType::Russian:
    case LanguageType::TraditionalChinese: return "fadexipue SDF";
    case LanguageType::Japanese: return "hanyu SDF";
    case LanguageType::Thai: return "taiyu SDF";
    // Simplified Chinese and Korean end here.
    default: return "MFYueYuan_Noncommercial-Regular SDF";
  }
}

LanguageType GetLanguageType() { return LanguageOfName(GetKeyString(kStoreKey)).value_or(LanguageType::English); }

std::string_view GetLanguageName() { return LanguageName(GetLanguageType()); }

// Changes only the store and the fonts. Labels already on screen keep their old text until
// ResLanguage runs, which ChangeLanguage does after this call.
void SetLanguageType(LanguageType type) {
  SetKeyString(kStoreKey, LanguageName(type));
  UseFontsOf(type);
}

void SetLang(std::string_view name) {
  std::optional<LanguageType> type = LanguageOfName(name);
  if (!type) eng::Log::Error("language: \"" + std::string(name) + "\" is not one of the eleven names; using English");
  SetLanguageType(type.value_or(LanguageType::English));
}

void LoadLanguage() {
  const std::string stored = GetKeyString(kStoreKey);
  std::optional<LanguageType> type = LanguageOfName(stored);
  // An empty value is simply a player without a choice: English fonts are used, with no error and
  // no write.
  if (!type && !stored.empty()) {
    eng::Log::Error("store: \"" + std::string(kStoreKey) + "\" holds \"" + stored +
                    "\", not a language name; using English");
    SetKeyString(kStoreKey, LanguageName(LanguageType::English));
  }
  UseFontsOf(type.value_or(LanguageType::English));
}

void ChooseLanguageOnFirstRun(std::string_view deviceLocale) {
  // A valid stored name counts as a choice even without the flag, so the locale does not overwrite
  // it. An unknown name without the flag goes on to the locale choice.
  if (GetKeyInt(kFirstRunKey, 0) == 1 || LanguageOfName(GetKeyString(kStoreKey))) {
    SetKeyInt(kFirstRunKey, 1);
    LoadLanguage();
    return;
  }
  SetKeyInt(kFirstRunKey, 1);
  SetKeyInt(kOlderFirstRunKey, 1);
  const LanguageType type = LanguageOfLocale(deviceLocale);
  eng::Log::Info("language: first run on locale \"" + std::string(deviceLocale) + "\", choosing " +
                 std::string(LanguageName(type)));
  SetLanguageType(type);
}

}  // namespace hexpop
