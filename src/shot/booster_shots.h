#pragma once
// What a booster does to the launcher and the next shot, whichever way it came (chosen before
// the level, a play-screen button, a charged bucket, a free trial after losses): the long aim
// line, the third launcher slot, the buckets filled, or the front shot turned into a booster
// shot. Each operation says whether it took effect, so a caller spends the booster in the same
// frame as its effect and never for nothing.
#include <string_view>

#include "shot/shot_context.h"

namespace hexpop {

// The key a bucket's booster gives the front shot: 1 "M" lightning, 2 "L" fire, 4 "O" wood,
// 5 "N" ice; bucket 3 (and any other number) gives none.
std::string_view BucketBoosterKey(int bucket);

// A front launcher bubble waits and is not on its way.
bool FrontShotWaiting(const ShotContext& ctx);
// A launcher bubble already carries a booster (an element, the bomb, the arrow or the elf).
bool LauncherCarriesBooster(const ShotContext& ctx);
// The front shot may take bucket `bucket`'s booster: not the same element twice, and nothing on
// top of a bomb, arrow or elf shot.
bool BucketBoosterFits(const ShotContext& ctx, int bucket);
// The play waits for the player, so a booster may be used now: the level started and not won, a
// front shot waiting, the board quiet, the launcher and the scroll still, the flying elf neither
// planned nor flying, no boss renewal, and no panel, pause or dialog of the play screen up.
bool BoosterMayBeUsedNow(ShotContext& ctx);

// The launcher has been filled once: the pre-level boosters can take effect.
bool LauncherReady(const ShotContext& ctx);
// The launcher has three slots already.
bool ThreeLauncherSlots(const ShotContext& ctx);
// Some bucket carries a booster this level.
bool AnyBoosterBucket(const ShotContext& ctx);
// The long aim line for the rest of the level; false before the launcher is ready.
bool SwitchOnLongAimLine(ShotContext& ctx);
// Three launcher slots for the rest of the level; false before the launcher is ready or when
// it has them already.
bool OpenThirdLauncherSlot(ShotContext& ctx);
// Every bucket that carries a booster this level is charged; false when none does.
bool FillBoosterBuckets(ShotContext& ctx);
// One booster bucket is charged, drawn from those this level gives a booster, leaving out the
// one whose band holds q (1..14 bucket 1, 15..54 bucket 2, 55..84 bucket 4, 85..100 bucket 5;
// q = 0 leaves none out). False when no bucket is left to draw.
bool FillOneBoosterBucket(ShotContext& ctx, int q);
// The front shot takes `key` ("BB", "JZ", "JL"), with `sound`; false without a waiting front
// shot.
bool ChangeFrontShot(ShotContext& ctx, std::string_view key, std::string_view sound);
// A charged bucket's booster goes into the front shot: its key (its element added to those the
// shot has), the task counters and the records of a bucket use.
void LoadBucketBooster(ShotContext& ctx, int bucket);

// The fire loop of a charged bucket: one loop for the scene, stopped with it.
void StartFireLoop(ShotContext& ctx);
void StopFireLoop(ShotContext& ctx);

}  // namespace hexpop
