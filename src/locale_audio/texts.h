#pragma once
// Every text the player sees, by its text id, in the player's language: the one lookup of the
// game, the markers a text may hold, the per-id style, and the labels that follow a language
// change.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "locale_audio/language.h"
#include "platform/object.h"
#include "platform/ui/label.h"

namespace hexpop {

// The text of `key` in the current language (or `language`). A key or column the table lacks
// gives the key's English text, then the key itself, logged once per key: never an empty label.
std::string GetLanguage(std::string_view key);
std::string GetLanguage(std::string_view key, LanguageType language);
// The same with the markers filled in: "<BR>" is a line break, "|" a comma (the table's cells
// cannot hold one), and "LEVELID" the level id when one is given.
std::string LocalisedText(std::string_view key, std::string_view levelId = {});
std::string FillMarkers(std::string text, std::string_view levelId = {});
// The first scene's texts, from "LanguageLogin" (the main table's when it lacks one).
std::string LoginText(std::string_view key);

// The look of a text id from "LanguageStyle_Simplified_Chinese", one table for every language.
struct TextStyle {
  int fontSize = 0;
  eng::Color top = eng::Color::White(), bottom = eng::Color::Black(), outline = eng::Color::White();
  eng::Vec2 outlineOffset{0, 0};
};
// None when the id has no row or a field does not parse (logged with the id and the column).
std::optional<TextStyle> StyleOf(std::string_view key);
void ApplyStyle(eng::Label& label, const TextStyle& style);

// A label that shows a text id: it is filled now and again after every language change.
class TranslatedText : public eng::Component {
 public:
  std::string key, levelId;
  bool styled = false;
  void Refill();
};
// Fills `label` with `key` (and its style when `styled`) and keeps it in step with the language.
// An empty key leaves the label as it is.
void SetLanguageFont(eng::Label& label, std::string_view key, std::string_view levelId = {}, bool styled = false);

// Refills every translated label of the running and the kept scene, then every screen's own
// refresh. Screens whose texts are built from several ids register one.
void ResLanguage();
int AddLanguageRefresh(std::function<void()> refresh);
void RemoveLanguageRefresh(int id);
// A screen's refresh that lives as long as the screen: a member of the component whose labels
// it refills, so a destroyed screen is never called back.
class LanguageRefresh {
 public:
  LanguageRefresh() = default;
  LanguageRefresh(const LanguageRefresh&) = delete;
  LanguageRefresh& operator=(const LanguageRefresh&) = delete;
  ~LanguageRefresh() { Clear(); }
  void Set(std::function<void()> refresh);
  void Clear();

 private:
  int id_ = 0;
};
// Changes the language and refreshes every open screen.
void ChangeLanguage(LanguageType type);

}  // namespace hexpop
