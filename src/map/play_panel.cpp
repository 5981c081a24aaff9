/*
 * Runs the stop between picking a level on the map and playing it, from choosing boosters to
 * changing the scene. BuildPlayPanel creates the widgets and stores references to them, and InitUI
 * fills them in for the selected level. Tiles and panel find each other through the map context,
 * where Awake puts the panel, and they share lessonTile and heartFlying to refuse presses at the
 * wrong moment. A start passes through StartLevel, LeaveForLevel and OnExit in that order, and
 * enterLevelOnExit tells OnExit whether the closing panel leads to the game or back to the map.
 */
#include "map/play_panel.h"

#include "locale_audio/texts.h"

#include <algorithm>
#include <optional>

#include "app/app_store.h"
#include "app/button_press.h"
#include "app/edition.h"
#include "app/notice_panel.h"
#include "app/scene_flow.h"
#include "app/ui_build.h"
#include "board/game_scene.h"
#include "board/level_goal.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/booster_inventory.h"
#include "economy/booster_shop.h"
#include "locale_audio/sound.h"
#include "map/map_layout.h"
#include "map/map_scene.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "sales/sale_offers.h"
#include "sales/sale_panels.h"

namespace hexpop {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace {

// Tile i shows kind i; its lesson level and its picture.
constexpr int kLessonOfKind[4] = {81, 16, 28, 61};
constexpr const char* kTileIcon[4] = {"Img/skillicon/play_icon_prop_4", "Img/skillicon/play_icon_prop_1",
                                      "Img/skillicon/play_icon_prop_2", "Img/skillicon/play_icon_prop_3"};
// Tiles left to right in the order the levels open them (16, 28, 61, 81: kinds 1, 2, 3, 0); the
// lesson's hand points at tiles 1..4, which are those kinds.
constexpr float kTileX[4] = {186, -186, -62, 62};
// Each value is the x of the lesson's tile plus 6, and InitUI adds 10 more. For lesson tile 1
// (kind 1 at -186) the hand stands at -180 + 10 = -170.
constexpr float kLessonHandX[4] = {-180, -56, 68, 192};

eng::Label* Text(GameObject* parent, const std::string& name, const std::string& text, Vec2 size, float font,
                 Vec2 at = {}, Color color = Color::Hex(0x5A2A00)) {
  eng::Label* l = AddLabel(parent, name, text, size, font, at);
  l->color = color;
  return l;
}

// An unlimited period counts as a full set of lives, so the stored number is not consulted while
// it runs. StartLevel and OnExit both ask here, which keeps their answers consistent.
int LivesForStart() { return Lives::UnlimitedSecondsLeft() > 0 ? kMaxLives : Lives::Refresh().lives; }

}  // namespace

// ---------------------------------------------------------------- tiles

bool BoosterTile::Unlocked() const {
  // The stored flag is written when the lesson tile is pressed and holds on every level. Without
  // it the level shown by the panel decides, not the highest one passed: kind 3 is open on 61 and
  // locked on 60. With no panel the level is 0, so the flag alone counts.
  if (GetKeyInt("DB_SkillOpen_" + std::to_string(kind), 0) == 1) return true;
  const PlayPanel* p = panel();
  const int level = p ? p->level() : 0;
  return level >= kLessonOfKind[kind];
}

int BoosterTile::Count() const {
  // Adds permanent stock, timed boosters and the gift. On level 28 with nothing in stock, kind 2
  // still counts 1, so pressing its tile selects it and does not open the shop.
  const PlayPanel* p = panel();
  // The lesson level's booster is a gift, not taken from the stock.
  const int gift = p && p->level() == kLessonOfKind[kind] ? 1 : 0;
  return BoosterInventory::Count(kind) + BoosterInventory::TimedCount(kind) + gift;
}

// Redraws the whole tile from its current state, so callers change the state first and then call
// this. The count badge and the tick exclude each other, and a locked tile shows neither. A count
// of 0 turns the badge into a "+".
void BoosterTile::ShowState() {
  const bool open = Unlocked();
  if (icon) {
    icon->SetSprite(kTileIcon[kind]);
    icon->color = open ? Color::White() : Color(0.55f, 0.55f, 0.55f, 1);
  }
  if (lockedLabel) {
    lockedLabel->gameObject()->SetActive(!open);
    SetLanguageFont(*lockedLabel, "UnSkillRemark" + std::to_string(kind));
  }
  const int n = Count();
  if (countLabel) countLabel->text = n < 1 ? "+" : std::to_string(n);
  if (countBg) {
    countBg->gameObject()->SetActive(open && !selected);
    countBg->SetSprite(n < 1 ? "Img/hud/skill_null_bg" : "Img/hud/skill_count_bg");
  }
  if (tick) tick->gameObject()->SetActive(open && selected);
}

// Null when the tile has no map context or no panel has registered there, so callers test the
// result.
PlayPanel* BoosterTile::panel() const {
  MapContext* map = map_.Get(this);
  return map ? map->playPanel : nullptr;
}

void BoosterTile::OnPressed() {
  PlayPanel* p = panel();
  // The start is already under way while the heart flies, so the choice of boosters is frozen.
  if (p && p->heartFlying) return;
  analytics::Event("clickbtn:ClickSelectSkill:" + std::to_string(kind));
  PlaySoundEffect("ButtonClick");
  if (!Unlocked()) return;
  // The lesson waits for its own tile.
  if (p && p->lessonTile > 0) {
    // Lesson tiles 1, 2 and 3 are the kinds of the same number, and tile 4 is kind 0. Clearing
    // lessonTile below is also what lets StartLevel proceed, since it refuses while a lesson is
    // pending.
    const int lessonKind = p->lessonTile == 4 ? 0 : p->lessonTile;
    if (kind != lessonKind) return;
    p->lessonTile = 0;
    // Stored so that the kind stays open when a level below its lesson is played later.
    SetKeyInt("DB_SkillOpen_" + std::to_string(kind), 1);
    if (p->guideHand) p->guideHand->SetActive(false);
  }
  if (Count() < 1) {
    // The shop calls back later, when the tile may be gone, so the callback holds a Ref and tests
    // it before redrawing.
    eng::Ref<BoosterTile> self(this);
    OpenBoosterShop(kind, [self] {
      if (self) self->ShowState();
    });
    return;
  }
  SetSelected(!selected);
}

// The choice is kept both in the tile and under a stored key. InitUI resets the stored keys, so a
// choice lasts for one opening of the panel.
void BoosterTile::SetSelected(bool on) {
  selected = on;
  SetKeyInt("DB_Skill_Select_" + std::to_string(kind), on ? 1 : 0);
  ShowState();
}

// ---------------------------------------------------------------- panel

void PlayPanel::Awake() {
  // Registers the panel in the map context, which is how the tiles reach its level, lesson and
  // flight state.
  if (MapContext* map = map_.Get(this)) map->playPanel = this;
}

void PlayPanel::OnDestroy() {
  // Clears the entry only if it still names this panel, so that destroying an old panel cannot
  // unregister a newer one.
  if (MapContext* map = map_.Peek(); map && map->playPanel == this) map->playPanel = nullptr;
}

MapUI* PlayPanel::mapUI() const {
  MapContext* map = map_.Get(this);
  return map ? map->ui : nullptr;
}

namespace {

// The goal as the level's own document gives it, so the words match what the play screen counts
// (the remark table was written by hand and names the big elf on fly levels).
std::string LevelGoalText(int level) {
  // Two texts are nested: the inner one words the goal with its count, and the outer one sets that
  // phrase into the panel's sentence. If the goal cannot be read, the outer sentence gets an empty
  // phrase.
  const std::optional<LevelGoal> goal = ReadLevelGoal(level);
  if (!goal) return LocalisedText("PlayUIRemark", "");
  return LocalisedText("PlayUIRemark", LocalisedText(GoalTextId(*goal), std::to_string(goal->count)));
}

}  // namespace

void PlayPanel::InitUI() {
  // Must come before the tiles read these keys further down, so that they open unselected.
  for (int i = 0; i < 4; ++i) SetKeyInt("DB_Skill_Select_" + std::to_string(i), 0);
  DataManager::Instance().playGameOpenSale = false;
  saleOffered = false;
  LevelManager& lm = LevelManager::Get();
  const int p = UserManager::Instance().highestLevelPassed;
  int n = lm.selectedLevel;
  // A selected level below 1 means none was picked, and the next unpassed one is used: with 20
  // passed, that is 21.
  if (n < 1) n = p + 1;
  level_ = n;
  // With 20 levels passed, 21 may be opened and 22 may not. The return leaves the widgets
  // unfilled, since the panel is closing.
  if (n > p + 1) {
    // A locked level has no panel.
    UI::Instance().ClosePanel(PanelExit::AtOnce);
    return;
  }
  lm.selectedLevel = n;

  lessonTile = 0;
  // Position k in the lesson list gives tile k + 1, so level 28 gives lesson tile 2, and 0 means
  // no lesson. While the value is above 0, StartLevel refuses and only the lesson's tile responds.
  for (int k = 0; k < 4; ++k)
    if (n == kLessonLevels[k]) lessonTile = k + 1;
  if (guideHand) {
    guideHand->SetActive(lessonTile > 0);
    if (lessonTile > 0) {
      // The hand points from just below the tile (the tiles sit at y -80 on the plate).
      guideHand->GetComponent<eng::RectTransform>()->SetAnchoredPosition({kLessonHandX[lessonTile - 1] + 10, -150});
      // The hand swings between its resting place and -130, half a second each way, without end.
      eng::Tween::LocalMoveY(guideHand.get(), -130, 0.5f)
          .SetEase(eng::Ease::InOutSine)
          .SetLoops(-1, eng::LoopType::Yoyo);
    }
  }

  // The goal is put together from several texts, so it has its own rebuild for a change of
  // language. The level number is captured by value, and the line after sets the text for now.
  languageRefresh_.Set([this, n] {
    if (goalLabel) goalLabel->text = LevelGoalText(n);
  });
  if (goalLabel) goalLabel->text = LevelGoalText(n);
  if (titleLabel) SetLanguageFont(*titleLabel, "PlayUILevelTitle", std::to_string(n), true);
  if (startLabel) SetLanguageFont(*startLabel, "PlayUIStarBtnText", {}, true);
  const int stars = UserManager::Instance().GetLevelStar(n);
  // Star k is filled from k + 1 stars upward, so a result of 2 fills the first two.
  for (int k = 0; k < 3; ++k)
    if (star[k]) star[k]->SetSprite(stars >= k + 1 ? "Img/icon/star" : "Img/icon/star_empty");
  for (auto& s : tiles)
    if (s) {
      s->selected = GetKeyInt("DB_Skill_Select_" + std::to_string(s->kind), 0) == 1;
      s->ShowState();
    }
  // Puts the hearts back to their resting state: the button's heart visible, the travelling one
  // hidden.
  if (buttonHeart) buttonHeart->SetActive(true);
  if (flyingHeart) flyingHeart->SetActive(false);
}

void PlayPanel::OnResume() {
  for (auto& s : tiles)
    if (s) s->ShowState();
}

// The checks run in order: pending lesson, lives, flight in progress, sale offer, then the flight
// itself. A start resumed after the sale enters here again and passes through all of them once
// more.
void PlayPanel::StartLevel(bool b) {
  analytics::Event("clickbtn:OnStartBtn");
  if (lessonTile > 0) return;
  if (LivesForStart() < kLivesPerLevel) {
    OpenLivesShop();
    return;
  }
  if (heartFlying) return;
  // A gift pack may be offered first; closing it starts the level without a second offer.
  if (!saleOffered) {
    // An empty key means there is nothing to offer. Otherwise saleOffered is set before the sale
    // opens, so the resumed call skips this block.
    const std::string sale = PrePlaySaleKey(LevelManager::Get().selectedLevel, eng::Engine::Get().random());
    if (!sale.empty()) {
      saleOffered = true;
      DataManager::Instance().saleAdKey = sale;
      DataManager::Instance().playGameOpenSale = true;
      // The panel may be destroyed while the sale is open, so the callback holds a Ref and not a
      // bare pointer. It passes b on, which keeps the caller's choice about the flight.
      SetSaleLevelStart([self = eng::Ref<PlayPanel>(this), b] {
        if (self) self->StartLevel(b);
      });
      UI::Instance().OpenPanel(UIPanelType::SaleAdUI);
      return;
    }
  }
  // Set only after the sale block has returned, since a flag raised earlier would make the resumed
  // call stop at the check above. It stays set through the flight and the closing delay.
  heartFlying = true;
  if (b || !flyingHeart || !buttonHeart) {
    heartFlying = false;
    LeaveForLevel(true);
    return;
  }
  // The heart flies from the map's lives counter to the start button.
  auto* moveRt = flyingHeart->GetComponent<eng::RectTransform>();
  // Used when the map has no lives counter to measure from.
  Vec2 startPt{-260, 560};
  if (MapUI* ui = mapUI(); ui && ui->livesCounter) {
    // The counter and the travelling heart have different parents, so the point goes from the
    // counter's space to the canvas and from there into the space of the heart's parent.
    const Vec2 c = ui->livesCounter->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
    const Vec2 local = flyingHeart->parent()->GetComponent<eng::RectTransform>()->CanvasToLocalPoint(c);
    // The counter's heart sits left of its centre.
    startPt = local + Vec2{-80, -60};
  }
  auto* plate = flyingHeart->parent()->GetComponent<eng::RectTransform>();
  const Vec2 endPt =
      plate->CanvasToLocalPoint(buttonHeart->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0}));
  const Vec3 end{endPt.x, endPt.y, 0};
  const Vec3 start{startPt.x, startPt.y, 0};
  // The bend sits off the straight line, so the heart swings in on an arc.
  const Vec3 mid{(start.x + end.x) / 2 + (start.y - end.y) * 0.2f, (start.y + end.y) / 2 + (end.x - start.x) * 0.2f, 0};
  moveRt->SetAnchoredPosition(startPt);
  flyingHeart->SetActive(true);
  buttonHeart->SetActive(false);
  // The link ties the tween to the panel's object, because the completion callback uses a bare
  // this.
  eng::Tween::LocalPath(flyingHeart.get(), {start, mid, end}, 0.7f)
      .SetEase(eng::Ease::InSine)
      .SetLink(gameObject())
      .OnComplete([this] {
        if (flyingHeart) flyingHeart->SetActive(false);
        LeaveForLevel(true);
      });
}

