/*
 * Decides how a level ends, pays for a win once and animates the girl at the launcher. Each freed
 * elf counts twice: on release towards the win, on landing towards the number shown. For an
 * ordinary level the won flag goes up, StoreDecidedWin banks the rewards, and StartWinSequence
 * plays the banner and the board's drop. StartWinCheck, once called, waits for the board to empty
 * and leads to FinishWin or the next challenge stage. RecordWin and RecordLoss close the level
 * through End, which freezes the result.
 */
#include "play/objective_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/board.h"
#include "board/bubble_look.h"
#include "board/grid.h"
#include "board/launcher.h"
#include "board/level_goal.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/usage_record.h"
#include "data/user_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/skeleton.h"
#include "platform/sound_route.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "play/boss_health_bar.h"
#include "play/combo_banner.h"
#include "play/girl_rules.h"
#include "play/hud_math.h"
#include "play/more_shots.h"
#include "play/shots_counter.h"
#include "play/top_bar.h"
#include "shot/buckets.h"

namespace hexpop {

namespace {

int Roll(int lo, int hi) { return eng::Engine::Get().random().Range(lo, hi); }
bool IsChallenge(int level) { return LevelManager::IsChallengeStage(level); }

}  // namespace

void ObjectiveTracker::Awake() {
  if (PlayContext* c = context()) {
    c->tracker = this;
    c->gameStarted = false;
  }
  WonFlag() = false;
}

// Returns a reference, so an assignment lands in the context's levelWon, the same flag MoreShots
// reads before it offers shots. Without a context the tracker's own flag stands in.
bool& ObjectiveTracker::WonFlag() {
  PlayContext* c = context();
  return c ? c->levelWon : ownWon_;
}

int ObjectiveTracker::LevelScore() const {
  PlayContext* c = context();
  return c && c->topBar ? c->topBar->score() : 0;
}

eng::Label* ObjectiveTracker::ShotsLeftLabel() const {
  PlayContext* c = context();
  return c && c->shotsCounter ? c->shotsCounter->label.get() : nullptr;
}

void ObjectiveTracker::Start() {
  RefreshObjective();
  startBudget_ = LevelManager::Get().shotsLeft;
  eng::StartRoutine(this, Idle(this));
}

void ObjectiveTracker::OnDestroy() {
  if (PlayContext* c = context(); c && c->tracker == this) c->tracker = nullptr;
}

void ObjectiveTracker::RefreshObjective() {
  const LevelManager& lm = LevelManager::Get();
  objectiveTarget = lm.flyLevel ? 1 : lm.objectiveTarget;
  objectiveType = lm.objectiveType;
  // On a boss level the count is the boss's health.
  const bool boss = LevelManager::IsBossLevel(lm.selectedLevel) && lm.bossLevel;
  const BossHealthBar* bossBar = context() ? context()->bossHealthBar : nullptr;
  if (objectiveCountLabel)
    objectiveCountLabel->SetText(
        boss && bossBar ? std::to_string(std::max(0, bossBar->health)) + "/" + std::to_string(bossBar->startHealth)
                        : std::to_string(objectiveArrived) + "/" + std::to_string(objectiveTarget));
  const LevelGoal goal = GoalOf(lm.selectedLevel, lm.objectiveType, lm.objectiveTarget, lm.flyLevel);
  if (objectiveIcon)
    if (auto* img = objectiveIcon->GetComponent<eng::Image>()) img->SetSprite(GoalIcon(goal.kind));
}

void ObjectiveTracker::Update() {
  // Every way a level is won (the boss's last hit, the flying elf's take-off, the last elf) sets
  // the won flag; the frame that sees it stores the win, whoever set it.
  if (WonFlag() && !winStored_) StoreDecidedWin();
  // The sweat drops follow the girl's head.
  if (sweat_ && girl) {
    const eng::Vec2 head = girl->BonePosition("head_1");
    sweat_->SetPosition({head.x, head.y + 0.5f, sweat_->position().z});
  }
}

eng::Routine ObjectiveTracker::Idle(ObjectiveTracker* self) {
  co_await eng::Wait(0.1);
  while (!self->WonFlag()) {
    co_await eng::Wait(1.0);
    if (self->WonFlag()) break;
    self->idleSeconds += 1;
    // The equality makes the rest animation play once per idle stretch, at the one second where
    // the counts match. Resetting idleSeconds to zero starts a new stretch. With five shots or
    // fewer at that second the animation is skipped until then.
    if (self->idleSeconds == self->idleSecondsToRest && LevelManager::Get().shotsLeft > 5)
      self->PlayGirlAnimation("to_static", true);
  }
}

// ---- rescue ----

void ObjectiveTracker::FreeElf(eng::GameObject* obj, int attributes) {
  try {
    eng::PlaySoundEffect("ui_save");
    PlayVoice("vo_elf_save" + std::to_string(Roll(1, 4)));
    elfFreedSinceFire = true;
    eng::GameObject* parent = flyingElfLayer ? flyingElfLayer.get() : gameObject();
    eng::GameObject* elf = eng::GameObject::Create("TormiObj", parent);
    eng::Vec3 at = obj ? obj->position() : parent->position();
    const float toX = elfFlightTarget ? elfFlightTarget->position().x : at.x;
    at.x += toX < at.x ? -0.2f : 0.2f;
    at.y -= 0.2f;
    elf->SetPosition({at.x, at.y, parent->position().z - 30});
    auto* pic = elf->AddComponent<eng::SpriteRenderer>(play::ObjectiveIcon(objectiveType), eng::Vec2{54, 58});
    (void)attributes;  // the elf kind only changes the flying elf's look, which is the icon's
    pic->SetSortingLayer("Front");
    pic->sortingOrder = 20;
    MakeEffect("TormiObj", elf, {}, "Front", 21);
    FlyElfToObjective(elf);
    elvesFreed += 1;
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("CreateFlyBubbleObj  diaoluo err   ") + e.what());
    WonFlag() = true;
  }
}

