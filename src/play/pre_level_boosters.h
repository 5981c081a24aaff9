#pragma once
// The boosters the level starts with: the free trials the failure assistance earned
// ("DB_Skill_SelectNew_" + kind, as the ready banner opens) and the boosters the player chose on
// the map ("DB_Skill_Select_" + kind, as it closes). They take effect one after the other in a
// fixed order, each with its icon dropping through the middle of the screen. A chosen booster
// leaves the player's stock (PlaySeams::useBooster; the lesson levels give theirs) in the frame
// its effect starts, in one store transaction with its mark, so a run killed in between keeps
// the booster and its choice, and one that cannot take effect (a bomb with no shot waiting, a
// third slot already open) is not spent. No shot leaves while any of them is still to come.
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "play/play_screen_piece.h"

namespace hexpop {

class PreLevelBoosters : public PlayScreenPiece<PreLevelBoosters, &PlayContext::preLevelBoosters> {
 public:
  // 0 fill the buckets, 1 long aim line, 2 three launcher slots, 3 bomb shot.
  static constexpr int kFillBuckets = 0, kLongAimLine = 1, kThreeSlots = 2, kBombShot = 3;
  // The lesson level of each kind, where the booster is a gift.
  static constexpr int kGiftLevel[4] = {81, 16, 28, 61};
  // How long an effect waits for the launcher before it is given up (and not spent).
  static constexpr double kReadyWaitLimit = 10;

  // The free trials, as the ready banner opens.
  void ApplyFreeTrials();
  // The chosen boosters, as the ready banner closes.
  void Apply();
  // Some effect is still to come.
  bool applying() const { return !queue_.empty() || running_; }

  eng::Ref<eng::GameObject> iconLayer;  // where the icons drop (the middle of the screen)

 private:
  struct Pending {
    int booster = 0;
    bool freeTrial = false;
    int trialDraw = 0;  // the free bucket fill's draw (0 = any bucket)
  };
  static eng::Routine Run(PreLevelBoosters* self);
  // Spends and applies one; false when it could not take effect now.
  bool TakeEffect(const Pending& p, bool lastTry);
  static bool CanTakeEffect(PlayContext& ctx, int booster);
  static void ApplyEffect(PlayContext& ctx, const Pending& p);
  void ShowIcon(int booster);

  std::vector<Pending> queue_;
  bool running_ = false;
};

}  // namespace hexpop