void PlayPanel::LeaveForLevel(bool b) {
  if (b && buttonHeart) buttonHeart->SetActive(true);
  PlaySoundEffect("ui_life_fly");
  // Only the label drops by one here, as a preview of the cost: 5 lives read as 4, and 0 stays 0.
  // During an unlimited period the label is left alone.
  if (Lives::UnlimitedSecondsLeft() <= 0)
    if (MapUI* ui = mapUI(); ui && ui->livesLabel)
      ui->livesLabel->text = std::to_string(std::max(0, Lives::Count() - 1));
  eng::Tween::DelayedCall(0.7f, [this] {
    // Must be set before ClosePanel, because OnExit reads it to decide whether to change the
    // scene.
    enterLevelOnExit = true;
    UI::Instance().ClosePanel();
  }).SetLink(gameObject());
}

void PlayPanel::OnExit() {
  if (!enterLevelOnExit) return;
  // Lives are checked again because time has passed since the start was pressed. Too few leaves
  // the player on the map.
  if (LivesForStart() < kLivesPerLevel) return;
  if (MapUI* ui = mapUI()) ui->ShowLives();
  LevelManager& lm = LevelManager::Get();
  // The flags of an earlier game are cleared and the level is handed over before the scene
  // changes.
  lm.quitToMap = false;
  lm.levelLost = false;
  SetGameSceneLevel(level_);
  SceneManager::Instance().ChangeScene(SceneKind::GameScene);
}