// The win is decided and stored at release, before the flight begins, so it doesn't depend on the
// elf landing. With a target of 3, the third call raises objectiveFreed to 3 and stores the win
// while the counter on screen may still read 0/3.
void ObjectiveTracker::FlyElfToObjective(eng::GameObject* elf) {
  objectiveFreed += 1;
  if (objectiveFreed >= objectiveTarget && !WonFlag()) {
    WonFlag() = true;
    StoreDecidedWin();
    eng::PlaySoundEffect("FireworkBurst");
    eng::PlaySoundEffect("ui_game_complete");
  }
  eng::Tween::Scale(elf, 2.0f, 0.3f).SetEase(eng::Ease::OutSine);
  eng::Tween::Scale(elf, 1.0f, 0.3f).SetDelay(0.3f).SetEase(eng::Ease::OutSine);
  eng::Tween::Scale(elf, 1.8f, 0.2f).SetDelay(0.6f).SetEase(eng::Ease::OutSine);
  eng::Tween::Scale(elf, 1.0f, 0.1f).SetDelay(0.8f).SetEase(eng::Ease::OutSine);

  const eng::Vec3 p = elf->localPosition();
  const eng::Vec3 T = elfFlightTarget ? elfFlightTarget->localPosition() : eng::Vec3{p.x, p.y + 5, p.z};
  const eng::Vec3 target{T.x, T.y, p.z};
  // The first path point pulls x to 7/12 of its value and y to 27/28. From x 2.4 it lies at 1.4,
  // or at 0.9 when the elf starts to the right of its target. That side also picks the arguments
  // for the bend.
  eng::Vec3 p1{p.x - 5 * p.x / 12, p.y - p.y / 28, p.z};
  eng::Vec3 bend;
  if (p.x > T.x) {
    p1.x -= 0.5f;
    bend = grid::CurveMidpoint(p1, target, 3, true);
  } else {
    bend = grid::CurveMidpoint(p1, target, 9, false);
  }
  bend.z = p.z;
  // The distance from y -0.85 sets the flight time: 0.8 s at that height and 1.3 s at y 4.69,
  // since 5.54 units add half a second.
  const float seconds = std::fabs(p.y + 0.85f) / 5.54f * 0.5f + 0.8f;
  eng::Ref<eng::GameObject> ref(elf);
  eng::Tween::LocalPath(elf, {p1, bend, target}, seconds).SetEase(eng::Ease::InQuart).OnComplete([this, ref] {
    if (ref) ElfReachedObjective(ref.get());
  });
}

