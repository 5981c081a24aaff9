#include "shot/shot_wiring.h"

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "shot/booster_shots.h"
#include "shot/buckets.h"
#include "shot/resolution.h"
#include "shot/shot.h"
#include "shot/shot_context.h"

namespace hexpop {

void ConnectToShotLayer(ShotContext& ctx) {
  BoardSeams& board = ctx.boardSeams;
  board.attachShot = [](eng::GameObject* bubble) { bubble->GetOrAddComponent<Shot>(); };
  board.panReturned = [&ctx] {
    if (ctx.resolution) ctx.resolution->markLooseDue = true;
  };
  board.shotsResolved = [&ctx] { return ctx.resolution ? ctx.resolution->shotsResolved : 0; };
  // An energy bubble's booster k (1..4) belongs to one of the buckets that carry a booster.
  board.bucketObject = [&ctx](int k) -> eng::GameObject* {
    Bucket* b = BoosterBucket(ctx, k);
    return b ? b->gameObject() : nullptr;
  };
  board.bucketCharged = [&ctx](int k) {
    if (Bucket* b = BoosterBucket(ctx, k)) b->ScoreEntry();
  };
  // The ice booster's next shot shows the elements it was armed with.
  board.boosterCopyLoaded = [](eng::GameObject* bubble) {
    if (Bubble* b = bubble ? bubble->GetComponent<Bubble>() : nullptr) b->ShowCarriedGlows();
  };

  ShotSeams& shot = ctx.shotSeams;
  shot.boosterUsable = [&ctx] { return BoosterMayBeUsedNow(ctx); };
  shot.bucketBoosterUsable = [&ctx](int bucket) { return BoosterMayBeUsedNow(ctx) && BucketBoosterFits(ctx, bucket); };
  shot.loadBucketBooster = [&ctx](int bucket) { LoadBucketBooster(ctx, bucket); };
  shot.fireLoopStart = [&ctx] { StartFireLoop(ctx); };
  shot.fireLoopStop = [&ctx] { StopFireLoop(ctx); };
  shot.energyReleased = [](Bubble* b, int booster) { ReleaseEnergy(b, booster); };
  shot.fillPopped = [&ctx](Bubble* b, int index) { SendFillToBucket(ctx, b, index); };
}

}  // namespace hexpop
