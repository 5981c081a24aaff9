#include "play/play_wiring.h"

#include "board/bubble.h"
#include "play/boss_health_bar.h"
#include "play/combo_banner.h"
#include "play/more_shots.h"
#include "play/objective_tracker.h"
#include "play/play_context.h"
#include "play/play_screen.h"
#include "play/pre_level_boosters.h"
#include "play/ready_banner.h"
#include "play/score_popups.h"
#include "play/shots_counter.h"
#include "play/top_bar.h"

namespace hexpop {

namespace {

// What the board and the launcher tell the play screen. The screen is built after the board, so
// what the board says while it is built reaches nobody yet.
void ConnectBoard(PlayContext& ctx) {
  BoardSeams& s = ctx.boardSeams;
  s.levelLoaded = [&ctx] {
    if (ctx.tracker) ctx.tracker->RefreshObjective();
  };
  s.shotsLeftChanged = [&ctx] {
    if (ctx.shotsCounter) ctx.shotsCounter->Refresh();
  };
  s.lowShots = [&ctx] {
    if (!ctx.moreShots) return;
    ctx.moreShots->ShowLowShotsTip();
    ctx.moreShots->ShowButton();
  };
  s.fiveShotsLeft = [&ctx] {
    if (ctx.tracker) ctx.tracker->StartSweat();
  };
  s.shotChangeAnimations = [&ctx] {
    eng::GameObject* badges = ctx.tracker ? ctx.tracker->shotChangeBadges.get() : nullptr;
    return badges ? badges->childCount() : 0;
  };
  s.outOfShots = [&ctx] {
    if (ctx.moreShots) ctx.moreShots->Offer();
  };
  s.swapped = [&ctx] {
    if (ctx.tracker) ctx.tracker->GirlSwap();
  };
  s.openingScrolled = [&ctx] {
    if (ctx.readyBanner) ctx.readyBanner->Open();
  };
}

// What the shot, the guide and the resolution tell the play screen and the objective tracker.
void ConnectShot(PlayContext& ctx) {
  ShotSeams& s = ctx.shotSeams;
  s.screenDialogOpen = [&ctx] { return ctx.screen && ctx.screen->AnyDialogOpen(); };
  s.boosterBeingApplied = [&ctx] { return ctx.preLevelBoosters && ctx.preLevelBoosters->applying(); };
  s.shotFired = [&ctx] {
    if (ctx.tracker) ctx.tracker->GirlFire();
  };
  s.aimReady = [&ctx] {
    if (ctx.tracker) ctx.tracker->GirlAim();
  };
  s.aimCancelled = [&ctx] {
    if (ctx.tracker) ctx.tracker->GirlAimCancelled();
  };
  s.levelScoreAdded = [&ctx](int v) {
    if (ctx.topBar) ctx.topBar->AddScore(v);
  };
  s.showScore = [&ctx](int v, eng::Vec3 at, bool bucket) {
    if (ctx.scorePopups) ctx.scorePopups->ShowPopup(v, at, {.fromBucket = bucket});
  };
  s.showPraise = [&ctx](int type, eng::Vec3 /*at*/, int score) {
    if (ctx.comboBanner) ctx.comboBanner->ShowPraise(type, score);
  };
  s.showCombo = [&ctx](int combo) {
    if (ctx.comboBanner) ctx.comboBanner->Show(combo);
  };
  s.girlCue = [&ctx](std::string_view cue, bool flag) {
    ObjectiveTracker* t = ctx.tracker;
    if (!t) return;
    if (cue == "fault")
      t->GirlAfterShot(flag);
    else if (cue == "happy")
      t->GirlHappy(flag);
    else if (cue == "lively")
      t->GirlLively(flag);
  };
  s.bubblePopped = [&ctx] {
    if (ctx.tracker) ctx.tracker->CountPop();
  };
  s.elfFreed = [&ctx](Bubble* b, int attributes) {
    if (ctx.tracker) ctx.tracker->FreeElf(b ? b->gameObject() : nullptr, attributes);
  };
  s.shotsChanged = [&ctx](Bubble* b, int delta) {
    ObjectiveTracker* t = ctx.tracker;
    if (!t) return;
    if (delta > 0)
      t->AddThreeShots(b ? b->gameObject() : nullptr);
    else
      t->TakeThreeShots(b ? b->gameObject() : nullptr);
  };
  s.bossHurt = [&ctx](int hp) {
    if (ctx.bossHealthBar) ctx.bossHealthBar->Hurt(hp);
  };
  s.flyWinDecided = [&ctx] {
    ctx.levelWon = true;
    if (ctx.tracker) ctx.tracker->StoreDecidedWin();
  };
  s.flyExitReached = [&ctx] {
    ctx.levelWon = true;
    if (ObjectiveTracker* t = ctx.tracker) {
      t->StartWinSequence();
      t->FlyingElfExited();
    }
  };
  s.winCheck = [&ctx] {
    if (ctx.tracker) ctx.tracker->StartWinCheck();
  };
}

}  // namespace

void ConnectToPlayScreen(PlayContext& ctx) {
  ConnectBoard(ctx);
  ConnectShot(ctx);
}

}  // namespace hexpop
