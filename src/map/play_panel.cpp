#include "map/play_panel.h"

#include <algorithm>

#include "app/app_hooks.h"
#include "app/button_animation.h"
#include "app/notice_panel.h"
#include "app/scene_flow.h"
#include "app/ui_build.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "map/map_layout.h"
#include "map/map_scene.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace hexpop {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace {

eng::Ref<PlayPanel> g_panel;

// Tile i shows kind i; its lesson level and its picture.
constexpr int kLessonOfKind[4] = {81, 16, 28, 61};
constexpr const char* kTileIcon[4] = {"Img/skillicon/play_icon_prop_4", "Img/skillicon/play_icon_prop_1",
                                      "Img/skillicon/play_icon_prop_2", "Img/skillicon/play_icon_prop_3"};
// Tiles left to right by kind; the lesson's hand points at tiles 1..4 (kinds 1, 2, 3, 0).
constexpr float kTileX[4] = {-186, -62, 62, 186};
constexpr float kGuideHandX[4] = {-56, 74, 194, -180};

eng::Label* Text(GameObject* parent, const std::string& name, const std::string& text, Vec2 size, float font,
                 Vec2 at = {}, Color color = Color::Hex(0x5A2A00)) {
  eng::Label* l = AddLabel(parent, name, text, size, font, at);
  l->color = color;
  return l;
}

int LivesForStart() { return Lives::GetLoveInfinite() > 0 ? kLoveMaxAll : Lives::CalcTime().lives; }

}  // namespace

// ---------------------------------------------------------------- tiles

bool PlaySkillSelect::Unlocked() const {
  if (GetKeyInt("DB_SkillOpen_" + std::to_string(iSkillType), 0) == 1) return true;
  const int level = PlayPanel::panel() ? PlayPanel::panel()->level() : 0;
  return level >= kLessonOfKind[iSkillType];
}

int PlaySkillSelect::Count() const { return std::max(0, GetKeyInt("DB_Skill_Count_" + std::to_string(iSkillType), 0)); }

void PlaySkillSelect::LoadSKillType() {
  const bool open = Unlocked();
  if (icon) {
    icon->SetSprite(kTileIcon[iSkillType]);
    icon->color = open ? Color::White() : Color(0.55f, 0.55f, 0.55f, 1);
  }
  if (UnSkillRemark) {
    UnSkillRemark->gameObject()->SetActive(!open);
    UnSkillRemark->text = MapText("UnSkillRemark" + std::to_string(iSkillType));
  }
  const int n = Count();
  if (SkillCountText) SkillCountText->text = n < 1 ? "+" : std::to_string(n);
  if (countBg) {
    countBg->gameObject()->SetActive(open && !bSelect);
    countBg->SetSprite(n < 1 ? "Img/hud/skill_null_bg" : "Img/hud/skill_count_bg");
  }
  if (tick) tick->gameObject()->SetActive(open && bSelect);
}

void PlaySkillSelect::ClickSelectSkill() {
  PlayPanel* p = PlayPanel::panel();
  if (p && p->bLoveFly) return;
  CallHook(Hooks().analytics, "clickbtn:ClickSelectSkill:" + std::to_string(iSkillType));
  CallHook(Hooks().playSound, "ButtonClick");
  if (!Unlocked()) return;
  // The lesson waits for its own tile.
  if (p && p->ClickGuide > 0) {
    const int lessonKind = p->ClickGuide == 4 ? 0 : p->ClickGuide;
    if (iSkillType != lessonKind) return;
    p->ClickGuide = 0;
    SetKeyInt("DB_SkillOpen_" + std::to_string(iSkillType), 1);
    if (p->guideHand) p->guideHand->SetActive(false);
  }
  if (Count() < 1) {
    ShowNotice("You have no such booster yet. The booster shop opens soon.");
    return;
  }
  LoadSelect(!bSelect);
}

void PlaySkillSelect::LoadSelect(bool on) {
  bSelect = on;
  SetKeyInt("DB_Skill_Select_" + std::to_string(iSkillType), on ? 1 : 0);
  LoadSKillType();
}

// ---------------------------------------------------------------- panel

PlayPanel* PlayPanel::panel() { return g_panel.get(); }
void PlayPanel::Awake() { g_panel = eng::Ref<PlayPanel>(this); }
void PlayPanel::OnDestroy() {
  if (g_panel.get() == this) g_panel.reset();
}

