#pragma once
// The five buckets under the board. Each scores every bubble that enters it and, when the level
// gives it a booster, fills a charge gauge; a charged bucket touched loads its booster into the
// launcher. The win drop and the bonus throw of a won level are here too.
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "shot/shot_context.h"

namespace hexpop {

class Bubble;

class Bucket : public eng::Component {
 public:
  static constexpr int kFullCharge = 800;
  static constexpr float kGaugeTop = 0.66f;

  void Start() override;
  // A bubble enters at pos: the splash, then the charge of one entry.
  void CatchBubble(eng::Vec3 pos);
  // One entry's points and charge without a bubble (the energy flight).
  void ScoreEntry();
  // Full at once (a bought or pre-level charge).
  void FillCharge();
  // The charge is spent.
  void SpendCharge();
  bool charged() const { return charge >= fullCharge; }
  // The scene's context (null outside a game scene).
  ShotContext* context() const { return ctx_.Get(this); }
  // The gauge fill's local height.
  float fillY() const { return gaugeFill ? gaugeFill->localPosition().y : 0; }

  int bucketNumber = 1;
  bool hasBooster = false;
  int charge = 0;
  int fullCharge = kFullCharge;
  int winEntryPoints = 1000;
  double lastSplashTime = -1;
  int lastPoints = 0;  // points of the last entry
  int entries = 0;
  bool fingerShown = false;  // the finger has pointed at this bucket once this level
  eng::Ref<eng::GameObject> gaugeFill, gauge, readyGlow, tapArea, fingerHint;

 private:
  static eng::Routine Begin(Bucket* self);
  void ShowReady();
  SceneContext<ShotContext> ctx_;
};

// The touch area of a bucket.
class BucketTap : public eng::Component {
 public:
  void Update() override;
  // The object under a screen point that carries this area's marker, or null.
  eng::GameObject* OwnAreaUnder(eng::Vec2 screen) const;
  // What a tap on the area (down and up on it) does; also for scripted taps.
  void Tap();

  int bucketNumber = 1;
  eng::Ref<Bucket> bucket;
  eng::Ref<eng::GameObject> sparkle;

 private:
  bool pressedHere_ = false;  // the finger came down on this area
};

// Five buckets under `parent` (the main camera's object when null), entries at local height
// `y`, spanning the board's width, with rims between them and walls at the sides; they become the
// scene's buckets (ShotContext::buckets). Sets up the falling layers.
void BuildBuckets(ShotContext& ctx, eng::GameObject* parent = nullptr, float y = -5.3f);
// Bucket 1..5 of the scene, or null.
Bucket* BucketAt(const ShotContext& ctx, int index);

// An energy bubble popped: its glow goes and its charge flies to the bucket of booster k (1..4),
// which gains one entry's charge on arrival.
void ReleaseEnergy(Bubble* b, int booster);
// A fill bubble popped showing booster bucket `index` (1..4: buckets 1, 2, 4, 5; 0 shows none):
// a glow flies from it into that bucket, which is charged full on arrival unless the level has
// been won meanwhile.
void SendFillToBucket(ShotContext& ctx, Bubble* b, int index);
// Bucket 1..5 of booster bucket index 1..4 (energy and fill bubbles count only those), or null.
Bucket* BoosterBucket(const ShotContext& ctx, int index);

// The win drop: every bubble left pops for 100, then the bonus throw of the shots left.
void StartWinDrop(ShotContext& ctx);
// The bonus throw alone: the shots left thrown one by one (none on challenge and boss stages),
// then the play area makes way for the win presentation (the win drop ends with it).
void StartBonusThrow(ShotContext& ctx);
// One more bonus bubble from the launcher.
void ThrowNextBonusBubble(ShotContext& ctx);
// The growing bonus of one thrown bubble, after r / 100 s.
void StartBonusPop(Bubble* b, int r);

}  // namespace hexpop
