/*
 * Turns bubbles that fall into five buckets into score and booster charge, and runs the payout
 * after a win. An entry goes through CatchBubble to ScoreEntry, which adds the charge; a tap on a
 * charged bucket spends it and loads the booster through shotSeams. After a win, WinDrop clears
 * the board and BonusThrowRoutine throws the launcher's bubbles and the shots left, with ctx.bonus
 * shared between the routines for the sweep and the turn to throw. Objects may go while a routine
 * waits, so the routines hold Refs and test them afterwards.
 */
#include "shot/buckets.h"

#include <algorithm>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/energy_behaviour.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/usage_record.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "shot/bucket_view.h"
#include "shot/falling_bubble.h"
#include "shot/pop_effects.h"
#include "shot/resolution.h"
#include "shot/shared_rules.h"
#include "shot/shot.h"

namespace hexpop {

Bucket* BucketAt(const ShotContext& ctx, int index) {
  if (index < 1 || index > 5) return nullptr;
  return ctx.buckets[static_cast<size_t>(index - 1)];
}

Bucket* BoosterBucket(const ShotContext& ctx, int index) {
  if (index < 1 || index > 4) return nullptr;
  // Booster indices skip the middle bucket, so index 3 is bucket 4 and index 4 is bucket 5.
  return BucketAt(ctx, keys::kEnergyBuckets[static_cast<size_t>(index - 1)]);
}

void ReleaseEnergy(Bubble* b, int booster) {
  if (!b || !b->energy) return;
  DropObject(b->energy->glow);
  b->energy->SendToBucket(booster);
}

void SendFillToBucket(ShotContext& ctx, Bubble* b, int index) {
  Bucket* mt = BoosterBucket(ctx, index);
  if (!b || !mt) return;
  eng::GameObject* home = mt->gameObject();
  // Made as a child of the bucket, so the path below is in the bucket's own coordinates and ends
  // 0.8 above its origin.
  eng::GameObject* glow = MakeEffect("DownBubble_energy_glowFlyObj_" + std::to_string(index), home, {},
                                     look::kEffectLayer, look::kFlashOrder);
  MakeEffect("pt_xixi", glow, {}, look::kEffectLayer, look::kFlashOrder);
  const eng::Vec3 at = b->gameObject()->position();
  glow->SetPosition({at.x, at.y, at.z - 3});
  const eng::Vec3 p = glow->localPosition();
  // Out to the side first, then down into the bucket's mouth.
  const eng::Vec3 swing = p + eng::Vec3{p.x < 0 ? -1.0f : 1.0f, -2, 0};
  // Bucket and glow may each be gone when the flight ends, so the callback holds Refs and tests
  // them apart.
  eng::Ref<Bucket> bucket = mt;
  eng::Ref<eng::GameObject> flying = glow;
  eng::Tween::LocalPath(glow, {p, swing, {0, 0.8f, 0}}, 1, eng::PathType::CatmullRom, 20)
      .SetEase(eng::Ease::InSine)
      .SetLink(home)
      .OnComplete([bucket, flying] {
        if (bucket) {
          // State is read on arrival, not at launch: a win during the one-second flight leaves the
          // charge as it was.
          ShotContext* c = bucket->context();
          if (c && !c->levelWon && bucket->hasBooster) bucket->FillCharge();
        }
        if (!flying) return;
        if (auto* em = flying->GetComponent<eng::ParticleEmitter>()) em->Stop();
        if (eng::GameObject* trail = flying->FindChild("pt_xixi"))
          if (auto* em = trail->GetComponent<eng::ParticleEmitter>()) em->Stop();
        eng::Destroy(flying.get(), 2);
      });
}

void Bucket::Start() { eng::StartRoutine(this, Begin(this)); }

eng::Routine Bucket::Begin(Bucket* self) {
  co_await eng::Wait(0.1);
  // Until this line, 0.1 s after Start, hasBooster is false: entries add charge without moving the
  // gauge, and taps do nothing.
  self->hasBooster = LevelManager::Get().BucketHasBooster(self->bucketNumber);
  ShowBucketLive(*self, self->hasBooster);
  if (!self->gauge) co_return;
  if (!self->hasBooster) {
    self->gauge->SetActive(false);
    co_return;
  }
  // A random delay of up to about 1 s keeps the gauges from bobbing in step. The bob moves the
  // holder, so the fill's local height, which shows the charge, is untouched.
  co_await eng::Wait(eng::Random::Global().Range(0, 100) * 0.01);
  eng::Tween::LocalMoveY(self->gauge.get(), 0.8f, 2.0f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
}

void Bucket::CatchBubble(eng::Vec3 pos) {
  if (ShotContext* ctx = context()) PlayFXAt(*ctx, "rudai", pos, 1.2f);
  ScoreEntry();
}

void Bucket::ShowReady() {
  if (gaugeFill) {
    // A tween still running from SpendCharge would pull the fill down again after it is set to the
    // top.
    eng::Tween::KillTweensOf(gaugeFill.get());
    gaugeFill->SetLocalPosition({gaugeFill->localPosition().x, kGaugeTop, 0});
  }
  ShowBucketReady(*this, true);
  // The first charge of a level points the player at the bucket; a use puts the finger away.
  if (!fingerShown) {
    fingerShown = true;
    ShowBucketFinger(*this, true);
  }
}

// Before a win an entry is worth 100 times the board multiplier, and the same points are its
// charge: at multiplier 1 eight entries reach 800, at 3 the third does with 900. After a win each
// bucket pays 1000, 2000, 3000 and so on, counted for itself.
void Bucket::ScoreEntry() {
  ShotContext* ctx = context();
  if (!ctx) return;
  const double now = eng::Time::time();
  // At most one splash per 0.2 s, however fast bubbles come in; the start value of -1 lets the
  // first entry show one.
  if (now - lastSplashTime > 0.2) {
    lastSplashTime = now;
    PlayFXAt(*ctx, "Rudai_fz", gameObject()->position(), 2.0f);
  }
  const bool won = ctx->levelWon;
  const int m = BoardMultiplier(ctx);
  int points;
  if (!won) {
    points = 100 * m;
  } else {
    points = winEntryPoints;
    winEntryPoints = SatAdd(winEntryPoints, 1000);
  }
  lastPoints = points;
  entries = SatAdd(entries, 1);
  charge = SatAdd(charge, points);
  // On a boss level the entry still charges the bucket but adds no level score and shows no
  // number.
  if (!LevelManager::Get().bossLevel) {
    AddLevelScore(*ctx, points);
    ctx->shotSeams.showScore(points, gameObject()->position(), true);
  }
  if (hasBooster && !won) {
    // The fill's height is the charge's share of the gauge: 200 of 800 puts it at 0.165 of 0.66.
    if (charge < fullCharge) {
      if (gaugeFill) eng::Tween::KillTweensOf(gaugeFill.get());
      if (gaugeFill)
        gaugeFill->SetLocalPosition(
            {gaugeFill->localPosition().x, static_cast<float>(charge) / kFullCharge * kGaugeTop, 0});
    } else {
      PlayCue("b_enter_buchet_1");
      // Tested before ShowReady makes the glow, so the tutorial is told once per charge and not on
      // later entries into a full bucket.
      if (!readyGlow) ctx->shotSeams.tutorialBoosterReady();
      ShowReady();
    }
  }
  PlayCue("b_enter_buchet");
}

void Bucket::FillCharge() {
  charge = kFullCharge;
  if (ShotContext* ctx = context()) ctx->shotSeams.fireLoopStart();
  ShowReady();
}

// The charge is 0 at once while the bar sinks over a second; a new entry into a live bucket cuts
// the sinking short. fingerShown stays set, so the finger does not come back with the next charge.
void Bucket::SpendCharge() {
  analytics::Event("bucket:" + std::to_string(bucketNumber));
  ShowBucketReady(*this, false);
  if (ShotContext* ctx = context()) ctx->shotSeams.tutorialBoosterUsed();
  ShowBucketFinger(*this, false);
  if (gaugeFill) eng::Tween::LocalMoveY(gaugeFill.get(), 0, 1.0f);
  charge = 0;
}

eng::GameObject* BucketTap::OwnAreaUnder(eng::Vec2 screen) const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return nullptr;
  // The search goes on after the own area is found, since a swap control may come later in the
  // list and must still win.
  eng::GameObject* own = nullptr;
  for (eng::Collider2D* c : eng::Physics2D::OverlapPointAll(cam->ScreenToWorldPoint(screen))) {
    eng::GameObject* o = c->gameObject();
    // The launcher's swap controls stand over the middle buckets: a press on them is theirs.
    if (o->GetComponent<SwapButton>()) return nullptr;
    if (const BucketTap* a = o->GetComponent<BucketTap>(); a && a->bucketNumber == bucketNumber) own = o;
  }
  return own;
}

void BucketTap::Update() {
  eng::Input& in = eng::Engine::Get().input();
  // The press is read before the release, so a tap whose down and up fall in one frame still
  // counts.
  if (in.GetPointerDown()) pressedHere_ = OwnAreaUnder(in.pointerPosition()) != nullptr;
  if (!in.GetPointerUp()) return;
  // A finger that came down elsewhere was aiming: its release over the bucket fires the shot and
  // leaves the bucket alone.
  const bool tapped = pressedHere_ && OwnAreaUnder(in.pointerPosition());
  pressedHere_ = false;
  if (tapped) Tap();
}

// Each early return leaves the charge alone, so a tap spends nothing while bubbles are popping,
// the launcher or the scroll moves, or the front slot is empty.
void BucketTap::Tap() {
  Bucket* mt = bucket.get();
  ShotContext* ctx = mt ? mt->context() : nullptr;
  Board* board = ctx ? ctx->board : nullptr;
  if (!board || !mt) return;
  if (board->popContainer && board->popContainer->childCount() > 0) return;
  if (board->launcherMoving) return;
  if (ctx->scroll && !ctx->scroll->scrollDone) return;
  if (!ctx->gameStarted) return;
  if (!ctx->launcher || !ctx->launcher->frontSlot) return;
  if (!mt->hasBooster) return;
  ShotSeams& calls = ctx->shotSeams;
  if (!mt->charged()) {
    if (calls.boosterUsable() && !calls.screenDialogOpen() && !ctx->levelWon)
      calls.openBucketPurchase(mt->bucketNumber);
    return;
  }
  // Asked before SpendCharge, so a refusal leaves the bucket charged.
  if (!calls.bucketBoosterUsable(mt->bucketNumber)) return;
  mt->SpendCharge();
  analytics::Event("usegang:" + std::to_string(LevelManager::Get().selectedLevel) + ":" +
                   std::to_string(mt->bucketNumber));
  usage::BoosterUsed("bucket" + std::to_string(mt->bucketNumber), false);
  PlayCue("skill_use");
  calls.loadBucketBooster(mt->bucketNumber);
}

namespace {

eng::GameObject* StaticBox(const std::string& name, eng::GameObject* parent, eng::Vec2 at, eng::Vec2 size, int layer,
                           bool trigger) {
  eng::GameObject* o = eng::GameObject::Create(name, parent);
  o->SetLocalPosition({at.x, at.y, 0});
  o->layer = layer;
  auto* box = o->AddComponent<eng::BoxCollider2D>();
  box->SetSize(size);
  box->SetTrigger(trigger);
  return o;
}

}  // namespace

void BuildBuckets(ShotContext& ctx, eng::GameObject* parent, float y) {
  if (!parent) {
    eng::Camera* cam = eng::Camera::main();
    parent = cam ? cam->gameObject() : nullptr;
  }
  fall::SetUpLayers();
  eng::GameObject* root = eng::GameObject::Create("Buckets", parent);
  root->SetLocalPosition({0, y, 0});
  constexpr float kLeft = -3.6f, kWidth = 1.44f;
  // The centre is derived so that the entry's top stays at 0.1 whatever its height: -0.45 + 0.55.
  // Its bottom at -1.0 lies just above the floor's top at -1.1.
  constexpr float kEntryHeight = 1.1f, kEntryCentre = 0.1f - kEntryHeight / 2;
  for (int i = 1; i <= 5; ++i) {
    // Centres run from -2.88 for bucket 1 through 0 for bucket 3 to 2.88 for bucket 5.
    const float cx = kLeft + kWidth * (static_cast<float>(i) - 0.5f);
    eng::GameObject* b = eng::GameObject::Create("Bucket" + std::to_string(i), root);
    b->SetLocalPosition({cx, 0, 0});
    Bucket* mt = b->AddComponent<Bucket>();
    mt->bucketNumber = i;
    ctx.buckets[static_cast<size_t>(i - 1)] = mt;
    // The entry is deep enough that no falling speed steps over it in one physics step, and its
    // top stays under the bucket's mouth: the launcher stands on the middle bucket, and a bonus
    // bubble thrown from it must fly up instead of counting as caught.
    StaticBox("entry", b, {0, kEntryCentre}, {kWidth - 0.1f, kEntryHeight}, fall::kFirstBucketLayer + i - 1, true);
    eng::GameObject* holder = eng::GameObject::Create("maskObj", b);
    eng::GameObject* fill = eng::GameObject::Create("mask", holder);
    mt->gauge = holder;
    mt->gaugeFill = fill;
    eng::GameObject* area = StaticBox("MT", b, {0, -0.2f}, {kWidth, 1.6f}, 0, true);
    BucketTap* touch = area->AddComponent<BucketTap>();
    touch->bucketNumber = i;
    touch->bucket = mt;
    eng::GameObject* sparkle = eng::GameObject::Create("lizifly", area);
    sparkle->SetActive(false);
    touch->sparkle = sparkle;
    mt->tapArea = area;
    eng::GameObject* finger = eng::GameObject::Create("shouzhi", b);
    mt->fingerHint = finger;
    // The bucket itself, behind the launcher that stands on the middle one.
    BuildBucketLook(*mt);
  }
  // Rims between the buckets and walls at the sides that keep every falling bubble in.
  for (int i = 1; i < 5; ++i)
    StaticBox("rim", root, {kLeft + kWidth * static_cast<float>(i), 0.9f}, {0.08f, 0.6f}, fall::kRimLayer, false);
  StaticBox("wallL", root, {kLeft - 0.1f, 12}, {0.2f, 26}, fall::kRimLayer, false);
  StaticBox("wallR", root, {-kLeft + 0.1f, 12}, {0.2f, 26}, fall::kRimLayer, false);
  StaticBox("floor", root, {0, -1.2f}, {7.6f, 0.2f}, fall::kRimLayer, false);
}

// ---- the won level ----

namespace {

eng::Routine BonusPop(eng::Ref<eng::GameObject> obj, int r) {
  co_await eng::Wait(r / 100.0);
  if (!obj) co_return;
  ShotContext* ctx = ShotContext::Of(obj.get());
  if (!ctx) co_return;
  LevelManager& lm = LevelManager::Get();
  const int value = lm.endBonusScore;
  // The bonus is shared by the thrown bubbles: each pop pays the current value and raises it by
  // 1000 for the next, up to kShownScoreCap.
  AddLevelScore(*ctx, value);
  ctx->shotSeams.showScore(value, obj->position(), false);
  lm.endBonusScore = std::min(SatAdd(lm.endBonusScore, 1000), kShownScoreCap);
  PlayFXAt(*ctx, "fx_end_pop_boom", obj->position(), 1.63f);
  co_await eng::Wait(0.03);
  if (!obj) co_return;
  obj->SetLocalScale(0.0f);
  eng::Destroy(obj.get(), 1.6f);
}

// Throws a bubble taken from the launcher at the sweep's current index and moves the sweep on by
// 2, so the first goes at -5 and leaves -3.
void Throw(ShotContext& ctx, eng::GameObject* obj) {
  if (!obj) return;
  Bubble* b = obj->GetComponent<Bubble>();
  if (!b) return;
  // A launcher bubble's shot component must not fire it again.
  for (eng::Component* c : obj->GetComponents<eng::Component>())
    if (c != b && !dynamic_cast<eng::Collider2D*>(c) && !dynamic_cast<eng::Rigidbody2D*>(c)) c->SetEnabled(false);
  ThrowBonusBubble(b, ctx.bonus.sweepIndex, ctx.bonus.count);
  ctx.bonus.sweepIndex = SatAdd(ctx.bonus.sweepIndex, 2);
}

eng::Vec3 FrontSlotPosition(const ShotContext& ctx) {
  if (ctx.launcher && ctx.launcher->markers[0]) return ctx.launcher->markers[0]->position();
  if (eng::GameObject* o = eng::GameObject::Find("ready1")) return o->position();
  return {0, -4, -20};
}

eng::Routine MoveThenThrow(eng::Ref<BoardContext> ref, eng::Ref<eng::GameObject> obj, float t) {
  auto* ctx = dynamic_cast<ShotContext*>(ref.get());
  if (!obj || !ctx) co_return;
  eng::Tween::Move(obj.get(), FrontSlotPosition(*ctx), t).SetEase(eng::Ease::Linear);
  // The wait equals the tween's time, so the bubble is thrown as it reaches the front slot. The
  // context may go meanwhile, hence the second test of ref.
  co_await eng::Wait(t);
  if (ref) Throw(*ctx, obj.get());
}

eng::Routine Arrive(eng::Ref<BoardContext> ref, eng::Ref<eng::GameObject> obj) {
  co_await eng::Wait(0.05);
  auto* ctx = dynamic_cast<ShotContext*>(ref.get());
  if (!ctx) co_return;
  ShotContext::BonusThrow& bonus = ctx->bonus;
  // Set even if the ball is gone; otherwise BonusThrowRoutine would never throw the next one.
  bonus.nextReady = true;
  int& idx = bonus.sweepIndex;
  // The index sweeps back and forth in steps of 2: from -5 up to 5, then down again. The turn is
  // decided before the throw, so 5 itself is thrown and the next is 3.
  if (idx > 4) bonus.sweepRising = false;
  if (idx < -4) bonus.sweepRising = true;
  const int step = bonus.sweepRising ? 2 : -2;
  if (obj) {
    Bubble* b = obj->GetComponent<Bubble>();
    if (b) ThrowBonusBubble(b, idx, bonus.count);
  }
  idx = SatAdd(idx, step);
}

eng::Routine BonusThrowRoutine(eng::Ref<BoardContext> ref);

eng::Routine WinDrop(eng::Ref<BoardContext> ref) {
  co_await eng::Wait(0.1);
  auto* ctx = dynamic_cast<ShotContext*>(ref.get());
  if (!ctx) co_return;
  ctx->shotSeams.fireLoopStop();
  Board* board = ctx->board;
  if (board && board->bubbleContainer) {
    for (eng::GameObject* o : board->bubbleContainer->children()) {
      Bubble* b = o->GetComponent<Bubble>();
      if (!b || b->isRemoving) continue;
      BubbleRemoval& r = RemovalOf(b);
      // Both flags are set before RemoveBubble, so they are in place while it runs.
      r.winDropHundred = true;
      r.byWinDrop = true;
      RemoveBubble(b);
    }
    // A second pass takes the objects still in the container. A cell is cleared only if it holds
    // this very object, so another bubble's cell is not emptied.
    for (eng::GameObject* o : board->bubbleContainer->children()) {
      if (const Bubble* b = o->GetComponent<Bubble>(); b && board->ObjectInCell(b->entry.row, b->entry.col) == o)
        board->SetBubbleAt(b->entry.row, b->entry.col, nullptr);
      eng::Destroy(o);
    }
  }
  if (Resolution* rc = ctx->resolution) {
    // Comes after the cells are cleared, so the marking works on the emptied board.
    rc->markLooseDue = true;
    rc->MarkLoose(true);
  }
  eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), BonusThrowRoutine(ref));
}

}  // namespace

