#pragma once
// The five buckets under the board. Each scores every bubble that enters it and, when the level
// gives it a booster, fills a charge gauge; a charged bucket touched loads its booster into the
// launcher. The win drop and the bonus throw of a won level are here too.
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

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
  eng::Ref<eng::GameObject> gaugeFill, gauge, readyGlow, tapArea, fingerHint;

 private:
  static eng::Routine Begin(Bucket* self);
  void ShowReady();
};

// The touch area of a bucket.
class BucketTap : public eng::Component {
 public:
  void Update() override;
  // The object under a screen point that carries this area's marker, or null.
  eng::GameObject* OwnAreaUnder(eng::Vec2 screen) const;
  // What a release over the area does (also for scripted taps).
  void Tap();

  int bucketNumber = 1;
  eng::Ref<Bucket> bucket;
  eng::Ref<eng::GameObject> sparkle;
  static int lastBucketAsked;  // the uncharged bucket the purchase panel was opened for
};

// Five buckets under `parent` (the main camera's object when null), entries at local height
// `y`, spanning the board's width, with rims between them and walls at the sides. Sets up the
// falling layers.
void BuildBuckets(eng::GameObject* parent = nullptr, float y = -5.3f);
// Bucket 1..5 of the scene, or null.
Bucket* BucketAt(int index);

// The win drop: every bubble left pops for 100, then the bonus throw.
void StartWinDrop();
// The bonus throw of the shots left (run by the win drop).
eng::Routine BonusThrowRoutine();
// One more bonus bubble from the launcher.
void ThrowNextBonusBubble();
// The growing bonus of one thrown bubble, after r / 100 s.
void StartBonusPop(Bubble* b, int r);

struct BonusThrow {
  static int bonusCount;
  static int sweepIndex;
  static bool sweepRising;  // true: the sweep goes up
  static bool nextBonusReady;
  static void Reset();
};

}  // namespace hexpop
