/*
 * Builds a bucket's sprites in code and switches them as the bucket's state changes.
 * BuildBucketLook hangs them under the bucket's object, idle at first, and leaves a BucketView
 * there that holds the picture and the bar for the Show functions to find. The bar follows the
 * height of the bucket's gaugeFill object each frame, so a tween on that object shows without
 * further calls.
 */
#include "shot/bucket_view.h"

#include <algorithm>
#include <string>

#include "board/bubble_look.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "shot/buckets.h"

namespace hexpop {

namespace {

constexpr eng::Color kIdleTint{0.6f, 0.6f, 0.6f, 1};
constexpr float kPictureY = -0.35f;
// The gauge bar sits low on the bucket's body, under its booster mark.
constexpr float kBarY = -0.68f;
constexpr eng::Vec2 kBarSize{104, 22};
// A bucket without a booster this level shows the plain bucket, whatever its number.
constexpr int kPlainBucket = 3;

BucketView* ViewOf(Bucket& mt) { return mt.gameObject()->GetComponent<BucketView>(); }

// Sorting orders given here, back to front: glow -6, picture -5, gauge frame -4, gauge fill -3.
eng::SpriteRenderer* BoardSprite(eng::GameObject* o, const std::string& picture, eng::Vec2 size, int order) {
  auto* s = o->AddComponent<eng::SpriteRenderer>(picture, size);
  s->SetSortingLayer("Board");
  s->sortingOrder = order;
  return s;
}

}  // namespace

float BucketView::gaugeShown() const {
  const eng::GameObject* o = bar.get();
  const auto* fill = o ? o->GetComponent<eng::SpriteFill>() : nullptr;
  return fill ? fill->amount : 0;
}

// Reads the gauge object's height and not the charge, so the slow emptying after a use is seen. A
// height of 0.33 against kGaugeTop 0.66 fills half the bar.
void BucketView::LateUpdate() {
  auto* mt = gameObject()->GetComponent<Bucket>();
  eng::GameObject* o = bar.get();
  auto* fill = o ? o->GetComponent<eng::SpriteFill>() : nullptr;
  if (mt && fill) fill->amount = std::clamp(mt->fillY() / Bucket::kGaugeTop, 0.0f, 1.0f);
}

// The bucket's tapArea and fingerHint must be set before this runs, since the sparkle and the hand
// hang on them; one that is null is skipped.
void BuildBucketLook(Bucket& mt) {
  eng::GameObject* self = mt.gameObject();
  auto* view = self->AddComponent<BucketView>();
  eng::GameObject* look = eng::GameObject::Create("look", self);
  look->SetLocalPosition({0, kPictureY, 0});
  BoardSprite(look, "Img/game/bucket_" + std::to_string(kPlainBucket), {128, 118}, -5)->color = kIdleTint;
  view->picture = look;

  eng::GameObject* frame = eng::GameObject::Create("gaugeFrame", self);
  frame->SetLocalPosition({0, kBarY, 0});
  BoardSprite(frame, "Img/ui/progress_frame", kBarSize, -4);
  // A child of the frame, so ShowBucketLive hides both by switching the bar's parent.
  eng::GameObject* bar = eng::GameObject::Create("gaugeBar", frame);
  BoardSprite(bar, "Img/ui/progress_fill", kBarSize, -3);
  bar->AddComponent<eng::SpriteFill>(eng::FillMethod::Horizontal, eng::FillOrigin::Left, 0.0f);
  frame->SetActive(false);
  view->bar = bar;

  if (BucketTap* area = mt.tapArea ? mt.tapArea->GetComponent<BucketTap>() : nullptr) {
    // The empty placeholder from BuildBuckets gives way to the real effect.
    if (area->sparkle) eng::Destroy(area->sparkle.get());
    eng::GameObject* sparkle = MakeEffect("lizifly", mt.tapArea.get(), {0, 0.1f, 0}, look::kEffectLayer, 2);
    sparkle->SetActive(false);
    area->sparkle = sparkle;
  }

  if (eng::GameObject* finger = mt.fingerHint.get()) {
    eng::GameObject* hand = eng::GameObject::Create("hand", finger);
    hand->SetLocalPosition({0.3f, 0.45f, 0});
    hand->AddComponent<eng::SpriteRenderer>("Img/icon/finger", eng::Vec2{72, 72})->SetSortingLayer("Front");
    // The hand bobs inside its parent, and the parent is what gets shown or hidden.
    eng::Tween::LocalMoveY(hand, 0.65f, 0.5f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
    finger->SetActive(false);
  }
}

void ShowBucketLive(Bucket& mt, bool live) {
  BucketView* view = ViewOf(mt);
  if (!view) return;
  if (eng::GameObject* look = view->picture.get()) {
    auto* s = look->GetComponent<eng::SpriteRenderer>();
    s->SetPicture("Img/game/bucket_" + std::to_string(live ? mt.bucketNumber : kPlainBucket));
    s->color = live ? eng::Color::White() : kIdleTint;
  }
  if (eng::GameObject* bar = view->bar.get()) bar->parent()->SetActive(live);
}

void ShowBucketReady(Bucket& mt, bool ready) {
  // Repeated calls come while a full bucket keeps catching bubbles; testing readyGlow keeps it to
  // one glow.
  if (ready && !mt.readyGlow) {
    // Behind the bucket, so the bucket itself stays readable.
    eng::GameObject* glow = eng::GameObject::Create("par_jinenglight", mt.gameObject());
    glow->SetLocalPosition({0, kPictureY, 0});
    BoardSprite(glow, "Img/game/bucket_glow", {176, 176}, -6);
    MakeEffect("par_jinenglight", glow, {0, 0.2f, 0}, look::kEffectLayer, 1);
    eng::Tween::Scale(glow, 1.12f, 0.6f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
    mt.readyGlow = glow;
  } else if (!ready && mt.readyGlow) {
    eng::Destroy(mt.readyGlow.get());
    // Cleared so that the next charge builds a new glow; ScoreEntry also reads it to tell a fresh
    // charge.
    mt.readyGlow = nullptr;
  }
  if (BucketTap* area = mt.tapArea ? mt.tapArea->GetComponent<BucketTap>() : nullptr; area && area->sparkle)
    area->sparkle->SetActive(ready);
}

void ShowBucketFinger(Bucket& mt, bool shown) {
  if (mt.fingerHint) mt.fingerHint->SetActive(shown);
}

}  // namespace hexpop
