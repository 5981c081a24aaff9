#include "shot/shot_wiring.h"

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
  ShotSeams& shot = ctx.shotSeams;
  shot.energyReleased = [](Bubble* b, int booster) { ReleaseEnergy(b, booster); };
  shot.fillPopped = [&ctx](Bubble* b, int index) { SendFillToBucket(ctx, b, index); };
}

}  // namespace hexpop
