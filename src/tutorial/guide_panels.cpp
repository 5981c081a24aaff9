#include "tutorial/guide_panels.h"

#include <string>

#include "app/button_press.h"
#include "app/ui_build.h"
#include "data/analytics.h"
#include "locale_audio/texts.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/routine.h"
#include "platform/ui/ui.h"
#include "tutorial/tutorial_scene.h"

namespace hexpop {

namespace {

Tutorial* Lesson() {
  TutorialScene* scene = TutorialScene::Current();
  return scene ? &scene->tutorial() : nullptr;
}

int LessonLevel() {
  Tutorial* t = Lesson();
  return t ? t->level() : 0;
}

void Report(const char* panel) { analytics::Event(panel, std::to_string(LessonLevel())); }

}  // namespace

// ---- the small panel ----

void GuideSmallPanel::InitUI() {
  Report("GuideMinUI");
  // The board stays in view and live under the hint.
  if (eng::GameObject* mask = gameObject()->FindChild("mask")) mask->SetActive(false);
  Refill();
}

void GuideSmallPanel::Refill() {
  Tutorial* t = Lesson();
  const int level = t ? t->level() : 0;
  const int step = t ? t->step() : 1;
  if (level >= Tutorial::kFirstBossLevel)
    shownKey_ = "GuideMinRemarkBoss";
  else if (level == 5 && step != 1)
    shownKey_ = "GuideMin2Remark5";
  else
    shownKey_ = "GuideMin1Remark" + std::to_string(level);
  if (remark) SetLanguageFont(*remark, shownKey_);
}

void GuideSmallPanel::OnUpdate() {
  // The boss hint goes with the first touch, and that touch may already aim.
  if (LessonLevel() < Tutorial::kFirstBossLevel || exited()) return;
  if (!eng::Engine::Get().input().GetPointerDown()) return;
  OnCloseButton();
}

void GuideSmallPanel::OnCloseButton() {
  if (Tutorial* t = Lesson()) t->AllowShooting(true);
  if (UI::Instance().GetTopPanelType() == UIPanelType::GuideMinPanel) UI::Instance().ClosePanel(PanelExit::Slide);
}

// ---- the big panel ----

eng::Vec2 GuideBigPanel::PictureSize(int level) { return level == 2 ? eng::Vec2{592, 311} : eng::Vec2{592, 283}; }

void GuideBigPanel::InitUI() {
  Report("GuideMaxUI");
  Tutorial* t = Lesson();
  const int level = t ? t->level() : 0;
  if (t) t->AllowShooting(false);
  remarkKey_ = "GuideMaxRemark" + std::to_string(level);
  if (remark) SetLanguageFont(*remark, remarkKey_);
  if (title) SetLanguageFont(*title, "GuideMaxTitle");
  if (next) SetLanguageFont(*next, "GuideMaxNext");
  picture_ = "Img/guide/guide_bubble_level" + std::to_string(level);
  if (picture) {
    if (auto* img = picture->GetComponent<eng::Image>()) img->SetSprite(picture_);
    if (auto* rt = picture->GetComponent<eng::RectTransform>()) rt->sizeDelta = PictureSize(level);
  }
}

void GuideBigPanel::OnCloseButton() {
  // The back key: the shot may go, but a step waiting for the buttons keeps waiting.
  if (closing_) return;
  closing_ = true;
  if (Tutorial* t = Lesson()) t->AllowShooting(true);
  UI::Instance().ClosePanel(PanelExit::Slide);
}

// The panel buttons take the press lock and show the press before they call these.
void GuideBigPanel::OnClose() {
  if (!closing_) StartClose(0);
}

void GuideBigPanel::OnNextButton() {
  if (!closing_) StartClose(ButtonPress::kPressShowSeconds);
}

namespace {

eng::Routine CloseRoutine(GuideBigPanel* panel, double wait) {
  co_await eng::WaitRealtime(wait);
  if (Tutorial* t = Lesson()) t->BigPanelClosedByButton();
  // The step that the close ran may not have opened a panel over this one.
  if (UI::Instance().TopPanel() == panel) UI::Instance().ClosePanel(PanelExit::Slide);
}

}  // namespace

void GuideBigPanel::StartClose(double extraWait) {
  closing_ = true;
  eng::StartRoutine(this, CloseRoutine(this, ButtonPress::kPressShowSeconds + extraWait));
}

// ---- templates ----

namespace {

eng::Label* Text(eng::GameObject* parent, const std::string& name, eng::Vec2 size, float font, eng::Vec2 at,
                 eng::Color color) {
  eng::Label* l = AddLabel(parent, name, "", size, font, at);
  l->color = color;
  l->wrap = true;
  return l;
}

void BuildSmall(eng::GameObject* root, GuideSmallPanel* p) {
  // Present but hidden: the hint never darkens the board.
  eng::GameObject* mask = eng::CreateUiObject("mask", root);
  mask->GetComponent<eng::RectTransform>()->Stretch();
  mask->AddComponent<eng::Image>()->color = eng::Color(0, 0, 0, 0.4f);
  mask->SetActive(false);
  eng::GameObject* panel = eng::CreateUiObject("Panel", root);
  panel->GetComponent<eng::RectTransform>()->Stretch();
  // Below the top bar, above the board's first rows.
  eng::GameObject* top = eng::CreateUiObject("Top", panel, {640, 130});
  auto* rt = top->GetComponent<eng::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 1};
  rt->SetAnchoredPosition({0, -260});
  eng::Image* plate = AddSliced(top, "Img/ui/panel_tip");
  plate->raycastTarget = false;
  AddImage(top, "Image", "Img/gameui/game_icon_elf_1", {96, 96}, {-262, 8})->raycastTarget = false;
  p->remark = Text(top, "GuideMinRemark", {500, 110}, 30, {46, 0}, eng::Color::Hex(0x5A2A00));
}

void BuildBig(eng::GameObject* root, GuideBigPanel* p) {
  // The card's own dimmer: the panel stack's mask stays off for the guide.
  eng::GameObject* mask = eng::CreateUiObject("mask", root);
  mask->GetComponent<eng::RectTransform>()->Stretch();
  mask->AddComponent<eng::Image>()->color = eng::Color(0, 0, 0, 0.55f);
  eng::GameObject* panel = eng::CreateUiObject("Panel", root);
  panel->GetComponent<eng::RectTransform>()->Stretch();
  eng::GameObject* top = eng::CreateUiObject("Top", panel, {660, 720});
  AddSliced(top, "Img/ui/panel_main");
  eng::Image* ribbon = AddImage(top, "Image1", "Img/ui/panel_title", {460, 100}, {0, 354});
  ribbon->type = eng::Image::Type::Sliced;
  ribbon->border = {40, 40, 40, 40};
  ribbon->raycastTarget = false;
  p->title = AddLabel(ribbon->gameObject(), "GuideMaxTitle", "", {380, 60}, 42, {0, 6});
  p->title->wrap = false;
  p->title->color = eng::Color::White();
  p->title->SetOutline(eng::Color::Hex(0x7A1040), 3);
  eng::Image* close = AddImage(top, "Close", "Img/icon/btn_close", {84, 84}, {300, 330});
  p->closeButton = close->gameObject();
  p->BindButton(close->gameObject(), [p] { p->OnClose(); });
  eng::Image* pic = AddImage(top, "GuideImage", "", GuideBigPanel::PictureSize(0), {0, 140});
  pic->raycastTarget = false;
  p->picture = pic->gameObject();
  eng::Image* plate = AddImage(top, "Image", "Img/ui/panel_tip", {592, 170}, {0, -115});
  plate->type = eng::Image::Type::Sliced;
  plate->border = {30, 30, 30, 30};
  plate->raycastTarget = false;
  p->remark = Text(plate->gameObject(), "GuideMaxRemark", {550, 150}, 30, {}, eng::Color::Hex(0x5A2A00));
  eng::Image* next = AddImage(top, "NextBtn2", "Img/ui/btn_green", {280, 104}, {0, -272});
  next->type = eng::Image::Type::Sliced;
  next->border = {40, 40, 40, 40};
  p->nextButton = next->gameObject();
  p->next = AddLabel(next->gameObject(), "NextText", "", {240, 70}, 36, {0, 3});
  p->next->wrap = false;
  p->next->color = eng::Color::White();
  p->next->SetOutline(eng::Color::Hex(0x203010), 3);
  p->BindButton(next->gameObject(), [p] { p->OnNextButton(); });
}

}  // namespace

void RegisterGuidePanels() {
  RegisterPanelTemplate<GuideSmallPanel>(GuideSmallPanel::kTemplatePath, BuildSmall);
  RegisterPanelTemplate<GuideBigPanel>(GuideBigPanel::kTemplatePath, BuildBig);
}

}  // namespace hexpop