void ObjectiveTracker::ElfReachedObjective(eng::GameObject* elf) {
  CountObjectiveReached();
  if (objectiveIcon) eng::Tween::PunchScale(objectiveIcon.get(), {0.3f, 0.3f, 0}, 0.3f);
  PlayGirlAnimation("happy2", false);
  if (elvesFreed != objectiveTarget && Roll(0, 100) < 60) PlayVoice("vo_role_save");
  idleSeconds = 0;
  CollectStar();
  eng::Destroy(elf);
}

// Once enough elves are freed, the first landing already completes the display. With a target of 3
// and all three in the air, objectiveArrived becomes 1, the label jumps to 3/3 and the win
// sequence starts. The other two landings call in again and StartWinSequence ignores them.
void ObjectiveTracker::CountObjectiveReached() {
  objectiveArrived += 1;
  const int shown = std::max(objectiveTarget, 0);
  if (objectiveCountLabel) objectiveCountLabel->SetText(std::to_string(objectiveArrived) + "/" + std::to_string(shown));
  if (objectiveArrived >= objectiveTarget || objectiveFreed >= objectiveTarget || WonFlag()) {
    if (objectiveCountLabel) objectiveCountLabel->SetText(std::to_string(shown) + "/" + std::to_string(shown));
    StartWinSequence();
  }
}

void ObjectiveTracker::CollectStar() {
  if (elfFlightTarget) {
    eng::GameObject* star = MakeEffect("elf_starObj", elfFlightTarget.get(), {}, "Front", 22);
    eng::Destroy(star, 3);
  }
  eng::PlaySoundEffect("ui_collect");
}

// ---- fly ----

void ObjectiveTracker::FlyingElfExited() {
  // The elf's flight to the exit already decided the level when it took off, so the exit is
  // guarded on its own: it runs once, won or not.
  if (flyExitDone_) return;
  flyExitDone_ = true;
  WonFlag() = true;
  // The win sequence starts before the elf's one-second trip to the icon, which only brings the
  // display up to date. Lacking an elf or a target, the arrival runs at once with null, so the
  // counter still reads 1/1.
  StartWinSequence();
  Board* board = context() ? context()->board : nullptr;
  eng::GameObject* fly = board ? board->flyingElf.get() : nullptr;
  if (!fly || !elfFlightTarget) {
    FlyingElfReachedObjective(nullptr);
    return;
  }
  if (flyingElfLayer) fly->SetParent(flyingElfLayer.get(), true);
  eng::Ref<eng::GameObject> ref(fly);
  eng::Tween::Move(fly, elfFlightTarget->position(), 1.0f).OnComplete([this, ref] {
    FlyingElfReachedObjective(ref.get());
  });
}

void ObjectiveTracker::FlyingElfReachedObjective(eng::GameObject* obj) {
  if (objectiveCountLabel) objectiveCountLabel->SetText("1/1");
  if (objectiveIcon) eng::Tween::PunchScale(objectiveIcon.get(), {0.3f, 0.3f, 0}, 0.3f);
  PlayGirlAnimation("happy1", true);
  idleSeconds = 0;
  CollectStar();
  if (obj) eng::Destroy(obj);
}

// ---- the win ----

void ObjectiveTracker::StartWinSequence() {
  // Later elf landings, boss hits and the fly exit all call here again after the win; the win
  // sequence, its drop and its bonus must happen once.
  if (winSequenceDone_) return;
  winSequenceDone_ = true;
  WonFlag() = true;
  StoreDecidedWin();
  PlayGirlAnimation("happy1", true);
  const int level = LevelManager::Get().selectedLevel;
  const eng::Ref<ObjectiveTracker> self(this);
  // Holds a Ref rather than a bare this, because the banner calls it later; if the tracker is gone
  // by then, it does nothing.
  auto drop = [self] {
    if (PlayContext* c = self ? self->context() : nullptr) StartWinDrop(*c);
  };
  if (IsChallenge(level)) {
    drop();
    return;
  }
  if (PlayContext* c = context(); c && c->comboBanner) c->comboBanner->ShowWinEffect();
  eng::PlayMusicCue(eng::MusicCue::Combo);
  // The banner stands for a moment, then gives way to the board's drop.
  if (PlayContext* c = context())
    c->playSeams.winBanner(drop);
  else
    drop();
}