void PlayPanel::InitUI() {
  for (int i = 0; i < 4; ++i) SetKeyInt("DB_Skill_Select_" + std::to_string(i), 0);
  LevelManager& lm = LevelManager::Get();
  const int p = UserManager::Instance().iNowPassLevelID;
  int n = lm.iNowSelectLevelIndex;
  if (n < 1) n = p + 1;
  level_ = n;
  if (n > p + 1) {
    // A locked level has no panel.
    UI::Instance().ClosePanel(false);
    return;
  }
  lm.iNowSelectLevelIndex = n;

  ClickGuide = 0;
  for (int k = 0; k < 4; ++k)
    if (n == kGuideLevels[k]) ClickGuide = k + 1;
  if (guideHand) {
    guideHand->SetActive(ClickGuide > 0);
    if (ClickGuide > 0) {
      // The hand points from just below the tile (the tiles sit at y -80 on the plate).
      guideHand->GetComponent<eng::RectTransform>()->SetAnchoredPosition({kGuideHandX[ClickGuide - 1] + 10, -150});
      eng::Tween::LocalMoveY(guideHand.get(), -130, 0.5f)
          .SetEase(eng::Ease::InOutSine)
          .SetLoops(-1, eng::LoopType::Yoyo);
    }
  }

  std::string remark;
  if (const std::string* r = DataManager::Instance().dDataLevelTypeAndRemark.TryGet(std::to_string(n), "sRemark"))
    remark = *r;
  if (LevelRemarkText) LevelRemarkText->text = ReplaceAll(MapText("PlayUIRemark"), "LEVELID", remark);
  if (PlayUILevelTitle) PlayUILevelTitle->text = ReplaceAll(MapText("PlayUILevelTitle"), "LEVELID", std::to_string(n));
  if (PlayUIStarBtnText) PlayUIStarBtnText->text = MapText("PlayUIStarBtnText");
  const int stars = UserManager::Instance().GetLevelStar(n);
  for (int k = 0; k < 3; ++k)
    if (star[k]) star[k]->SetSprite(stars >= k + 1 ? "Img/icon/star" : "Img/icon/star_empty");
  for (auto& s : tiles)
    if (s) {
      s->bSelect = GetKeyInt("DB_Skill_Select_" + std::to_string(s->iSkillType), 0) == 1;
      s->LoadSKillType();
    }
  if (ChinaLoveImage) ChinaLoveImage->SetActive(true);
  if (LoveMove) LoveMove->SetActive(false);
}

void PlayPanel::OnResume() {
  for (auto& s : tiles)
    if (s) s->LoadSKillType();
}

void PlayPanel::StartBtn_(bool b) {
  CallHook(Hooks().analytics, "clickbtn:OnStartBtn");
  if (ClickGuide > 0) return;
  if (LivesForStart() < kLoveUse) {
    OpenLivesShop();
    return;
  }
  if (bLoveFly) return;
  bLoveFly = true;
  if (b || !LoveMove || !ChinaLoveImage) {
    bLoveFly = false;
    StartGM(true);
    return;
  }
  // The heart flies from the map's lives counter to the start button.
  auto* moveRt = LoveMove->GetComponent<eng::RectTransform>();
  Vec2 startPt{-260, 560};
  if (MapUI* ui = MapUI::Instance(); ui && ui->TopLeftObj) {
    const Vec2 c = ui->TopLeftObj->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
    const Vec2 local = LoveMove->parent()->GetComponent<eng::RectTransform>()->CanvasToLocalPoint(c);
    // The counter's heart sits left of its centre.
    startPt = local + Vec2{-80, -60};
  }
  auto* plate = LoveMove->parent()->GetComponent<eng::RectTransform>();
  const Vec2 endPt =
      plate->CanvasToLocalPoint(ChinaLoveImage->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0}));
  const Vec3 end{endPt.x, endPt.y, 0};
  const Vec3 start{startPt.x, startPt.y, 0};
  // The bend sits off the straight line, so the heart swings in on an arc.
  const Vec3 mid{(start.x + end.x) / 2 + (start.y - end.y) * 0.2f, (start.y + end.y) / 2 + (end.x - start.x) * 0.2f, 0};
  moveRt->SetAnchoredPosition(startPt);
  LoveMove->SetActive(true);
  ChinaLoveImage->SetActive(false);
  eng::Tween::LocalPath(LoveMove.get(), {start, mid, end}, 0.7f)
      .SetEase(eng::Ease::InSine)
      .SetLink(gameObject())
      .OnComplete([this] {
        if (LoveMove) LoveMove->SetActive(false);
        StartGM(true);
      });
}

void PlayPanel::StartGM(bool b) {
  if (b && ChinaLoveImage) ChinaLoveImage->SetActive(true);
  CallHook(Hooks().playSound, "ui_life_fly");
  if (Lives::GetLoveInfinite() <= 0)
    if (MapUI* ui = MapUI::Instance(); ui && ui->loveCount)
      ui->loveCount->text = std::to_string(std::max(0, Lives::Count() - 1));
  eng::Tween::DelayedCall(0.7f, [this] {
    isChangeScene = true;
    UI::Instance().ClosePanel();
  }).SetLink(gameObject());
}

void PlayPanel::OnExit() {
  if (!isChangeScene) return;
  if (LivesForStart() < kLoveUse) return;
  if (MapUI* ui = MapUI::Instance()) ui->LoadLove();
  LevelManager& lm = LevelManager::Get();
  lm.bLoadOver = false;
  lm.bExit = false;
  lm.bLoseGame = false;
  SetGameSceneLevel(level_);
  SceneManager::Instance().ChangeScene(EnumSceneType::GameScene);
}

