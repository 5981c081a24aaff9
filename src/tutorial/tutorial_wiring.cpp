#include <functional>

#include "board/level_manager.h"
#include "play/play_context.h"
#include "tutorial/guide_panels.h"
#include "tutorial/tutorial_scene.h"

namespace hexpop {

namespace {

Tutorial* TutorialOf(PlayContext& ctx) {
  auto* scene = ctx.gameObject() ? ctx.gameObject()->GetComponent<TutorialScene>() : nullptr;
  return scene ? &scene->tutorial() : nullptr;
}

// Runs what the seam did before, then tells the tutorial.
template <class... Args>
std::function<void(Args...)> Then(const std::function<void(Args...)>& before, std::function<void(Tutorial&)> tell,
                                  PlayContext& ctx) {
  return [before, tell, &ctx](Args... args) {
    if (before) before(args...);
    if (Tutorial* t = TutorialOf(ctx)) tell(*t);
  };
}

}  // namespace

void ConnectTutorial(PlayContext& ctx) {
  ShotSeams& shot = ctx.shotSeams;
  shot.tutorialAllowsShot = [&ctx] {
    Tutorial* t = TutorialOf(ctx);
    return !t || t->shootingAllowed();
  };
  shot.tutorialBoosterReady = [&ctx] {
    if (Tutorial* t = TutorialOf(ctx)) t->BucketCharged();
  };
  shot.tutorialBoosterUsed = [&ctx] {
    if (Tutorial* t = TutorialOf(ctx)) t->BucketUsed();
  };
  ctx.playSeams.levelBegun = [&ctx] {
    if (Tutorial* t = TutorialOf(ctx)) t->Begin(LevelManager::Get().selectedLevel);
  };
  ctx.playSeams.boosterButtonPressed = [&ctx](int) {
    if (Tutorial* t = TutorialOf(ctx)) t->BoosterButtonPressed();
  };
  shot.shotFired = Then<>(
      shot.shotFired.function(), [](Tutorial& t) { t.ShotFired(); }, ctx);
  ctx.boardSeams.swapped = Then<>(
      ctx.boardSeams.swapped.function(), [](Tutorial& t) { t.Swapped(); }, ctx);
  // The hint makes way before the bucket's shop opens.
  std::function<void(int)> buy = shot.openBucketPurchase.function();
  shot.openBucketPurchase = [buy, &ctx](int bucket) {
    if (Tutorial* t = TutorialOf(ctx)) t->UnchargedBucketTapped();
    if (buy) buy(bucket);
  };
}

}  // namespace hexpop