void ObjectiveTracker::StartWinCheck() {
  if (!WonFlag() || winCheckStarted_) return;
  winCheckStarted_ = true;
  eng::StartRoutine(this, WinCheckRoutine(this));
}

bool ObjectiveTracker::BoardSettled() const {
  Board* b = context() ? context()->board : nullptr;
  if (!b) return true;
  const int removing = b->popContainer ? b->popContainer->childCount() : 0;
  const int falling = b->fallContainer ? b->fallContainer->childCount() : 0;
  return removing + falling == 0;
}

eng::Routine ObjectiveTracker::WinCheckRoutine(ObjectiveTracker* self) {
  co_await eng::Wait(0.01);
  self->settleChecks = 0;
  for (;;) {
    self->settleChecks += 1;
    // Gives up on the eleventh check, after ten waits of 0.01 s, so a bubble that stays in its
    // container holds the win back only briefly.
    if (self->BoardSettled() || self->settleChecks > 10) break;
    co_await eng::Wait(0.01);
  }
  LevelManager& lm = LevelManager::Get();
  const int level = lm.selectedLevel;
  if (IsChallenge(level)) {
    co_await eng::Wait(1.5);
    // The stage counter moves on before it serves as the index. With four entries, reaching 3
    // loads the last one and reaching 4 ends the run; a shorter list ends it sooner.
    lm.challengeStage += 1;
    lm.run.challengeShotPool = lm.shotsLeft;
    if (PlayContext* c = self->context(); c && c->topBar) lm.run.challengeCarryScore = c->topBar->score();
    const bool more = lm.challengeStage < 4 && lm.challengeStage < static_cast<int>(lm.challengeStages.size());
    if (more) lm.selectedLevel = lm.challengeStages[static_cast<size_t>(lm.challengeStage)] + 10000;
    self->End(LevelOutcome::Won, more);
    if (PlayContext* c = self->context()) {
      if (more)
        c->playSeams.challengeStageWon();
      else
        c->playSeams.challengeWon();
    }
    co_return;
  }
  // The tip shows once for each of these levels. Its mark is stored before it opens, so leaving
  // during the tip doesn't bring it back. FinishWin then runs from the tip's callback, which is
  // why the routine returns early.
  if (level == 13 || level == 17 || level == 27) {
    const std::string key = "DB_iMaxGuide_" + std::to_string(level);
    const bool first = StoreGetInt(key) == 0;
    StoreSetInt(key, 1);
    if (first)
      if (PlayContext* c = self->context()) {
        eng::Ref<ObjectiveTracker> ref(self);
        c->playSeams.boosterTip(level, [ref] {
          if (ref) ref->FinishWin();
        });
        co_return;
      }
  }
  self->FinishWin();
}

// A boss win hands out its pending reward, clearing the mark first so it can't be given twice, and
// is then recorded here. Other wins with a context go to winPresentation and return without
// RecordWin; without a context they are recorded directly.
void ObjectiveTracker::FinishWin() {
  LevelManager& lm = LevelManager::Get();
  if (LevelManager::IsBossLevel(lm.selectedLevel) && lm.bossLevel) {
    if (lm.bossRewardPending) {
      lm.bossRewardPending = false;
      // The reward grants the garden's part with the prizes, in one transaction.
      if (PlayContext* c = context()) c->playSeams.bossReward();
    }
  } else if (PlayContext* c = context()) {
    c->playSeams.winPresentation();
    return;
  }
  RecordWin();
}

// Pays a decided win at most once. winStored_ stops repeats within this tracker, GrantOnce stops a
// second payment for the same attempt number, and challenge stages are turned away. The stars are
// captured before the grant because GrantWin writes winStars_ into the level's record.
bool ObjectiveTracker::StoreDecidedWin() {
  if (winStored_ || outcome_ != LevelOutcome::Playing) return false;
  const LevelManager& lm = LevelManager::Get();
  if (IsChallenge(lm.selectedLevel)) return false;
  // Set before the grant, so a refused one isn't tried again by Update on the next frame.
  winStored_ = true;
  const int attempt = GetKeyInt(kLevelAttemptKey, 0);
  winStars_ = std::clamp(lm.starsEarned, 0, 3);
  PlayContext* c = context();
  const int coins = c ? c->playSeams.winCoins(winStars_) : 0;
  const bool granted = GrantOnce(
      kWinGrantedKey,
      [&] {
        GrantWin();
        if (c && coins > 0) c->playSeams.grantWinCoins(coins);
      },
      attempt);
  if (!granted) {
    eng::Log::Warning("level attempt " + std::to_string(attempt) +
                      ": its win was granted before; nothing granted again");
    return false;
  }
  winCoins_ = coins;
  return true;
}