void StartBonusPop(Bubble* b, int r) {
  eng::StartRoutine(b->gameObject(), BonusPop(eng::Ref<eng::GameObject>(b->gameObject()), r));
}

void StartWinDrop(ShotContext& ctx) {
  eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), WinDrop(eng::Ref<BoardContext>(&ctx)));
}

void StartBonusThrow(ShotContext& ctx) {
  eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), BonusThrowRoutine(eng::Ref<BoardContext>(&ctx)));
}

void ThrowNextBonusBubble(ShotContext& ctx) {
  // Closed here and opened again by Arrive, so one new ball at a time is on its way to the front
  // slot.
  ctx.bonus.nextReady = false;
  PlayCue("b_shoot");
  LevelManager& lm = LevelManager::Get();
  lm.SpendShot(ctx);
  Launcher* launcher = ctx.launcher;
  eng::Vec3 from = FrontSlotPosition(ctx);
  if (launcher && launcher->markers[1]) from = launcher->markers[1]->position();
  eng::GameObject* ball =
      launcher ? launcher->NewLauncherObject(from) : eng::GameObject::Create("Ball", ctx.gameObject());
  if (!launcher) ball->SetPosition(from);
  BubbleEntry data;
  data.key = DrawObjectChanceKey(&ctx);
  data.row = data.col = -1;
  data.reserved = 1;
  data.ringIndex = 0;
  ball->GetOrAddComponent<Bubble>()->InitInLauncher(data);
  eng::Sequence::Create()
      .Append(eng::Tween::Scale(ball, 0.7f, 0.01f))
      .Append(eng::Tween::Scale(ball, 1.0f, 0.01f))
      .SetLink(ball);
  // Takes 0.05 s, the same as the wait in Arrive, so the ball is at the front slot when it is
  // thrown.
  eng::Tween::Move(ball, FrontSlotPosition(ctx), 0.05f).SetEase(eng::Ease::Linear);
  eng::StartRoutine(static_cast<eng::GameObject*>(nullptr),
                    Arrive(eng::Ref<BoardContext>(&ctx), eng::Ref<eng::GameObject>(ball)));
}

