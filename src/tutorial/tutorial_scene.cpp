#include "tutorial/tutorial_scene.h"

#include <string>

#include "app/panel_stack.h"
#include "board/bubble_look.h"
#include "board/level_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "play/play_context.h"
#include "shot/bucket_view.h"
#include "shot/buckets.h"
#include "tutorial/guide_panels.h"

namespace hexpop {

namespace {

eng::Ref<TutorialScene>& CurrentRef() {
  static eng::Ref<TutorialScene> current;
  return current;
}

// The panel stack is made on first use; asking whether a panel is up makes none.
bool UiUp() { return UI::Exists(); }

}  // namespace

TutorialScene* TutorialScene::Current() { return CurrentRef().get(); }

void TutorialScene::Awake() {
  tutorial_ = std::make_unique<Tutorial>(*this, LevelManager::Get().selectedLevel);
  CurrentRef() = eng::Ref<TutorialScene>(this);
}

void TutorialScene::OnDestroy() {
  if (CurrentRef().get() == this) CurrentRef() = nullptr;
}

PlayContext* TutorialScene::context() const { return PlayContext::Of(gameObject()); }

void TutorialScene::Update() {
  // On the first level any new touch lets the shot go (the big panel's own close does too).
  if (level() == 1 && eng::Engine::Get().input().GetPointerDown()) tutorial_->AllowShooting(true);
}

void TutorialScene::OpenSmallPanel() {
  if (auto* up = dynamic_cast<GuideSmallPanel*>(UI::Instance().LivePanel(UIPanelType::GuideMinPanel))) {
    up->Refill();
    return;
  }
  UI::Instance().OpenPanel(UIPanelType::GuideMinPanel);
}

bool TutorialScene::SmallPanelUp() const {
  return UiUp() && UI::Instance().LivePanel(UIPanelType::GuideMinPanel) != nullptr;
}

void TutorialScene::CloseSmallPanel() {
  if (SmallPanelUp() && UI::Instance().GetTopPanelType() == UIPanelType::GuideMinPanel)
    UI::Instance().ClosePanel(PanelExit::Slide);
}

void TutorialScene::OpenBigPanel() { UI::Instance().OpenPanel(UIPanelType::GuideMaxPanel); }

void TutorialScene::ShowArrow(eng::Vec2 at, bool bouncing) {
  if (!arrow) return;
  arrow->SetActive(true);
  arrow->SetLocalPosition({at.x, at.y, 0});
  for (eng::GameObject* child : arrow->children())
    if (auto* anim = child->GetComponent<eng::SkeletonAnimation>()) {
      anim->Initialize();
      if (bouncing) anim->SetAnimation(0, "add3", true);
    }
}

void TutorialScene::ShowArrowAtBooster(int kind) {
  if (boosterArrow) eng::Destroy(boosterArrow.get());
  boosterArrow = nullptr;
  eng::GameObject* button = eng::GameObject::Find("SkillObj" + std::to_string(kind));
  if (!button) {
    eng::Log::Error("tutorial: level " + std::to_string(level()) + " points at booster button " + std::to_string(kind) +
                    ", which the play screen lacks");
    return;
  }
  // Beside the button, pointing at it from the board's side.
  eng::GameObject* a = eng::CreateUiObject("jiantou_booster", button, {64, 96});
  a->GetComponent<eng::RectTransform>()->SetAnchoredPosition({-110, 0});
  a->SetLocalRotation(-90);
  a->AddComponent<eng::Image>()->SetSprite("Img/anim/arrow/arrow");
  eng::Tween::LocalMoveX(a, a->localPosition().x + 16, 0.4f)
      .SetEase(eng::Ease::InOutSine)
      .SetLoops(-1, eng::LoopType::Yoyo);
  boosterArrow = a;
}

void TutorialScene::HideArrow() {
  if (arrow) arrow->SetActive(false);
  if (boosterArrow) eng::Destroy(boosterArrow.get());
  boosterArrow = nullptr;
}

void TutorialScene::ShowHand(bool shown) {
  if (hand) hand->SetActive(shown);
}

void TutorialScene::ShowBucketFinger(int bucket, bool shown) {
  PlayContext* ctx = context();
  if (Bucket* b = ctx ? BucketAt(*ctx, bucket) : nullptr) hexpop::ShowBucketFinger(*b, shown);
}

void TutorialScene::FillBucket(int bucket) {
  PlayContext* ctx = context();
  Bucket* b = ctx ? BucketAt(*ctx, bucket) : nullptr;
  if (!b) return;
  // A lesson that fills a bucket teaches its use: it must hold a booster to be tapped.
  if (!b->hasBooster)
    eng::Log::Error("tutorial: level " + std::to_string(level()) + " fills bucket " + std::to_string(bucket) +
                    ", which carries no booster on this level");
  b->FillCharge();
}

TutorialScene* BuildTutorial(eng::GameObject* root, PlayContext&) {
  auto* scene = root->AddComponent<TutorialScene>();
  eng::Camera* cam = eng::Camera::main();
  eng::GameObject* view = cam ? cam->gameObject() : root;
  // The arrow: a holder placed by the lessons, its child the animated picture.
  eng::GameObject* arrow = eng::GameObject::Create("jiantou", view);
  MakeSkeleton("arrow", "arrow", arrow, {}, "Front", 50);
  arrow->SetActive(false);
  scene->arrow = arrow;
  // The hand taps the swap button.
  eng::GameObject* swap = eng::GameObject::Find("ChangeBtn");
  eng::GameObject* hand = eng::GameObject::Create("shouzhi", swap ? swap : view);
  hand->SetLocalPosition({0.35f, -0.35f, 0});
  hand->AddComponent<eng::SpriteRenderer>("Img/icon/finger", eng::Vec2{96, 96})->SetSortingLayer("Front");
  eng::Tween::Scale(hand, 0.85f, 0.45f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
  hand->SetActive(false);
  scene->hand = hand;
  return scene;
}

}  // namespace hexpop