// Closes the level and tops up what StoreDecidedWin paid, in case score or stars have risen since.
// If two stars were stored at 20 coins and the level ends on three worth 30, only the missing 10
// are paid, under a grant key of their own. Returns true when this call stored the win or added
// coins.
bool ObjectiveTracker::RecordWin() {
  if (outcome_ != LevelOutcome::Playing) return false;
  const bool stored = StoreDecidedWin();
  LevelManager& lm = LevelManager::Get();
  const int level = lm.selectedLevel;
  const int stars = std::clamp(lm.starsEarned, 0, 3);
  const int score = LevelScore();
  PlayContext* c = context();
  const int more = stars > winStars_ && c ? c->playSeams.winCoins(stars) - winCoins_ : 0;
  const bool bonus = GrantOnce(
      kWinBonusGrantedKey,
      [&] {
        if (level >= 1 && level <= 9999) UserManager::Instance().ImproveLevelRecord(level, stars, score);
        if (more > 0) c->playSeams.grantWinCoins(more);
      },
      GetKeyInt(kLevelAttemptKey, 0));
  if (bonus && more > 0) winCoins_ += more;
  if (bonus) winStars_ = std::max(winStars_, stars);
  End(LevelOutcome::Won);
  return stored || (bonus && more > 0);
}

// Runs inside StoreDecidedWin's grant and relies on winStars_ being set by then. The score saved
// is the one at this moment; RecordWin offers the final score and stars later through
// ImproveLevelRecord.
void ObjectiveTracker::GrantWin() {
  LevelManager& lm = LevelManager::Get();
  const int level = lm.selectedLevel;
  lm.shotsLeftAtWin = std::max(0, lm.shotsLeft);
  UserManager::Instance().AddDailyTaskCount("PassLevel", 1);
  UserLevelManager::Instance().OnLevelWon(level);
  if (UserManager::Instance().UnlimitedSecondsLeft() <= 0) Lives::AddLives(1);
  analytics::Event("PassWinBubble", "Level_" + std::to_string(level) + "_" + std::to_string(lm.shotsLeftAtWin));
  SaveTaskCounters();
  const int score = LevelScore();
  if (level >= 1 && level <= 9999) UserManager::Instance().SetLevelStarAndScore(level, winStars_, score);
  lm.LogUsage(usage::kLevelWin, score);
}

// Adds this level's counts onto the stored totals, so a second call would count the same bubbles
// twice. GrantWin calls it from within the once-only grant.
void ObjectiveTracker::SaveTaskCounters() {
  StoreSetInt("DB_iKillBubbleCount", StoreGetInt("DB_iKillBubbleCount") + popCount);
  StoreSetInt("DB_iDownGangCount", StoreGetInt("DB_iDownGangCount") + bucketCatchCount);
  UserManager& um = UserManager::Instance();
  um.AddDailyTaskCount("KillBubble", popCount);
  um.AddDailyTaskCount("CollectBubble", bucketCatchCount);
  um.AddLifetimeTaskCount("KillBubble", popCount);
  um.AddLifetimeTaskCount("jingling", objectiveTarget);
}

// A decided win can't turn into a loss: with the flag up, this and RecordLoss both return, even if
// no shots are left.
void ObjectiveTracker::LevelLost() {
  if (outcome_ != LevelOutcome::Playing || WonFlag()) return;
  PlayGirlAnimation("cry", false);
  RecordLoss();
}

void ObjectiveTracker::RecordLoss() {
  if (outcome_ != LevelOutcome::Playing || WonFlag()) return;
  LevelManager& lm = LevelManager::Get();
  UserLevelManager::Instance().OnLevelLost(lm.selectedLevel);
  End(LevelOutcome::Lost);
}

