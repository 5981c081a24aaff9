/*
 * Decides when boosters may be used and applies them to the front shot, the launcher, the buckets
 * or the aim line. The query functions change nothing; most of the applying ones return false when
 * they could not act. BoosterMayBeUsedNow is the broad check of the scene, while the applying
 * functions test only what they need themselves, so the broad check belongs before them. All of
 * them work on the state in ShotContext, where the launcher, scroll and elf flight may be absent.
 */
#include "shot/booster_shots.h"

#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/user_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/sound_route.h"
#include "shot/buckets.h"
#include "shot/elf_flight.h"
#include "shot/pop_effects.h"
#include "shot/resolution.h"
#include "shot/shot.h"

namespace hexpop {

namespace {

// Null when there is no launcher, no front slot or no bubble on it; callers have to test for that.
Bubble* FrontBubble(const ShotContext& ctx) {
  eng::GameObject* front = ctx.launcher ? ctx.launcher->frontSlot.get() : nullptr;
  return front ? front->GetComponent<Bubble>() : nullptr;
}

// The element a bucket's booster arms a shot with.
std::optional<ShotKind> BucketElement(int bucket) {
  // Bucket 3 has no element. The numbers must stay in step with BucketBoosterKey, which maps the
  // same four buckets to their shot keys.
  switch (bucket) {
    case 1: return ShotKind::Lightning;
    case 2: return ShotKind::Fire;
    case 4: return ShotKind::Wood;
    case 5: return ShotKind::Ice;
    default: return std::nullopt;
  }
}

// A shot carrying one of these takes no bucket element on top; BucketBoosterFits refuses it.
constexpr ShotKinds kWholeShotBoosters = {ShotKind::Bomb, ShotKind::Arrow, ShotKind::MagicElf};

// Keeps the fire loop of the scene and stops it when the scene goes.
class FireLoopSound : public eng::Component {
 public:
  void OnDestroy() override { Stop(); }
  void Start(std::string_view key) {
    // A second start while the loop runs is ignored. Otherwise the first id would be overwritten
    // and that loop could no longer be stopped.
    if (loop_ != eng::kNoLoop) return;
    loop_ = eng::Engine::Get().audio().StartLoop(key);
  }
  void Stop() {
    if (loop_ == eng::kNoLoop) return;
    eng::Engine::Get().audio().StopLoop(loop_, 0.3f);
    // Clearing the id makes a repeated Stop harmless and lets Start work again.
    loop_ = eng::kNoLoop;
  }

