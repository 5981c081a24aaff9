/*
 * Turns text ids into display strings and keeps labels in step with the chosen language. A lookup
 * tries the wanted language, then English, then shows the id itself, and the result has its
 * markers filled. SetLanguageFont records id, level and styling in a TranslatedText on the label,
 * so that ResLanguage can later refill it without the screen's help. Screens that need more than
 * new label texts register a refresh function, which runs after the labels.
 */
#include "locale_audio/texts.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "data/data_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop {

namespace {

// A missing text is logged once per key and kind, not once a frame.
void LogOnce(const std::string& key, const std::string& message) {
  static std::set<std::string> logged;
  if (logged.insert(key).second) eng::Log::Error(message);
}

// Treats an empty cell like a missing one, which is what lets GetLanguage move on to its next
// fallback.
const std::string* NonEmpty(const eng::TextTable& table, std::string_view key, std::string_view column) {
  const std::string* t = table.TryGet(key, column);
  return t && !t->empty() ? t : nullptr;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty pattern matches at each position, so the loop would not end.
  if (from.empty()) return text;
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // replaced again.
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
  return text;
}

// "255-128-0" gives red 1, green about 0.5 and blue 0, with alpha 1. Part of a colour is never
// returned: one bad component rejects the whole string.
std::optional<eng::Color> ParseColor(std::string_view rgb) {
  float c[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    // The third part takes the rest of the string, so a fourth number, as in "1-2-3-4", leaves
    // "3-4", which fails the *stop test.
    size_t end = i < 2 ? rgb.find('-', start) : rgb.size();
    if (end == std::string_view::npos) return std::nullopt;
    const std::string part(rgb.substr(start, end - start));
    char* stop = nullptr;
    const long v = std::strtol(part.c_str(), &stop, 10);
    if (part.empty() || *stop || v < 0 || v > 255) return std::nullopt;
    c[i] = static_cast<float>(v) / 255.f;
    start = end + 1;
  }
  return eng::Color(c[0], c[1], c[2], 1);
}

std::optional<float> ParseNumber(const std::string& s) {
  char* stop = nullptr;
  const float v = std::strtof(s.c_str(), &stop);
  // The whole string must be a number: "12px" stops at the "p" and is rejected.
  if (s.empty() || *stop) return std::nullopt;
  return v;
}

std::map<int, std::function<void()>>& Refreshes() {
  static std::map<int, std::function<void()>> r;
  return r;
}

void RefillAll(eng::Scene& scene) {
  // Collected first and refilled afterwards, so the walk through the scene is over before labels
  // change.
  std::vector<TranslatedText*> found;
  for (eng::GameObject* root : scene.roots()) root->GetComponentsInChildren(found, true);
  for (TranslatedText* t : found) t->Refill();
}

}  // namespace

std::string GetLanguage(std::string_view key) { return GetLanguage(key, GetLanguageType()); }

std::string GetLanguage(std::string_view key, LanguageType language) {
  const eng::TextTable& table = DataManager::Instance().textTable;
  const std::string_view name = LanguageName(language);
  if (const std::string* t = NonEmpty(table, key, name)) return *t;
  const std::string k(key);
  if (const std::string* english = NonEmpty(table, key, "English")) {
    // The log key includes the language, so a gap is reported once for each language, while an id
    // without text in either column is reported once under the id alone.
    LogOnce(k + "|" + std::string(name),
            "text \"" + k + "\" has no " + std::string(name) + " text in \"Language\"; showing English");
    return *english;
  }
  LogOnce(k, "text \"" + k + "\" is not in the table \"Language\"; showing its id");
  return k;
}

// With level "12", "Level LEVELID<BR>Go|now" becomes "Level 12", a line break and "Go,now". The
// level id goes in last, so a bar inside it would stay a bar.
std::string FillMarkers(std::string text, std::string_view levelId) {
  text = ReplaceAll(std::move(text), "<BR>", "\n");
  text = ReplaceAll(std::move(text), "|", ",");
  if (!levelId.empty()) text = ReplaceAll(std::move(text), "LEVELID", levelId);
  return text;
}

std::string LocalisedText(std::string_view key, std::string_view levelId) {
  return FillMarkers(GetLanguage(key), levelId);
}

// The login table is asked for the current language only; a gap there falls back to the main
// table, which has its own English step.
std::string LoginText(std::string_view key) {
  const std::string* t = NonEmpty(DataManager::Instance().loginTextTable, key, GetLanguageName());
  return t ? FillMarkers(*t) : LocalisedText(key);
}

