#include "shot/falling_bubble.h"

#include "board/board.h"
#include "board/bubble.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "shot/buckets.h"
#include "shot/pop_effects.h"
#include "shot/shared_rules.h"

namespace hexpop {

void fall::SetUpLayers() {
  for (int l = 0; l < 32; ++l) eng::Physics2D::SetLayerCollision(kLayer, l, l >= kFirstBucketLayer && l <= kRimLayer);
}

namespace {

void SetUpBody(Bubble* b) {
  eng::GameObject* o = b->gameObject();
  Board* board = b->context() ? b->context()->board : nullptr;
  if (board && board->fallContainer) o->SetParent(board->fallContainer.get(), true);
  const eng::Vec3 p = o->position();
  o->SetPosition({p.x, p.y, fall::kZ});
  o->layer = fall::kLayer;
  auto* rb = o->GetOrAddComponent<eng::Rigidbody2D>();
  rb->SetBodyType(eng::RigidbodyType2D::Dynamic);
  rb->SetGravityScale(1);
  rb->SetMass(fall::kMass);
  rb->SetLinearDrag(fall::kDrag);
  rb->SetFreezeRotation(false);
  const eng::PhysicsMaterial2D material{0.2f, 0.45f};
  auto* col = o->GetComponent<eng::CircleCollider2D>();
  if (col) {
    col->SetRadius(fall::kRadius);
    col->SetMaterial(material);
  } else {
    col = o->AddComponent<eng::CircleCollider2D>(fall::kRadius, material);
  }
  col->SetTrigger(false);
  col->SetEnabled(true);
  o->GetOrAddComponent<BubbleFall>()->SetEnabled(true);
}

eng::Routine LiftThenFall(eng::Ref<eng::GameObject> obj) {
  co_await eng::Wait(0.2);
  if (!obj) co_return;
  Bubble* b = obj->GetComponent<Bubble>();
  if (!b) co_return;
  SetUpBody(b);
  eng::Random& rng = eng::Random::Global();
  const float x = static_cast<float>(rng.Range(0, 5) - rng.Range(0, 5));
  auto* rb = obj->GetComponent<eng::Rigidbody2D>();
  rb->SetVelocity(rb->velocity() + eng::Vec2{x, -fall::kDropSpeed});
}

}  // namespace

void BubbleFall::Contact(eng::GameObject* other) {
  if (!other || entered) return;
  if (other->layer >= fall::kFirstBucketLayer && other->layer <= fall::kLastBucketLayer) {
    Bubble* b = gameObject()->GetComponent<Bubble>();
    Bucket* bucket = other->GetComponent<Bucket>();
    if (!bucket && other->parent()) bucket = other->parent()->GetComponent<Bucket>();
    entered = true;
    if (bucket) bucket->CatchBubble(gameObject()->position());
    if (b)
      RemoveBubble(b, {.fallen = true});
    else
      eng::Destroy(gameObject());
  } else if (other->layer == fall::kRimLayer) {
    PlayCue("b_bounce_bucket_hit");
  }
}

void MakeBubbleFall(Bubble* b, bool flyLevel) {
  if (TakeOffBoard(b)) StartFall(b, flyLevel);
}

bool TakeOffBoard(Bubble* b) {
  if (!b || b->isRemoving) return false;
  b->isFalling = true;
  Board* board = b->context() ? b->context()->board : nullptr;
  // The cell's state names its bubble without a look at the cell's object.
  if (board && board->BubbleInCell(b->entry.row, b->entry.col) == b)
    board->SetBubbleAt(b->entry.row, b->entry.col, nullptr);
  return true;
}

void StartFall(Bubble* b, bool flyLevel) {
  eng::Tween::KillTweensOf(b->gameObject());
  ClearCloud(b);
  ClearWeb(b);
  Board* board = b->context() ? b->context()->board : nullptr;
  if (flyLevel) {
    eng::GameObject* o = b->gameObject();
    if (board && board->fallContainer) o->SetParent(board->fallContainer.get(), true);
    const eng::Vec3 p = o->position();
    eng::Tween::Move(o, {p.x, p.y + 1.5f, fall::kZ}, 0.2f).SetEase(eng::Ease::OutSine);
    eng::StartRoutine(o, LiftThenFall(eng::Ref<eng::GameObject>(o)));
    return;
  }
  SetUpBody(b);
  eng::Random& rng = eng::Random::Global();
  const float x = static_cast<float>(rng.Range(0, 2) - rng.Range(0, 2));
  auto* rb = b->gameObject()->GetComponent<eng::Rigidbody2D>();
  rb->SetVelocity(rb->velocity() + eng::Vec2{x, -fall::kDropSpeed});
}

void ThrowBonusBubble(Bubble* b, int sweepIndex, int bonusCount) {
  if (!b) return;
  b->isFalling = true;
  SetUpBody(b);
  float x;
  if (bonusCount <= 2) {
    eng::Random& rng = eng::Random::Global();
    x = static_cast<float>(rng.Range(0, 5) - rng.Range(0, 5));
  } else {
    int v = sweepIndex;
    while (v > 5) v -= 5;
    x = static_cast<float>(v);
  }
  auto* rb = b->gameObject()->GetComponent<eng::Rigidbody2D>();
  rb->SetVelocity(rb->velocity() + eng::Vec2{x, fall::kDropSpeed});
  StartBonusPop(b, eng::Random::Global().Range(20, 90));
}

}  // namespace hexpop
