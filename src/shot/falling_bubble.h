#pragma once
// Bubbles that lose their hold don't pop: they become loose bodies that drop, bounce off the
// bucket rims and end in one of the five buckets, which score them. Thrown bonus bubbles at a
// win use the same body.
#include "platform/object.h"
#include "platform/physics.h"

namespace hexpop {

class Bubble;

namespace fall {
inline constexpr int kLayer = 9;              // falling and thrown bubbles
inline constexpr int kFirstBucketLayer = 12;  // bucket entries 12..16
inline constexpr int kLastBucketLayer = 16;
inline constexpr int kRimLayer = 17;
inline constexpr float kRadius = 0.3f;
inline constexpr float kMass = 0.5f;
inline constexpr float kDrag = 0.3f;
inline constexpr float kDropSpeed = 12;
inline constexpr float kZ = -8;
// Falling bubbles collide with the buckets and their rims only: they pass through each other
// and through anything else in the scene.
void SetUpLayers();
}  // namespace fall

// The contact side of a falling or thrown bubble.
class BubbleFall : public eng::Component {
 public:
  void OnCollisionEnter2D(const eng::Collision2D& c) override { Contact(c.gameObject); }
  void OnTriggerEnter2D(eng::Collider2D* other) override { Contact(other ? other->gameObject() : nullptr); }
  bool entered = false;  // a bucket has taken it

 private:
  void Contact(eng::GameObject* other);
};

// Makes a board bubble fall (fly levels first lift it a little): TakeOffBoard, then StartFall.
void MakeBubbleFall(Bubble* b, bool flyLevel);
// The board's half of a fall: the bubble is marked falling and leaves its cell. False when it
// is already on its way out (then nothing changes and it must not StartFall).
bool TakeOffBoard(Bubble* b);
// The object's half: its tweens stop, its cloud and web go, and it gets its falling body.
void StartFall(Bubble* b, bool flyLevel);
// Throws a bonus bubble upwards at a win: sideways speed from the sweep index, or random for
// the first two.
void ThrowBonusBubble(Bubble* b, int sweepIndex, int bonusCount);

}  // namespace hexpop