std::optional<TextStyle> StyleOf(std::string_view key) {
  const eng::TextTable& table = DataManager::Instance().textStyleTable;
  const std::string k(key);
  // Gives up on the whole style, so a label never gets a half-parsed look. The "style|" prefix
  // keeps these log keys apart from those of GetLanguage.
  auto bad = [&](const char* column, const std::string* value) -> std::optional<TextStyle> {
    LogOnce("style|" + k, "style of text \"" + k + "\": column \"" + column + "\" holds \"" +
                              (value ? *value : std::string()) + "\", which does not parse; the label keeps its look");
    return std::nullopt;
  };
  const std::string* size = table.TryGet(key, "FontSize");
  const std::string* colors = table.TryGet(key, "Color");
  const std::string* outline = table.TryGet(key, "outColor");
  const std::string* offset = table.TryGet(key, "VerifyLocal");
  if (!size && !colors) {
    LogOnce("style|" + k, "text \"" + k + "\" has no row in \"LanguageStyle_Simplified_Chinese\"");
    return std::nullopt;
  }
  TextStyle s;
  std::optional<float> px = size ? ParseNumber(*size) : std::nullopt;
  if (!px || *px <= 0) return bad("FontSize", size);
  // The fraction is cut off: "36.8" gives size 36.
  s.fontSize = static_cast<int>(*px);
  const size_t bar = colors ? colors->find('|') : std::string::npos;
  std::optional<eng::Color> top = colors ? ParseColor(colors->substr(0, bar)) : std::nullopt;
  // "255-255-255|255-200-0" gives a white top and an orange bottom; a value without a bar uses its
  // one colour for both.
  std::optional<eng::Color> bottom = colors && bar != std::string::npos ? ParseColor(colors->substr(bar + 1)) : top;
  if (!top || !bottom) return bad("Color", colors);
  s.top = *top;
  s.bottom = *bottom;
  // Outline colour and offset are optional: a missing or empty cell keeps the defaults of
  // TextStyle, but a filled one must parse.
  if (outline && !outline->empty()) {
    std::optional<eng::Color> o = ParseColor(*outline);
    if (!o) return bad("outColor", outline);
    s.outline = *o;
  }
  if (offset && !offset->empty()) {
    const size_t ob = offset->find('|');
    std::optional<float> x = ParseNumber(offset->substr(0, ob));
    // "2|-3" gives x 2 and y -3, while "2" alone gives 2 for both.
    std::optional<float> y = ob == std::string::npos ? x : ParseNumber(offset->substr(ob + 1));
    if (!x || !y) return bad("VerifyLocal", offset);
    s.outlineOffset = {*x, *y};
  }
  return s;
}

void ApplyStyle(eng::Label& label, const TextStyle& style) {
  label.fontSize = static_cast<float>(style.fontSize);
  label.alignment = eng::TextAlign::MiddleCenter;
  label.SetGradient(style.top, style.bottom);
  // The outline is switched by the offset alone, whatever its colour. The sign is dropped for the
  // size, so an offset of 2 and -3 draws as 2 by 3.
  label.outline = style.outlineOffset.x != 0 || style.outlineOffset.y != 0;
  label.outlineColor = style.outline;
  label.outlineSize = {std::abs(style.outlineOffset.x), std::abs(style.outlineOffset.y)};
}

void TranslatedText::Refill() {
  auto* label = gameObject()->GetComponent<eng::Label>();
  if (!label) return;
  label->text = LocalisedText(key, levelId);
  if (!styled) return;
  // When the style is missing or bad the new text is still set, and the label keeps its look.
  if (std::optional<TextStyle> s = StyleOf(key)) ApplyStyle(*label, *s);
}

void SetLanguageFont(eng::Label& label, std::string_view key, std::string_view levelId, bool styled) {
  if (key.empty()) return;
  auto* t = label.gameObject()->GetComponent<TranslatedText>();
  // An existing component is reused, so calling this again on a label replaces its id instead of
  // leaving two components to fill it.
  if (!t) t = label.gameObject()->AddComponent<TranslatedText>();
  t->key = std::string(key);
  t->levelId = std::string(levelId);
  t->styled = styled;
  // Must come after the three fields, since Refill reads them.
  t->Refill();
}

int AddLanguageRefresh(std::function<void()> refresh) {
  static int next = 0;
  // Ids count up from 1, which leaves 0 free to mean "nothing registered" in LanguageRefresh.
  Refreshes().emplace(++next, std::move(refresh));
  return next;
}

void RemoveLanguageRefresh(int id) { Refreshes().erase(id); }

void LanguageRefresh::Set(std::function<void()> refresh) {
  // Drops the earlier registration first; overwriting id_ would leave the old function registered
  // with no way to remove it here.
  Clear();
  id_ = AddLanguageRefresh(std::move(refresh));
}

void LanguageRefresh::Clear() {
  if (id_) RemoveLanguageRefresh(id_);
  id_ = 0;
}

void ResLanguage() {
  if (eng::Engine::Exists()) {
    RefillAll(eng::Engine::Get().activeScene());
    RefillAll(eng::Engine::Get().keptScene());
  }
  // A copy: a refresh may rebuild a screen, which registers again.
  std::vector<std::function<void()>> all;
  // The map is ordered by id, so the functions run in the order they were registered.
  for (auto& [id, f] : Refreshes()) all.push_back(f);
  for (auto& f : all) f();
}

void ChangeLanguage(LanguageType type) {
  // Must come first: the refills read the language from the store and would otherwise bring back
  // the old texts.
  SetLanguageType(type);
  ResLanguage();
}

}  // namespace hexpop
