#pragma once
// How a bucket shows what it is this level: live (the level gives it a booster) in its own
// colours with its charge gauge, or idle, plain and grey; the gauge bar filling as bubbles enter;
// the glow and the sparkle while its booster is ready; the pointing finger.
#include "platform/object.h"

namespace hexpop {

class Bucket;

// Keeps the pictures in step with the bucket's state after everything of a frame has moved it
// (the gauge empties over a second when the charge is spent).
class BucketView : public eng::Component {
 public:
  void LateUpdate() override;
  // The part of the gauge bar shown, 0..1.
  float gaugeShown() const;

  eng::Ref<eng::GameObject> picture, bar;
};

// Builds the pictures of a bucket made by BuildBuckets; the bucket starts idle.
void BuildBucketLook(Bucket& mt);
// Live or idle, as the level's bucket flag says.
void ShowBucketLive(Bucket& mt, bool live);
// The glow behind the bucket and the sparkle over its touch area, while its booster is ready.
void ShowBucketReady(Bucket& mt, bool ready);
// The pointing finger over the bucket.
void ShowBucketFinger(Bucket& mt, bool shown);

}  // namespace hexpop