 private:
  eng::LoopId loop_ = eng::kNoLoop;
};

}  // namespace

std::string_view BucketBoosterKey(int bucket) {
  // The keys lie without a gap for bucket 3, so buckets 4 and 5 use indexes 2 and 3. An empty
  // result means the bucket has no booster shot.
  switch (bucket) {
    case 1: return keys::kBucketShots[0];
    case 2: return keys::kBucketShots[1];
    case 4: return keys::kBucketShots[2];
    case 5: return keys::kBucketShots[3];
    default: return {};
  }
}

bool FrontShotWaiting(const ShotContext& ctx) {
  const Bubble* b = FrontBubble(ctx);
  if (!b) return false;
  const Shot* shot = b->gameObject()->GetComponent<Shot>();
  // A bubble without a Shot component has not been launched yet, so it counts as waiting.
  return !shot || !shot->fired;
}

bool LauncherCarriesBooster(const ShotContext& ctx) {
  if (!ctx.launcher) return false;
  constexpr ShotKinds kAny = {ShotKind::Ice,  ShotKind::Lightning, ShotKind::Fire,    ShotKind::Wood,
                              ShotKind::Bomb, ShotKind::Arrow,     ShotKind::MagicElf};
  // Looks at all the slots, not just the front one, so a booster still queued behind is found too.
  // Empty slots are skipped.
  for (const eng::Ref<eng::GameObject>* slot :
       {&ctx.launcher->thirdSlot, &ctx.launcher->secondSlot, &ctx.launcher->frontSlot})
    if (*slot)
      if (const Bubble* b = (*slot)->GetComponent<Bubble>(); b && b->carries.HasAny(kAny)) return true;
  return false;
}

bool BucketBoosterFits(const ShotContext& ctx, int bucket) {
  const Bubble* b = FrontBubble(ctx);
  // With no bubble in front there is nothing to clash with.
  if (!b) return true;
  // The same element cannot be loaded twice, but different ones can be combined: a shot carrying
  // Fire refuses bucket 2 and still accepts bucket 5.
  if (const std::optional<ShotKind> e = BucketElement(bucket); e && b->carries.Has(*e)) return false;
  return !b->carries.HasAny(kWholeShotBoosters);
}

bool BoosterMayBeUsedNow(ShotContext& ctx) {
  // Each test rules out a moment when the board, the launcher or the shot is changing. A missing
  // board refuses the booster, whereas a missing scroll or elf flight does not stand in the way.
  if (!ctx.gameStarted || ctx.levelWon || !FrontShotWaiting(ctx)) return false;
  const Board* board = ctx.board;
  if (!board || !board->IsQuiet() || board->resolving || board->launcherMoving || board->openingRunning) return false;
  if (ctx.scroll && !ctx.scroll->scrollDone) return false;
  if (ctx.elfFlight && ctx.elfFlight->Busy()) return false;
  if (BossRenewing(ctx)) return false;
  ShotSeams& s = ctx.shotSeams;
  return !s.panelOpen() && !s.paused() && !s.screenDialogOpen() && !s.boosterBeingApplied();
}

bool LauncherReady(const ShotContext& ctx) { return ctx.board && ctx.board->launcherFilled && ctx.launcher; }

bool ThreeLauncherSlots(const ShotContext& ctx) { return ctx.board && ctx.board->launcherSlots == 3; }

bool AnyBoosterBucket(const ShotContext& ctx) {
  // Uses the same test as FillBoosterBuckets, so a true here means that call has something to
  // fill.
  for (int n : keys::kEnergyBuckets)
    if (BucketAt(ctx, n) && LevelManager::Get().BucketHasBooster(n)) return true;
  return false;
}

bool SwitchOnLongAimLine(ShotContext& ctx) {
  if (!LauncherReady(ctx)) return false;
  // AimGuide reads this flag at each redraw, so a line being aimed already grows longer without a
  // new touch.
  ctx.board->longAimLine = true;
  return true;
}

bool OpenThirdLauncherSlot(ShotContext& ctx) {
  // A third slot already open gives false, so the caller can tell that nothing changed.
  if (!LauncherReady(ctx) || ctx.board->launcherSlots == 3) return false;
  // The count is raised before FillSlots runs, so the refill works with three slots.
  ctx.board->launcherSlots = 3;
  if (ctx.launcher->thirdSlot) eng::Destroy(ctx.launcher->thirdSlot.get());
  // The reference is cleared along with the object, so the slot reads as empty at once, whenever
  // the destruction takes effect.
  ctx.launcher->thirdSlot = nullptr;
  // While the queue moves its own refill brings the third bubble.
  if (!ctx.board->launcherMoving) ctx.launcher->FillSlots();
  return true;
}

bool FillBoosterBuckets(ShotContext& ctx) {
  bool any = false;
  for (int n : keys::kEnergyBuckets)
    if (Bucket* b = BucketAt(ctx, n); b && LevelManager::Get().BucketHasBooster(n)) {
      // The mark and the charge are set together, as in FillOneBoosterBucket, so a bucket marked
      // this way is also full.
      b->hasBooster = true;
      b->FillCharge();
      any = true;
    }
  return any;
}

bool FillOneBoosterBucket(ShotContext& ctx, int q) {
  struct Band {
    int bucket, low, high;
  };
  // The bands split 1 to 100 without gaps, and the one holding `q` takes its bucket out of the
  // draw. With q = 20 bucket 2 drops out and the choice falls among 1, 4 and 5, as far as they
  // exist and have a booster.
  constexpr Band kBands[4] = {{1, 1, 14}, {2, 15, 54}, {4, 55, 84}, {5, 85, 100}};
  std::vector<Bucket*> candidates;
  for (const Band& band : kBands) {
    Bucket* b = BucketAt(ctx, band.bucket);
    if (!b || !LevelManager::Get().BucketHasBooster(band.bucket)) continue;
    if (q >= band.low && q <= band.high) continue;
    candidates.push_back(b);
  }
  // Also reached when the only usable bucket is the one `q` ruled out; nothing is filled then.
  if (candidates.empty()) return false;
  Bucket* chosen = candidates[static_cast<size_t>(eng::Random::Global().Range(0, static_cast<int>(candidates.size())))];
  chosen->hasBooster = true;
  chosen->FillCharge();
  return true;
}

bool ChangeFrontShot(ShotContext& ctx, std::string_view key, std::string_view sound) {
  // FrontShotWaiting is true only with a bubble in front, so `b` below needs no null test.
  if (!LauncherReady(ctx) || !FrontShotWaiting(ctx)) return false;
  Bubble* b = FrontBubble(ctx);
  eng::PlaySoundEffect(sound);
  b->ChangeTo(std::string(key));
  return true;
}

// Does not ask BucketBoosterFits or whether the shot was already fired, so those checks have to
// come before the call.
void LoadBucketBooster(ShotContext& ctx, int bucket) {
  const std::string id = std::to_string(bucket);
  UserManager& user = UserManager::Instance();
  user.AddDailyTaskCount("Gang" + id, 1);
  user.AddLifetimeTaskCount("UseGang", 1);
  analytics::Event("UseGang" + id);
  const std::string_view key = BucketBoosterKey(bucket);
  Bubble* b = FrontBubble(ctx);
  if (!b || key.empty()) return;
  b->ChangeTo(std::string(key));
  // The bucket's charge shows as a flash on the shot that took it.
  b->PlayEffect("fx_bianse", 1);
}

// The component sits on the context's own object, so repeated calls share one loop and it stops
// when that object is destroyed.
void StartFireLoop(ShotContext& ctx) { ctx.gameObject()->GetOrAddComponent<FireLoopSound>()->Start("b_fire"); }

void StopFireLoop(ShotContext& ctx) {
  // Before any start there is no component, and the call does nothing.
  if (auto* loop = ctx.gameObject()->GetComponent<FireLoopSound>()) loop->Stop();
}

}  // namespace hexpop
