// Every text of the map, the play screen and every panel they open fits its box in every
// language: no line below the box, no word wider than it, no best-fit text shrunk past reading,
// no text running into the one beside it, no letter its font cannot draw.
// The screens are the shipped ones, built by the game's own wiring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/panel_stack.h"
#include "app/panel_types.h"
#include "board/game_scene.h"
#include "data/data_manager.h"
#include "economy/shop_panel.h"
#include "locale_audio/language.h"
#include "locale_audio/texts.h"
#include "main/game_wiring.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "results/game_context.h"
#include "results/result_flow.h"

namespace hexpop {
namespace {

// A best-fit text may shrink to 60% of the size it was designed at, but never below 14 reference
// px: on a 720-wide canvas shown on a phone, smaller CJK and Thai strokes run together.
constexpr float kShrinkFloor = 0.6f;
constexpr float kSmallestReadable = 14;

std::string PathOf(const eng::GameObject* o) {
  std::string path;
  for (; o; o = o->parent()) path = path.empty() ? o->name : o->name + "/" + path;
  return path;
}

// Why the label's text does not fit its rectangle, or empty when it does. Laid out at raster
// scale 1, so the numbers are reference px.
std::string Misfit(eng::Label& label) {
  if (label.fitToContent) return {};  // its box follows the text
  const eng::Rect r = eng::UiLocalRect(label.gameObject());
  label.Refresh(1, {r.w, r.h});
  const eng::TextLayout& l = label.layout();
  if (l.lines.empty()) return {};
  const float line = l.height / static_cast<float>(l.lines.size());
  if (const std::u32string missing = eng::MissingGlyphs(l); !missing.empty())
    return "the font has no \"" + eng::U32ToUtf8(missing) + "\"";
  if (l.overflowsWidth || l.wordsCut) return "a word is wider than the box";
  if (!label.wrap && l.width > r.w + 0.5f)
    return "one line " + std::to_string(static_cast<int>(l.width)) + " px wide in a box of " +
           std::to_string(static_cast<int>(r.w));
  // One line may stand a little taller than a tight box; a further line below it is lost.
  if (l.lines.size() > 1 && l.height > r.h + line * 0.5f)
    return std::to_string(l.lines.size()) + " lines, " + std::to_string(static_cast<int>(l.height)) +
           " px tall in a box of " + std::to_string(static_cast<int>(r.h));
  if (label.bestFit) {
    const float floor = std::min(label.fontSize, std::max(label.fontSize * kShrinkFloor, kSmallestReadable));
    if (label.shownFontSize() + 0.5f < floor)
      return "shrunk to " + std::to_string(static_cast<int>(label.shownFontSize())) + " px from " +
             std::to_string(static_cast<int>(label.fontSize));
  }
  return {};
}

std::string TextIdOf(const eng::Label& label) {
  if (auto* t = label.gameObject()->GetComponent<TranslatedText>()) return t->key;
  return "(built from several ids)";
}

// Where the label's laid-out text lies on the canvas (after Misfit laid it out in its rect).
eng::Rect InkOnCanvas(const eng::Label& label) {
  const eng::Rect r = eng::UiLocalRect(label.gameObject());
  const float w = label.layout().width, h = label.layout().height;
  const int column = static_cast<int>(label.alignment) % 3, row = static_cast<int>(label.alignment) / 3;
  const float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - w) / 2 : r.x + r.w - w;
  const float y = row == 0 ? r.y + r.h - h : row == 1 ? r.y + (r.h - h) / 2 : r.y;
  const auto* rt = label.gameObject()->GetComponent<eng::RectTransform>();
  if (!rt) return {x, y, w, h};
  const eng::Vec2 a = rt->LocalToCanvasPoint({x, y}), b = rt->LocalToCanvasPoint({x + w, y + h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Two texts side by side on one line (a caption and its number, say) whose ink runs into each
// other. Texts stacked one above the other are left alone: their line boxes carry the fonts'
// padding, which may overlap without the letters touching.
bool Overlap(const eng::Rect& a, const eng::Rect& b) {
  constexpr float kTouch = 3;
  const float across = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const bool oneLine = std::fabs(a.Center().y - b.Center().y) < std::min(a.h, b.h) / 2;
  return oneLine && across > kTouch;
}

void CheckLabelsUnder(eng::GameObject* root, const std::string& screen, LanguageType lang,
                      std::vector<std::string>& problems) {
  std::vector<eng::Label*> labels, shown;
  root->GetComponentsInChildren(labels, false);
  const std::string where = std::string(LanguageName(lang)) + " " + screen + " ";
  auto name = [](const eng::Label* l) {
    return PathOf(l->gameObject()) + " [" + TextIdOf(*l) + "] \"" + l->text + "\"";
  };
  for (eng::Label* l : labels) {
    if (!l->gameObject()->activeInHierarchy() || l->text.empty()) continue;
    const std::string why = Misfit(*l);
    if (!why.empty()) problems.push_back(where + name(l) + ": " + why);
    shown.push_back(l);
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (shown[i]->gameObject()->parent() == shown[j]->gameObject()->parent() &&
          Overlap(InkOnCanvas(*shown[i]), InkOnCanvas(*shown[j])))
        problems.push_back(where + name(shown[i]) + " runs into " + name(shown[j]));
}

void Tick(eng::Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.Tick(1.0 / 60);
}

void CheckScene(eng::Engine& e, const std::string& screen, LanguageType lang, std::vector<std::string>& problems) {
  for (eng::Scene* s : {&e.activeScene(), &e.keptScene()})
    for (eng::GameObject* root : s->roots()) CheckLabelsUnder(root, screen, lang, problems);
}

void CloseEveryPanel(eng::Engine& e) {
  for (int guard = 0; UI::Instance().GetPanelCount() > 0 && guard < 8; ++guard) {
    UI::Instance().ClosePanel(PanelExit::AtOnce);
    Tick(e, 2);
  }
  UI::Instance().ClearUI();
  Tick(e, 2);
}

// The scene alone, then each panel type of the panel table opened over it, one at a time, then
// the shop's other tabs. "win" is the play screen's win presentation.
std::vector<std::string> MisfitsIn(const char* scene, LanguageType lang) {
  eng::Engine e;
  e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
  RegisterScenes(e);
  SetGameSceneLevel(5);
  DataManager::Instance().LoadAllTables();
  SetLanguageType(lang);
  const bool win = std::string(scene) == "win";
  e.LoadSceneNow(win ? "game" : scene);
  Tick(e, 5);
  std::vector<std::string> problems;
  if (win) {
    GameContext* game = GameContext::Now();
    if (!game || !game->presentation) return {"the play scene has no win presentation to check"};
    game->presentation->BeginPresentation();
    Tick(e, 120);
    CheckScene(e, scene, lang, problems);
    return problems;
  }
  CheckScene(e, scene, lang, problems);

  std::vector<UIPanelType> types;
  for (const auto& [type, path] : UI::Instance().panelPaths()) types.push_back(type);
  for (UIPanelType type : types) {
    BasePanel* panel = UI::Instance().OpenPanel(type);
    Tick(e, 40);
    panel = UI::Instance().LivePanel(type);
    if (panel) CheckLabelsUnder(panel->gameObject(), std::string(scene) + ">" + PanelTypeName(type), lang, problems);
    CloseEveryPanel(e);
  }
  for (auto [tab, name] : {std::pair{ShopTab::Diamonds, "diamonds"}, std::pair{ShopTab::Props, "props"}}) {
    OpenShop(tab);
    Tick(e, 40);
    if (BasePanel* shop = UI::Instance().LivePanel(UIPanelType::Shop))
      CheckLabelsUnder(shop->gameObject(), std::string(scene) + ">Shop:" + name, lang, problems);
    CloseEveryPanel(e);
  }
  return problems;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

TEST(TextFit, EveryTextFitsItsBoxInEveryLanguage) {
  for (const char* scene : {"MapScene", "game", "win"}) {
    for (LanguageType lang : AllLanguages()) {
      const std::vector<std::string> problems = MisfitsIn(scene, lang);
      EXPECT_TRUE(problems.empty()) << problems.size() << " texts do not fit:" << Join(problems);
    }
  }
  SetLanguageType(LanguageType::English);
}

}  // namespace
}  // namespace hexpop