namespace {

eng::Routine BonusThrowRoutine(eng::Ref<BoardContext> ref) {
  co_await eng::Wait(0.1);
  auto* ctx = dynamic_cast<ShotContext*>(ref.get());
  if (!ctx) co_return;
  LevelManager& lm = LevelManager::Get();
  ShotContext::BonusThrow& bonus = ctx->bonus;
  bonus.count = lm.shotsLeft;
  bonus.sweepIndex = -5;
  bonus.sweepRising = true;
  bonus.nextReady = true;
  // Levels above 10000 go straight to the win check, with the launcher's bubbles left where they
  // are.
  if (lm.selectedLevel > 10000) {
    ctx->shotSeams.winCheck();
    co_return;
  }
  if (Launcher* l = ctx->launcher) {
    // The slots are emptied before the throws, so the launcher no longer holds bubbles that are
    // flying off, and BucketTap::Tap stops at the empty front slot.
    eng::Ref<eng::GameObject> r3 = l->thirdSlot, r2 = l->secondSlot, r1 = l->frontSlot;
    l->thirdSlot = l->secondSlot = l->frontSlot = nullptr;
    if (r3) eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), MoveThenThrow(ref, r3, 0.2f));
    if (r2) eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), MoveThenThrow(ref, r2, 0.2f));
    if (r3 || r2) co_await eng::Wait(0);
    if (!ref) co_return;
    if (r1) Throw(*ctx, r1.get());
  }
  PlayCue("FireworksShoot");
  bool first = true;
  for (int guard = 0; guard < 1000000; ++guard) {
    if (first) {
      lm.shotsLeftAtWin = lm.shotsLeft;
      first = false;
    }
    // With no shots left this ends on the first pass. After the last shot the ball may still be
    // moving to the slot; Arrive runs on its own and throws it.
    if (lm.shotsLeft <= 0) {
      ctx->shotSeams.bonusOver();
      ctx->shotSeams.winCheck();
      co_return;
    }
    if (bonus.nextReady) ThrowNextBonusBubble(*ctx);
    // Lets the other routines run. ctx is a plain pointer, so ref must be tested before the next
    // pass uses it.
    co_await eng::Wait(0.001);
    if (!ref) co_return;
  }
}

}  // namespace

}  // namespace hexpop