void PlayPanel::OnCloseButton() {
  analytics::Event("clickbtn:playclose");
  DataManager::Instance().playGameOpenSale = false;
  // Cleared before the base class closes the panel, so that OnExit stays on the map.
  enterLevelOnExit = false;
  BasePanel::OnCloseButton();
}

// ---------------------------------------------------------------- template

namespace {

// Builds the fixed layout and hands the panel a Ref to each widget it updates later. Texts and
// pictures set here are placeholders until InitUI runs.
void BuildPlayPanel(GameObject* root, PlayPanel* panel) {
  eng::Image* bg = AddImage(root, "bg", "Img/ui/panel_main", {620, 820}, {0, 20});
  bg->type = eng::Image::Type::Sliced;
  bg->border = {72, 72, 72, 72};
  GameObject* b = bg->gameObject();
  eng::Image* ribbon = AddImage(b, "Title", "Img/ui/panel_title", {460, 110}, {0, 400});
  ribbon->type = eng::Image::Type::Sliced;
  ribbon->border = {40, 40, 40, 40};
  ribbon->raycastTarget = false;
  eng::Label* title = Text(ribbon->gameObject(), "PlayUILevelTitle_Text", "", {380, 64}, 46, {0, 8}, Color::White());
  SetLanguageFont(*title, "PlayUILevelTitle", "1", true);
  title->SetOutline(Color::Hex(0x7A1040), 4);
  panel->titleLabel = eng::Ref<eng::Label>(title);

  for (int k = 0; k < 3; ++k) {
    const float x = static_cast<float>(k - 1) * 110;
    eng::Image* s = AddImage(b, "star" + std::to_string(k + 1) + "_Image", "Img/icon/star_empty",
                             k == 1 ? Vec2{120, 120} : Vec2{96, 96}, {x, k == 1 ? 270.0f : 250.0f});
    s->raycastTarget = false;
    panel->star[k] = eng::Ref<eng::Image>(s);
  }

  eng::Image* goal = AddImage(b, "Goal", "Img/ui/panel_inner", {520, 120}, {0, 120});
  goal->type = eng::Image::Type::Sliced;
  goal->border = {40, 40, 40, 40};
  eng::Label* remark = Text(goal->gameObject(), "LevelRemarkText_Text", "", {480, 96}, 30);
  remark->wrap = true;
  panel->goalLabel = eng::Ref<eng::Label>(remark);

  SetLanguageFont(*Text(b, "BoostersTitle", "", {400, 40}, 30, {0, 20}), "PlayUIChooseBoosters");
  GameObject* father = eng::CreateUiObject("SelectSkillFather", b, {520, 140});
  father->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -80});
  // Tiles are created by kind but placed through kTileX, so kind 0 is made first and stands
  // rightmost.
  for (int kind = 0; kind < 4; ++kind) {
    eng::Image* tile =
        AddImage(father, "SelectSkillObj" + std::to_string(kind), "Img/hud/skill_slot", {118, 118}, {kTileX[kind], 0});
    auto* t = tile->gameObject()->AddComponent<BoosterTile>();
    t->kind = kind;
    eng::Image* icon = AddImage(tile->gameObject(), "Icon", kTileIcon[kind], {92, 90});
    icon->raycastTarget = false;
    t->icon = eng::Ref<eng::Image>(icon);
    eng::Image* cb = AddImage(tile->gameObject(), "SkillNumberBg", "Img/hud/skill_count_bg", {44, 44}, {42, -42});
    cb->raycastTarget = false;
    t->countBg = eng::Ref<eng::Image>(cb);
    eng::Label* cnt = Text(cb->gameObject(), "SkillCountText", "0", {40, 36}, 25, {0, 1}, Color::White());
    t->countLabel = eng::Ref<eng::Label>(cnt);
    eng::Image* tick = AddImage(tile->gameObject(), "SkillSelect", "Img/icon/check", {56, 56}, {36, -36});
    tick->raycastTarget = false;
    t->tick = eng::Ref<eng::Image>(tick);
    // Under the round tile, where a rectangle of text has the tile's full width.
    eng::Label* un = Text(tile->gameObject(), "UnSkillRemark", "", {116, 44}, 18, {0, -82}, Color::White());
    un->wrap = true;
    un->SetOutline(Color::Hex(0x202020), 2);
    t->lockedLabel = eng::Ref<eng::Label>(un);
    panel->BindButton(tile->gameObject(), [t] { t->OnPressed(); });
    panel->tiles.emplace_back(t);
  }
  eng::Image* hand = AddImage(b, "guide_hand", "Img/icon/finger", {90, 90}, {0, -80});
  // The hand lies over the tiles, so it must not take the touch meant for the one it points at.
  hand->raycastTarget = false;
  hand->gameObject()->SetActive(false);
  panel->guideHand = eng::Ref<GameObject>(hand->gameObject());

  eng::Image* start = AddImage(b, "StartBtn", "Img/ui/btn_green", {330, 120}, {0, -280});
  start->type = eng::Image::Type::Sliced;
  start->border = {46, 46, 46, 46};
  eng::Image* heart = AddImage(start->gameObject(), "ChinaLoveImage_Image", "Img/icon/heart", {70, 70}, {-110, 4});
  heart->raycastTarget = false;
  panel->buttonHeart = eng::Ref<GameObject>(heart->gameObject());
  eng::Label* st = Text(start->gameObject(), "PlayUIStarBtnText_Text", "Play", {200, 70}, 50, {26, 4}, Color::White());
  st->SetOutline(Color::Hex(0x203010), 4);
  panel->startLabel = eng::Ref<eng::Label>(st);
  panel->BindButton(start->gameObject(), [panel] { panel->OnStartBtn(); });

  // Shares its parent with the start button, which is the space StartLevel computes the flight's
  // points in.
  eng::Image* fly = AddImage(b, "LoveMove_Image", "Img/icon/heart", {70, 70});
  fly->raycastTarget = false;
  fly->gameObject()->SetActive(false);
  panel->flyingHeart = eng::Ref<GameObject>(fly->gameObject());

  eng::Image* close = AddImage(b, "CloseButton", "Img/icon/btn_close", {84, 84}, {280, 390});
  panel->BindButton(close->gameObject(), [panel] { panel->OnCloseButton(); });
}

}  // namespace

void RegisterPlayPanel() { RegisterPanelTemplate<PlayPanel>(PlayPanel::kTemplatePath, BuildPlayPanel); }

}  // namespace hexpop
