#pragma once
// The objective tracker of the game scene: counts the level's objective (freed elves, the
// flying elf's exit, the boss's health), decides the moment of the win and runs the win
// sequence once, drives the launcher girl's animations, applies the shot-changing bubbles,
// stores the win in the frame it is decided and, after the win bonus, tells how the level ended.
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "play/play_context.h"

namespace eng {
class SkeletonAnimation;
class Label;
}  // namespace eng

namespace hexpop {

// The number of the level attempt (one per level start, stored with the life it cost) and the
// last attempt whose win was granted, and the last whose win's bonus (a better score, more
// stars, the coins of those stars) was added.
inline constexpr const char* kLevelAttemptKey = "DB_LevelAttempt";
inline constexpr const char* kWinGrantedKey = "DB_WinGrantedAttempt";
inline constexpr const char* kWinBonusGrantedKey = "DB_WinBonusGrantedAttempt";

class ObjectiveTracker : public eng::Component {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The scene's context (null outside a game scene).
  PlayContext* context() const { return ctx_.Get(this); }

  // Objective display from the level record: target, icon kind, "0/N".
  void RefreshObjective();

  // Rescue: an elf is freed at obj (its bubble's attribute names the elf kind).
  void FreeElf(eng::GameObject* obj, int attributes);
  // Fly level: the flying elf reached the exit.
  void FlyingElfExited();
  // The win: girl's win pose, banner, dark board, combo music, then the win drop. Runs once
  // per level however many triggers arrive.
  void StartWinSequence();
  // +3 / -3 shots from a removed shot-changing bubble.
  void AddThreeShots(eng::GameObject* obj);
  void TakeThreeShots(eng::GameObject* obj);
  void CountPop() { ++popCount; }
  void CountBucketCatch() { ++bucketCatchCount; }
  // Adds this level's counters to the profile.
  void SaveTaskCounters();
  // After the win drop and bonus: waits for the board to settle, then records the win and
  // reports the end. Only the first call after a win does anything.
  void StartWinCheck();
  // The continue offer was declined and no result screen is connected: the girl cries and the
  // loss is recorded.
  void LevelLost();
  // The loss's bookkeeping (the player-level record, the end report); once per level.
  void RecordLoss();
  // The win is decided (the objective is met, the boss is beaten): its grants (progress, stars,
  // score, the coins of its stars, the life back, task counters) go to the store now, in one
  // transaction marked with this attempt, so a run killed during the banner, the drop or the
  // bonus keeps it. Challenge stages are left to the challenge. Only the first call of an
  // attempt grants; true when this one did.
  bool StoreDecidedWin();
  // After the bonus: stores the win if that hasn't happened, adds what the bonus earned (a
  // better score and its stars, the coins of stars gained) once per attempt, then the end
  // report. True when this call granted anything.
  bool RecordWin();
  // The coins the win granted, for the presentation to show.
  int winCoins() const { return winCoins_; }

  // The girl's cues.
  void GirlFire();
  void GirlAim();
  void GirlAimCancelled();
  void GirlSwap();
  void GirlLively(bool b);
  void GirlHappy(bool b);
  void GirlAfterShot(bool b);
  void StartSweat();
  void StopSweat();
  void PlayGirlAnimation(const std::string& animation, bool loop);
  // True when no bubble is still popping or falling.
  bool BoardSettled() const;

  LevelOutcome outcome() const { return outcome_; }
  // The result as it stands, or as it was when the level ended (bonus pops still in the air add
  // to the screen's score, not to the result).
  LevelResult Result() const;
  bool winSequenceStarted() const { return winSequenceDone_; }

  int objectiveTarget = 0;
  int objectiveArrived = 0;
  int objectiveFreed = 0;
  int objectiveType = 0;
  int popCount = 0;
  int bucketCatchCount = 0;
  int idleSecondsToRest = 10;
  int idleSeconds = -15;
  int shootVoiceStep = 0;
  int missStreak = 0;
  bool elfFreedSinceFire = false;
  int settleChecks = 0;
  int elvesFreed = 0;

  // Scene objects (set by the builder).
  eng::Ref<eng::SkeletonAnimation> girl;  // the launcher girl
  eng::Ref<eng::GameObject> flyingElfLayer, elfFlightTarget, objectiveIcon, shotChangeBadges;
  eng::Ref<eng::Label> objectiveCountLabel;

 private:
  void FlyElfToObjective(eng::GameObject* elf);
  void ElfReachedObjective(eng::GameObject* elf);
  void CountObjectiveReached();
  void FlyingElfReachedObjective(eng::GameObject* obj);
  void CollectStar();
  void ShotChange(eng::GameObject* obj, int delta);
  void FinishWin();
  void GrantWin();
  void End(LevelOutcome how, bool nextStage = false);
  void PlayVoice(const std::string& key);
  static eng::Routine Idle(ObjectiveTracker* self);
  static eng::Routine WinCheckRoutine(ObjectiveTracker* self);

  LevelOutcome outcome_ = LevelOutcome::Playing;
  LevelResult final_;  // the result as the level ended
  bool winSequenceDone_ = false, winCheckStarted_ = false, flyExitDone_ = false;
  bool winStored_ = false;
  int winStars_ = 0, winCoins_ = 0;
  eng::Ref<eng::GameObject> sweat_;
  int startBudget_ = 0;
  bool ownWon_ = false;  // the won flag of a tracker outside a game scene
  bool& WonFlag();
  // The level's score and the shots-left number, on the play screen.
  int LevelScore() const;
  eng::Label* ShotsLeftLabel() const;
  SceneContext<PlayContext> ctx_;
};

}  // namespace hexpop