void PlayPanel::OnCloseButton() {
  CallHook(Hooks().analytics, "clickbtn:playclose");
  isChangeScene = false;
  BasePanel::OnCloseButton();
}

// ---------------------------------------------------------------- template

namespace {

void BuildPlayPanel(GameObject* root, PlayPanel* panel) {
  eng::Image* bg = AddImage(root, "bg", "Img/ui/panel_main", {620, 820}, {0, 20});
  bg->type = eng::Image::Type::Sliced;
  bg->border = {72, 72, 72, 72};
  GameObject* b = bg->gameObject();
  eng::Image* ribbon = AddImage(b, "Title", "Img/ui/panel_title", {460, 110}, {0, 400});
  ribbon->type = eng::Image::Type::Sliced;
  ribbon->border = {40, 40, 40, 40};
  ribbon->raycastTarget = false;
  eng::Label* title =
      Text(ribbon->gameObject(), "PlayUILevelTitle_Text", "Level 1", {380, 64}, 46, {0, 8}, Color::White());
  title->SetOutline(Color::Hex(0x7A1040), 4);
  panel->PlayUILevelTitle = eng::Ref<eng::Label>(title);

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
  panel->LevelRemarkText = eng::Ref<eng::Label>(remark);

  Text(b, "BoostersTitle", "Choose boosters", {400, 40}, 30, {0, 20});
  GameObject* father = eng::CreateUiObject("SelectSkillFather", b, {520, 140});
  father->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -80});
  panel->SelectSkillFather = eng::Ref<GameObject>(father);
  for (int kind = 0; kind < 4; ++kind) {
    eng::Image* tile =
        AddImage(father, "SelectSkillObj" + std::to_string(kind), "Img/hud/skill_slot", {118, 118}, {kTileX[kind], 0});
    auto* t = tile->gameObject()->AddComponent<PlaySkillSelect>();
    t->iSkillType = kind;
    eng::Image* icon = AddImage(tile->gameObject(), "Icon", kTileIcon[kind], {92, 90});
    icon->raycastTarget = false;
    t->icon = eng::Ref<eng::Image>(icon);
    eng::Image* cb = AddImage(tile->gameObject(), "SkillNumberBg", "Img/hud/skill_count_bg", {44, 44}, {42, -42});
    cb->raycastTarget = false;
    t->countBg = eng::Ref<eng::Image>(cb);
    eng::Label* cnt = Text(cb->gameObject(), "SkillCountText", "0", {40, 36}, 25, {0, 1}, Color::White());
    t->SkillCountText = eng::Ref<eng::Label>(cnt);
    eng::Image* tick = AddImage(tile->gameObject(), "SkillSelect", "Img/icon/check", {56, 56}, {36, -36});
    tick->raycastTarget = false;
    t->tick = eng::Ref<eng::Image>(tick);
    eng::Label* un = Text(tile->gameObject(), "UnSkillRemark", "", {96, 56}, 18, {0, -4}, Color::White());
    un->wrap = true;
    un->SetOutline(Color::Hex(0x202020), 2);
    t->UnSkillRemark = eng::Ref<eng::Label>(un);
    panel->BindButton(tile->gameObject(), [t] { t->ClickSelectSkill(); });
    panel->tiles.emplace_back(t);
  }
  eng::Image* hand = AddImage(b, "guide_hand", "Img/icon/finger", {90, 90}, {0, -80});
  hand->raycastTarget = false;
  hand->gameObject()->SetActive(false);
  panel->guideHand = eng::Ref<GameObject>(hand->gameObject());

  eng::Image* start = AddImage(b, "StartBtn", "Img/ui/btn_green", {330, 120}, {0, -280});
  start->type = eng::Image::Type::Sliced;
  start->border = {46, 46, 46, 46};
  eng::Image* heart = AddImage(start->gameObject(), "ChinaLoveImage_Image", "Img/icon/heart", {70, 70}, {-110, 4});
  heart->raycastTarget = false;
  panel->ChinaLoveImage = eng::Ref<GameObject>(heart->gameObject());
  eng::Label* st = Text(start->gameObject(), "PlayUIStarBtnText_Text", "Play", {200, 70}, 50, {26, 4}, Color::White());
  st->SetOutline(Color::Hex(0x203010), 4);
  panel->PlayUIStarBtnText = eng::Ref<eng::Label>(st);
  panel->BindButton(start->gameObject(), [panel] { panel->OnStartBtn(); });

  eng::Image* fly = AddImage(b, "LoveMove_Image", "Img/icon/heart", {70, 70});
  fly->raycastTarget = false;
  fly->gameObject()->SetActive(false);
  panel->LoveMove = eng::Ref<GameObject>(fly->gameObject());

  eng::Image* close = AddImage(b, "CloseButton", "Img/icon/btn_close", {84, 84}, {280, 390});
  panel->BindButton(close->gameObject(), [panel] { panel->OnCloseButton(); });
}

}  // namespace

void RegisterPlayPanel() { RegisterPanelTemplate<PlayPanel>(PlayPanel::kTemplatePath, BuildPlayPanel); }

}  // namespace hexpop