LevelResult ObjectiveTracker::Result() const {
  // During play the result is built from live values. After End it is the frozen copy, which later
  // changes to LevelManager don't touch.
  if (outcome_ != LevelOutcome::Playing) return final_;
  const LevelManager& lm = LevelManager::Get();
  LevelResult r;
  r.level = lm.selectedLevel;
  r.outcome = outcome_;
  r.shotsUsed = lm.shotsFired;
  const MoreShots* moreShots = context() ? context()->moreShots : nullptr;
  r.budget = startBudget_ + (moreShots ? moreShots->shotsGranted : 0);
  r.score = LevelScore();
  r.stars = lm.starsEarned;
  return r;
}

void ObjectiveTracker::End(LevelOutcome how, bool nextStage) {
  if (outcome_ != LevelOutcome::Playing) return;
  // Result must be taken before outcome_ changes; afterwards it would hand back final_, which
  // isn't filled yet. The first ending stands, and later calls return above.
  final_ = Result();
  final_.outcome = how;
  final_.nextChallengeStage = nextStage;
  outcome_ = how;
  const LevelResult& r = final_;
  eng::Log::Info("level " + std::to_string(r.level) + (how == LevelOutcome::Won ? " won" : " lost") + ": " +
                 std::to_string(r.shotsUsed) + "/" + std::to_string(r.budget) + " shots, score " +
                 std::to_string(r.score) + ", " + std::to_string(r.stars) + " stars");
}

// ---- shot-changing bubbles ----

void ObjectiveTracker::AddThreeShots(eng::GameObject* obj) { ShotChange(obj, +3); }
void ObjectiveTracker::TakeThreeShots(eng::GameObject* obj) { ShotChange(obj, -3); }

// The shot count changes at once, but the slots and the counter follow when the badge finishes,
// 0.25 + 0.22 + 0.13 = 0.6 s later. Added shots also raise the budget through shotsGranted. Taken
// ones stop at zero, so 2 left becomes 0, and leave the budget alone.
void ObjectiveTracker::ShotChange(eng::GameObject* obj, int delta) {
  LevelManager& lm = LevelManager::Get();
  if (delta > 0) {
    lm.shotsLeft += delta;
    if (MoreShots* more = context() ? context()->moreShots : nullptr) {
      more->shotsGranted += delta;
      if (lm.shotsLeft > 10) more->HideButton();
    }
  } else {
    lm.shotsLeft = std::max(0, lm.shotsLeft + delta);
  }
  eng::GameObject* parent = shotChangeBadges ? shotChangeBadges.get() : gameObject();
  eng::GameObject* badge = eng::GameObject::Create(delta > 0 ? "add3" : "minus3", parent);
  badge->SetPosition(obj ? obj->position() : parent->position());
  badge->SetLocalScale({0, 0, 1});
  auto* pic = badge->AddComponent<eng::SpriteRenderer>(delta > 0 ? "Img/bubble_add3_3" : "Img/bubble_minus3_3",
                                                       eng::Vec2{64, 64});
  pic->SetSortingLayer("Front");
  pic->sortingOrder = 100;
  eng::Ref<eng::GameObject> ref(badge);
  eng::Tween::Scale(badge, 2.0f, 0.25f);
  eng::Tween::Scale(badge, 0.8f, 0.22f).SetDelay(0.25f);
  eng::Tween::Scale(badge, 1.0f, 0.13f).SetDelay(0.47f).OnComplete([ref, delta] {
    if (!ref) return;
    eng::GameObject* fx = PlayEffectAt("fx_prop3_addBubble", ref.get(), 0.5f);
    (void)fx;
    if (PlayContext* c = PlayContext::Of(ref.get())) {
      if (Launcher* l = c->launcher) {
        if (delta < 0)
          l->TrimSlotsToShotsLeft();
        else
          l->FillSlots();
      }
      if (c->shotsCounter) c->shotsCounter->Refresh();
    }
    eng::Destroy(ref.get());
  });
}

// ---- the launcher girl ----

void ObjectiveTracker::PlayVoice(const std::string& key) { eng::PlaySoundEffect(key); }

