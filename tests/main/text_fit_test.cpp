// Every text of the map, the play screen and every panel they open fits its box in every
// language: no line below the box, no word wider than it, no best-fit text shrunk past reading,
// no text running into the one beside it, no letter its font cannot draw.
// The layout check goes on from there, at the three shapes of phone screen: no two buttons over
// each other, no button under a bar, and at rest no bubble of the board under the play screen's
// top bar or one of its buttons. It reads the UI tree's rectangles and the board's cells, not
// pixels. The screens are the shipped ones, built by the game's own wiring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_state.h"
#include "app/panel_stack.h"
#include "app/panel_types.h"
#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/game_scene.h"
#include "board/grid.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/shop_panel.h"
#include "locale_audio/language.h"
#include "locale_audio/texts.h"
#include "main/game_wiring.h"
#include "map/map_context.h"
#include "map/map_scene.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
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

// An icon (a picture that is not stretched as a plate) beside a text on the same parent.
bool IsIcon(const eng::GameObject* o) {
  const auto* img = o->GetComponent<eng::Image>();
  return img && img->enabled() && img->type != eng::Image::Type::Sliced && o->GetComponent<eng::Label>() == nullptr;
}

eng::Rect CanvasRectOf(const eng::GameObject* o);
std::string Show(const eng::Rect& r);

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
  // An icon over the letters of the text beside it.
  for (eng::Label* l : shown) {
    const eng::GameObject* parent = l->gameObject()->parent();
    if (!parent) continue;
    const eng::Rect ink = InkOnCanvas(*l);
    for (const eng::GameObject* icon : parent->children())
      if (icon != l->gameObject() && icon->activeInHierarchy() && IsIcon(icon)) {
        const eng::Rect r = CanvasRectOf(icon);
        const float across = std::min(ink.x + ink.w, r.x + r.w) - std::max(ink.x, r.x);
        const float down = std::min(ink.y + ink.h, r.y + r.h) - std::max(ink.y, r.y);
        // A text standing on its picture (a number on its badge) is the design.
        const bool onIt = r.Contains(ink.Center()) && r.w >= ink.w && r.h >= ink.h;
        if (!onIt && across > 3 && down > ink.h / 3)
          problems.push_back(where + PathOf(icon) + " " + Show(r) + " covers the letters of " + name(l) + " " +
                             Show(ink));
      }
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

// A screen of the walk: the scene as it stands (root null) or one panel over it.
using ScreenVisitor = std::function<void(eng::Engine& e, const std::string& screen, eng::GameObject* panelRoot)>;

struct ScreenShape {
  const char* name;
  int width, height;
};
constexpr ScreenShape kPhone{"9:16", 720, 1280};

// The scene alone, then each panel type of the panel table opened over it, one at a time, then
// the shop's other tabs. "win" is the play screen's win presentation.
void WalkScreens(const char* scene, LanguageType lang, ScreenShape shape, const ScreenVisitor& visit) {
  // Every walk starts as a fresh install: what a run carries (the map first shown, say) would
  // otherwise make one language's screens differ from the next one's.
  ResetAppState();
  RawStore::ResetForTests();
  NetDay::ResetForTests();
  eng::Engine e;
  e.SetScreenSize(shape.width, shape.height);
  e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
  RegisterScenes(e);
  SetGameSceneLevel(5);
  DataManager::Instance().LoadAllTables();
  SetLanguageType(lang);
  const bool win = std::string(scene) == "win";
  e.LoadSceneNow(win ? "game" : scene);
  Tick(e, 5);
  if (win) {
    GameContext* game = GameContext::Now();
    if (!game || !game->presentation) {
      ADD_FAILURE() << "the play scene has no win presentation to check";
      return;
    }
    game->presentation->BeginPresentation();
    Tick(e, 120);
    visit(e, scene, nullptr);
    return;
  }
  visit(e, scene, nullptr);

  std::vector<UIPanelType> types;
  for (const auto& [type, path] : UI::Instance().panelPaths()) types.push_back(type);
  for (UIPanelType type : types) {
    UI::Instance().OpenPanel(type);
    Tick(e, 40);
    if (BasePanel* panel = UI::Instance().LivePanel(type))
      visit(e, std::string(scene) + ">" + PanelTypeName(type), panel->gameObject());
    CloseEveryPanel(e);
  }
  for (auto [tab, name] : {std::pair{ShopTab::Diamonds, "diamonds"}, std::pair{ShopTab::Props, "props"}}) {
    OpenShop(tab);
    Tick(e, 40);
    if (BasePanel* shop = UI::Instance().LivePanel(UIPanelType::Shop))
      visit(e, std::string(scene) + ">Shop:" + name, shop->gameObject());
    CloseEveryPanel(e);
  }
}

void CheckLabels(eng::Engine& e, const std::string& screen, eng::GameObject* panelRoot, LanguageType lang,
                 std::vector<std::string>& problems) {
  if (panelRoot)
    CheckLabelsUnder(panelRoot, screen, lang, problems);
  else
    CheckScene(e, screen, lang, problems);
}

std::vector<std::string> MisfitsIn(const char* scene, LanguageType lang, ScreenShape shape = kPhone) {
  std::vector<std::string> problems;
  WalkScreens(scene, lang, shape, [&](eng::Engine& e, const std::string& screen, eng::GameObject* panelRoot) {
    CheckLabels(e, screen, panelRoot, lang, problems);
  });
  return problems;
}

// ---- The layout check ----

eng::Rect CanvasRect(const eng::GameObject* o);
eng::Rect CanvasRectOf(const eng::GameObject* o) { return CanvasRect(o); }

// The object's rectangle on its canvas (scale and rotation taken in: the bounding box).
eng::Rect CanvasRect(const eng::GameObject* o) {
  const auto* rt = o->GetComponent<eng::RectTransform>();
  if (!rt) return {};
  eng::Vec2 c[4];
  rt->GetCanvasCorners(c);
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (const eng::Vec2& p : c) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string Show(const eng::Rect& r) {
  auto i = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return "[" + i(r.x) + "," + i(r.y) + " " + i(r.w) + "x" + i(r.h) + "]";
}

// More than a sliver in common: the art's soft edges may touch.
bool Covers(const eng::Rect& a, const eng::Rect& b) {
  constexpr float kTouch = 4;
  const float across = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float down = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return across > kTouch && down > kTouch;
}

bool IsInside(const eng::GameObject* o, const eng::GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

bool IsButton(const eng::GameObject* o) {
  if (const auto* b = o->GetComponent<eng::Button>(); b && b->enabled()) return true;
  const auto* l = o->GetComponent<eng::EventTriggerListener>();
  return l && l->enabled() && static_cast<bool>(l->onClick);
}

eng::Canvas* CanvasOf(const eng::GameObject* o) {
  const auto* rt = o->GetComponent<eng::RectTransform>();
  return rt ? rt->canvas() : nullptr;
}

std::vector<eng::GameObject*> ShownObjects(eng::Engine& e, eng::GameObject* panelRoot) {
  std::vector<eng::GameObject*> out;
  std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* o) {
    if (!o->activeInHierarchy()) return;
    out.push_back(o);
    for (eng::GameObject* c : o->children()) walk(c);
  };
  if (panelRoot) {
    walk(panelRoot);
  } else {
    for (eng::Scene* s : {&e.activeScene(), &e.keptScene()})
      for (eng::GameObject* root : s->roots()) walk(root);
  }
  return out;
}

// The bars of the screens, each with the object its own buttons sit under.
constexpr const char* kBars[] = {"TopBg", "TopBgBoss", "TopBar", "MapName", "Bottom"};
bool IsBar(const eng::GameObject* o) {
  return std::any_of(std::begin(kBars), std::end(kBars), [o](const char* n) { return o->name == n; });
}

bool IsMapLevelButton(const eng::GameObject* o) { return o->name.rfind("LevelBtn_", 0) == 0; }
const eng::GameObject* MapLevelButtonOf(const eng::GameObject* o) {
  for (; o; o = o->parent())
    if (IsMapLevelButton(o)) return o;
  return nullptr;
}

// Which buttons of the map are held to the bars: the map scrolls, so a level button may pass
// under a bar on the way; the map must open with the level to play clear of them, and at either
// end of the drag the buttons at that end must stand clear.
enum class MapButtons { All, NextLevel, TopHalf, BottomHalf };

bool HeldToBars(const eng::GameObject* o, MapButtons which) {
  const eng::GameObject* level = MapLevelButtonOf(o);
  if (!level || which == MapButtons::All) return true;
  if (which == MapButtons::NextLevel)
    return level->name == "LevelBtn_" + std::to_string(UserManager::Instance().highestLevelPassed + 1);
  const eng::Rect r = CanvasRect(level);
  const float middle = CanvasOf(level) ? CanvasOf(level)->referenceResolution.y / 2 : 640;
  return which == MapButtons::TopHalf ? r.y > middle : r.y + r.h < middle;
}

void CheckButtons(eng::Engine& e, const std::string& where, eng::GameObject* panelRoot,
                  std::vector<std::string>& problems, MapButtons which = MapButtons::NextLevel) {
  std::vector<eng::GameObject*> buttons, bars;
  for (eng::GameObject* o : ShownObjects(e, panelRoot)) {
    if (IsBar(o)) bars.push_back(o);
    if (IsButton(o)) buttons.push_back(o);
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    eng::GameObject* a = buttons[i];
    const eng::Rect ra = CanvasRect(a);
    const bool aOnMap = MapLevelButtonOf(a) != nullptr;
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      eng::GameObject* b = buttons[j];
      if (CanvasOf(a) != CanvasOf(b) || IsInside(a, b) || IsInside(b, a)) continue;
      // Two level buttons never overlap; a level button and a fixed one only where it is held.
      const bool bOnMap = MapLevelButtonOf(b) != nullptr;
      if (aOnMap != bOnMap && !(aOnMap ? HeldToBars(a, which) : HeldToBars(b, which))) continue;
      if ((aOnMap || bOnMap) && which != MapButtons::NextLevel && aOnMap == bOnMap) continue;
      if (Covers(ra, CanvasRect(b)))
        problems.push_back(where + "the buttons " + PathOf(a) + " " + Show(ra) + " and " + PathOf(b) + " " +
                           Show(CanvasRect(b)) + " overlap");
    }
    if (!HeldToBars(a, which)) continue;
    for (eng::GameObject* bar : bars)
      if (CanvasOf(a) == CanvasOf(bar) && !IsInside(a, bar) && !IsInside(bar, a) && Covers(ra, CanvasRect(bar)))
        problems.push_back(where + "the button " + PathOf(a) + " " + Show(ra) + " is under the bar " + PathOf(bar) +
                           " " + Show(CanvasRect(bar)));
  }
}

// The map dragged to its top and its bottom end: the buttons there stand clear of the bars.
void CheckMapEnds(eng::Engine& e, const std::string& where, std::vector<std::string>& problems) {
  MapContext* map = MapContext::Now();
  if (!map || !map->layer) return;
  MapLayer& layer = *map->layer;
  const eng::Vec2 opened = layer.position(), limit = layer.limit();
  for (auto [y, which, end] :
       {std::tuple{-limit.y, MapButtons::TopHalf, "top"}, std::tuple{limit.y, MapButtons::BottomHalf, "bottom"}}) {
    layer.SetPosition({opened.x, y});
    Tick(e, 2);
    CheckButtons(e, where + "dragged to its " + end + ": ", nullptr, problems, which);
  }
  layer.SetPosition(opened);
  Tick(e, 2);
}

// Plays the scene's opening through, then checks every bubble's cell against the top bar and the
// play screen's buttons: at rest nothing of the board may hide under them, nor above the screen.
void CheckBoardAtRest(eng::Engine& e, const std::string& where, std::vector<std::string>& problems) {
  BoardContext* ctx = GameSceneContext();
  if (!ctx || !ctx->board) {
    problems.push_back(where + "the play scene has no board");
    return;
  }
  Board& board = *ctx->board;
  for (int i = 0; i < 900 && !(board.openingDone && ctx->scroll && ctx->scroll->scrollDone); ++i) Tick(e, 1);
  eng::GameObject* hud = eng::GameObject::Find("GameUI");
  eng::Camera* cam = eng::Camera::main();
  auto* canvas = hud ? hud->GetComponent<eng::Canvas>() : nullptr;
  if (!canvas || !cam || !board.bubbleContainer) {
    problems.push_back(where + "the play scene has no play screen, camera or board to check");
    return;
  }
  const eng::CanvasMapping map =
      canvas->MappingFor({static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())});
  auto toCanvas = [&](eng::Vec2 world) {
    const eng::Vec2 s = cam->WorldToScreenPoint(world);
    return map.ToCanvas({s.x, static_cast<float>(e.screenHeight()) - s.y});
  };
  std::vector<eng::GameObject*> covers;
  for (eng::GameObject* o : ShownObjects(e, hud))
    if (o->name == "TopBg" || o->name == "TopBgBoss" || IsButton(o)) covers.push_back(o);
  const float half = grid::kCellSize / 2;
  for (eng::GameObject* o : board.bubbleContainer->children()) {
    const Bubble* b = o->GetComponent<Bubble>();
    if (!b || !o->activeInHierarchy()) continue;
    const eng::Vec3 p = o->position();
    const eng::Vec2 lo = toCanvas({p.x - half, p.y - half}), hi = toCanvas({p.x + half, p.y + half});
    const eng::Rect cell{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    const std::string name = "the bubble \"" + b->entry.key + "\" at (" + std::to_string(b->entry.row) + ", " +
                             std::to_string(b->entry.col) + ")";
    if (cell.y + cell.h > map.size.y + 1) problems.push_back(where + name + " is above the screen");
    for (eng::GameObject* c : covers)
      if (Covers(cell, CanvasRect(c))) problems.push_back(where + name + " is under " + PathOf(c));
  }
}

// Each map in turn, as the map's arrows page to it: at its opening and at both ends of the drag.
void CheckEveryMap(eng::Engine& e, const std::string& where, std::vector<std::string>& problems) {
  MapContext* map = MapContext::Now();
  if (!map || !map->ui) return;
  for (int index = 0; index < kMapCount; ++index) {
    map->ui->GoMap(index);
    Tick(e, 3);
    const std::string page = where + "map " + std::to_string(index + 1) + ": ";
    CheckButtons(e, page, nullptr, problems, MapButtons::NextLevel);
    CheckMapEnds(e, page, problems);
  }
  map->ui->GoMap(0);
  Tick(e, 3);
}

std::vector<std::string> LayoutFaultsIn(const char* scene, LanguageType lang, ScreenShape shape, bool texts) {
  std::vector<std::string> problems;
  WalkScreens(scene, lang, shape, [&](eng::Engine& e, const std::string& screen, eng::GameObject* panelRoot) {
    const std::string where = std::string(shape.name) + " " + std::string(LanguageName(lang)) + " " + screen + ": ";
    if (!panelRoot && std::string(scene) == "game") CheckBoardAtRest(e, where, problems);
    CheckButtons(e, where, panelRoot, problems);
    if (!panelRoot && std::string(scene) == "MapScene") {
      CheckMapEnds(e, where, problems);
      // The buttons' places do not change with the language: every map is paged through once.
      if (lang == LanguageType::English) CheckEveryMap(e, where, problems);
    }
    if (texts) CheckLabels(e, std::string(shape.name) + " " + screen, panelRoot, lang, problems);
  });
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

// The texts at 9:16 are TextFit's; the other two shapes check them here too.
TEST(LayoutCheck, NothingHidesOrOverlapsOnAnyScreenShapeInAnyLanguage) {
  for (ScreenShape shape : {kPhone, ScreenShape{"9:19.5", 720, 1560}, ScreenShape{"3:4", 960, 1280}}) {
    for (const char* scene : {"MapScene", "game", "win"}) {
      for (LanguageType lang : AllLanguages()) {
        const std::vector<std::string> problems =
            LayoutFaultsIn(scene, lang, shape, shape.height != kPhone.height || shape.width != kPhone.width);
        EXPECT_TRUE(problems.empty()) << problems.size() << " layout faults:" << Join(problems);
      }
    }
  }
  SetLanguageType(LanguageType::English);
}

}  // namespace
}  // namespace hexpop
