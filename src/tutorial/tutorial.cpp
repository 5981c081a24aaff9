#include "tutorial/tutorial.h"

#include <algorithm>
#include <array>

#include "data/store.h"

namespace hexpop {

namespace {

// Levels whose whole lesson is the big guide panel at the start.
constexpr std::array<int, 14> kBigPanelOnly = {16, 18, 28, 36, 51, 76, 81, 101, 126, 151, 301, 401, 501, 601};
// The lessons of the booster buttons, and the kind each one teaches.
constexpr std::array<std::array<int, 2>, 3> kBoosterLessons = {{{21, 4}, {46, 5}, {56, 6}}};

bool BigPanelOnly(int level) {
  return std::find(kBigPanelOnly.begin(), kBigPanelOnly.end(), level) != kBigPanelOnly.end();
}

int BoosterLessonKind(int level) {
  for (const auto& l : kBoosterLessons)
    if (l[0] == level) return l[1];
  return 0;
}

}  // namespace

void Tutorial::Begin(int level) {
  level_ = level;
  step_ = 1;
  Run();
}

void Tutorial::Run() {
  RunLesson();
  BossHint();
}

void Tutorial::ShowFingers(std::initializer_list<int> buckets, bool shown) {
  for (int b : buckets) stage_.ShowBucketFinger(b, shown);
}

void Tutorial::RunLesson() {
  if (BigPanelOnly(level_)) {
    if (step_ == 1) stage_.OpenBigPanel();
    return;
  }
  if (const int kind = BoosterLessonKind(level_)) {
    // The arrow waits for the big panel to be closed with one of its buttons.
    if (step_ == 1) {
      pendingAdvance_ = true;
      step_ = 2;
      stage_.OpenBigPanel();
    } else if (step_ == 2) {
      stage_.ShowArrowAtBooster(kind);
    } else if (step_ == 3) {
      stage_.HideArrow();
    }
    return;
  }
  switch (level_) {
    case 1:
      if (step_ == 1) {
        stage_.HideArrow();
        shootingAllowed_ = true;
        stage_.OpenBigPanel();
      }
      break;
    case 2:
      if (step_ == 1) stage_.OpenBigPanel();
      break;
    case 3:
      if (step_ == 1) {
        stage_.ShowHand(true);
        shootingAllowed_ = false;
        stage_.OpenSmallPanel();
      } else if (step_ == 2) {
        shootingAllowed_ = true;
        stage_.ShowHand(false);
      }
      break;
    case 4:
      if (step_ == 1) {
        stage_.OpenSmallPanel();
        stage_.ShowArrow({-2, 1}, true);
      } else if (step_ == 2) {
        stage_.HideArrow();
      }
      break;
    case 5:
      if (step_ == 1) {
        stage_.OpenSmallPanel();
        stage_.ShowArrow({0, -1}, false);
      } else if (step_ == 2) {
        shootingAllowed_ = false;
        stage_.OpenSmallPanel();
        stage_.ShowBucketFinger(2, true);
      } else if (step_ == 3) {
        stage_.CloseSmallPanel();
        stage_.OpenBigPanel();
        stage_.ShowBucketFinger(2, true);
      }
      break;
    case 6:
    case 12:
      if (step_ == 1)
        stage_.OpenSmallPanel();
      else if (step_ == 2)
        stage_.CloseSmallPanel();
      break;
    case 11:
      if (step_ == 1) {
        stage_.OpenSmallPanel();
        stage_.ShowArrow({0, -1}, false);
      } else if (step_ == 2) {
        stage_.OpenBigPanel();
        stage_.ShowBucketFinger(4, true);
      }
      break;
    case 14:
      if (step_ == 1) {
        shootingAllowed_ = false;
        stage_.OpenSmallPanel();
        ShowFingers({2, 4}, true);
        stage_.FillBucket(2);
        stage_.FillBucket(4);
      } else if (step_ == 3) {
        ShowFingers({2, 4}, false);
        shootingAllowed_ = true;
        stage_.CloseSmallPanel();
      }
      break;
    case 24:
      if (step_ == 1) {
        stage_.ShowArrow({0, -0.8f}, false);
        stage_.OpenSmallPanel();
      } else if (step_ == 2) {
        stage_.HideArrow();
        stage_.OpenBigPanel();
        pendingAdvance_ = true;
      } else if (step_ == 3) {
        stage_.ShowBucketFinger(1, true);
      } else if (step_ == 4) {
        stage_.ShowArrow({0.4f, 3.36f}, false);
      } else if (step_ == 5) {
        stage_.HideArrow();
      }
      break;
    case 25:
      if (step_ == 1)
        stage_.ShowArrow({-0.26f, 1.64f}, false);
      else if (step_ == 2)
        stage_.HideArrow();
      break;
    case 27:
      if (step_ == 1) {
        shootingAllowed_ = false;
        stage_.OpenSmallPanel();
        ShowFingers({1, 2, 4}, true);
        for (int b : {1, 2, 4}) stage_.FillBucket(b);
      } else if (step_ == 4) {
        stage_.CloseSmallPanel();
        stage_.OpenBigPanel();
        ShowFingers({1, 2, 4}, false);
        shootingAllowed_ = true;
      }
      break;
    case 41:
      if (step_ == 1) {
        stage_.ShowArrow({0, -0.8f}, false);
        stage_.OpenSmallPanel();
      } else if (step_ == 2) {
        stage_.HideArrow();
        stage_.OpenBigPanel();
      }
      break;
    case 44:
      if (step_ == 1) {
        shootingAllowed_ = false;
        stage_.OpenSmallPanel();
        ShowFingers({1, 2, 4, 5}, true);
        for (int b : {1, 2, 4, 5}) stage_.FillBucket(b);
      } else if (step_ == 5) {
        stage_.CloseSmallPanel();
        stage_.OpenBigPanel();
        ShowFingers({1, 2, 4, 5}, false);
      }
      break;
    default: break;
  }
}

void Tutorial::BossHint() {
  if (level_ < kFirstBossLevel || GetKeyInt(kBossHintKey, 0) != 0) return;
  // Written before the step test: the hint is offered once per installation, at the start of the
  // first boss level entered.
  SetKeyInt(kBossHintKey, 1);
  if (step_ != 1) return;
  shootingAllowed_ = false;
  stage_.OpenSmallPanel();
}

void Tutorial::Advance(int from, int to, bool run) {
  if (step_ != from) return;
  step_ = to;
  if (run) Run();
}

void Tutorial::ShotFired() {
  // A shot fired under the small panel puts it away, on every level.
  if (stage_.SmallPanelUp()) stage_.CloseSmallPanel();
  switch (level_) {
    case 1:
    case 4:
    case 6:
    case 12:
    case 25: Advance(1, 2, true); break;
    case 5:
    case 11:
    case 41:
      if (step_ == 1) stage_.HideArrow();
      break;
    case 24:
      if (step_ == 1 || step_ == 4) stage_.HideArrow();
      break;
    default: break;
  }
}

void Tutorial::Swapped() {
  stage_.CloseSmallPanel();
  if (level_ == 3) Advance(1, 2, true);
}

void Tutorial::BucketCharged() {
  switch (level_) {
    case 5:
    case 11:
    case 41: Advance(1, 2, true); break;
    case 24:
      // The first charge moves the lesson two steps in one call: the big panel and the finger.
      Advance(1, 2, true);
      Advance(2, 3, true);
      Advance(4, 5, true);
      break;
    default: break;
  }
}

void Tutorial::BucketUsed() {
  switch (level_) {
    case 5:
      ++step_;
      Run();
      break;
    case 14:
      // Checked from the last step down, so that one use moves one step.
      if (step_ == 2) {
        Advance(2, 3, true);
      } else {
        Advance(1, 2, false);
      }
      break;
    case 27:
      ++step_;
      if (step_ == 4) Run();
      break;
    case 44:
      if (step_ == 4)
        Advance(4, 5, true);
      else if (step_ >= 1 && step_ <= 3)
        ++step_;
      break;
    case 24: Advance(3, 4, true); break;
    default: break;
  }
}

void Tutorial::UnchargedBucketTapped() { stage_.CloseSmallPanel(); }

void Tutorial::BoosterButtonPressed() {
  if (BoosterLessonKind(level_)) Advance(2, 3, true);
}

void Tutorial::BigPanelClosedByButton() {
  shootingAllowed_ = true;
  if (pendingAdvance_) {
    Run();
    pendingAdvance_ = false;
  }
}

}  // namespace hexpop