// ChooseGirlAnimation decides from what is playing now, the combo and the shots left, and this
// method carries the answer out. Voice, immediate animation and queued steps are handled
// separately, so a request that doesn't replace the current animation can still speak or queue.
void ObjectiveTracker::PlayGirlAnimation(const std::string& animation, bool loop) {
  if (!girl) return;
  Board* board = context() ? context()->board : nullptr;
  const play::GirlChoice c = play::ChooseGirlAnimation(girl->CurrentName(0), animation, loop, board ? board->Combo : 0,
                                                       LevelManager::Get().shotsLeft);
  if (c.voice == "shoot") {
    const int chance = play::ShootVoiceChance(shootVoiceStep);
    if (chance > 0 && Roll(1, 100) <= chance) PlayVoice("vo_role_shoot" + std::to_string(Roll(1, 5)));
    // The step moves on whether or not a voice was played, cycling from 0 to 5, so the chance
    // follows the requests rather than the voices heard.
    shootVoiceStep = (shootVoiceStep + 1) % 6;
  } else if (!c.voice.empty()) {
    PlayVoice(c.voice);
  }
  if (c.set) {
    eng::Log::Debug("girl: " + animation);
    girl->SetAnimation(0, c.now.name, c.now.loop);
  }
  for (const play::GirlStep& s : c.queued) girl->AddAnimation(0, s.name, s.loop);
}

void ObjectiveTracker::GirlFire() {
  // FreeElf raises this again when the shot frees an elf. GirlLively and GirlHappy then leave out
  // their own cheer until the next shot.
  elfFreedSinceFire = false;
  idleSeconds = 0;
  PlayGirlAnimation("fire", false);
}
void ObjectiveTracker::GirlAim() {
  idleSeconds = 0;
  PlayGirlAnimation("ready", true);
}
void ObjectiveTracker::GirlAimCancelled() {
  idleSeconds = 0;
  PlayGirlAnimation("ready_to_start", false);
}
void ObjectiveTracker::GirlSwap() {
  idleSeconds = 0;
  PlayGirlAnimation("change", false);
}
void ObjectiveTracker::GirlLively(bool b) {
  idleSeconds = 0;
  if (b) return;
  if (!elfFreedSinceFire) PlayGirlAnimation("happy2", false);
}
void ObjectiveTracker::GirlHappy(bool b) {
  idleSeconds = 0;
  if (b || elfFreedSinceFire) return;
  PlayGirlAnimation("happy2", false);
  if (LevelManager::Get().shotsLeft > 5 && Roll(1, 100) < 90) PlayVoice("vo_role_cheers");
}
void ObjectiveTracker::GirlAfterShot(bool b) {
  idleSeconds = 0;
  if (b) {
    missStreak = 0;
    PlayGirlAnimation("fire_to_start", false);
    return;
  }
  missStreak += 1;
  // Misses in a row raise the limit the roll is held against from 9 to 29 to 49, where it stays. A
  // higher roll gives the ordinary return to the start pose.
  const int chance = missStreak == 1 ? 9 : missStreak == 2 ? 29 : 49;
  if (Roll(1, 100) <= chance) {
    eng::Tween::DelayedCall(0.5f, [this] { PlayGirlAnimation("loser", false); }).SetLink(gameObject());
  } else {
    PlayGirlAnimation("fire_to_start", false);
  }
}

void ObjectiveTracker::StartSweat() {
  if (sweat_ || !girl) return;
  sweat_ = eng::Ref<eng::GameObject>(MakeEffect("hanObj", girl->gameObject(), {0, 4, 0}, "Front", 30));
  if (eng::Label* label = ShotsLeftLabel())
    eng::Tween::Scale(label->gameObject(), 1.25f, 0.4f).SetLoops(-1, eng::LoopType::Yoyo);
}

void ObjectiveTracker::StopSweat() {
  if (sweat_) eng::Destroy(sweat_.get());
  sweat_ = {};
  if (eng::Label* shotsLeft = ShotsLeftLabel()) {
    eng::GameObject* label = shotsLeft->gameObject();
    // The endless pulse is killed first; a scaling back to 1 started earlier would be killed along
    // with it.
    eng::Tween::KillTweensOf(label);
    eng::Tween::Scale(label, 1.0f, 0.2f);
  }
}

}  // namespace hexpop
