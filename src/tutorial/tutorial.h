#pragma once
// The lessons of the first levels: a short script of numbered steps per lesson level, moved on
// by what the player does (the level begins, a shot, a swap, a bucket charged or spent, an
// uncharged bucket tapped, a booster button). Each step shows or hides the pointers, opens or
// closes one of the two guide panels, and may hold the shot back until the taught action is done.
//
// The script (Tutorial) knows nothing of the scene: it asks a TutorialStage to show things, so
// the scene's objects and panels stay in tutorial_scene.cpp. A lesson is not remembered: it runs
// again on every play of its level. Only the first-boss hint is stored ("DB_BossGuide").
#include <initializer_list>

#include "platform/math.h"

namespace hexpop {

// What a lesson step may do on the game scene.
class TutorialStage {
 public:
  virtual ~TutorialStage() = default;
  virtual void OpenSmallPanel() = 0;
  // Closes the small guide panel when it is the top panel.
  virtual void CloseSmallPanel() = 0;
  virtual bool SmallPanelUp() const = 0;
  virtual void OpenBigPanel() = 0;
  // The board arrow at a local position under the view; `bouncing` plays its "add3" loop.
  virtual void ShowArrow(eng::Vec2 at, bool bouncing) = 0;
  // The arrow beside the booster button of `kind` (4, 5, 6).
  virtual void ShowArrowAtBooster(int kind) = 0;
  virtual void HideArrow() = 0;
  // The hand over the launcher's swap button.
  virtual void ShowHand(bool shown) = 0;
  // Bucket 1..5's pointing finger, and a full charge for it.
  virtual void ShowBucketFinger(int bucket, bool shown) = 0;
  virtual void FillBucket(int bucket) = 0;
};

class Tutorial {
 public:
  // Boss levels have ids from here on; challenge stages sit between 10001 and 19999.
  static constexpr int kFirstBossLevel = 80000;
  static constexpr const char* kBossHintKey = "DB_BossGuide";

  Tutorial(TutorialStage& stage, int level) : stage_(stage), level_(level) {}

  // The level has begun (the ready banner closed): the lesson of `level` (the one now loaded)
  // starts at step 1.
  void Begin(int level);
  // Runs the current step of the lesson, then the first-boss hint check.
  void Run();

  // What the player did.
  void ShotFired();
  void Swapped();
  void BucketCharged();
  void BucketUsed();
  void UnchargedBucketTapped();
  void BoosterButtonPressed();
  // The big guide panel was closed with its close or next button (not the back key): shooting
  // goes on, and a step waiting for that close runs now.
  void BigPanelClosedByButton();

  int level() const { return level_; }
  int step() const { return step_; }
  bool shootingAllowed() const { return shootingAllowed_; }
  void AllowShooting(bool allowed) { shootingAllowed_ = allowed; }
  // A step waits for the next close of a big guide panel (levels 21, 46, 56 and 24).
  bool pendingAdvance() const { return pendingAdvance_; }

 private:
  void RunLesson();
  void BossHint();
  void Advance(int from, int to, bool run);
  void ShowFingers(std::initializer_list<int> buckets, bool shown);

  TutorialStage& stage_;
  int level_;
  int step_ = 1;
  bool shootingAllowed_ = true;
  bool pendingAdvance_ = false;
};

}  // namespace hexpop
