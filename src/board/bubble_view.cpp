// What a bubble shows: its picture, and which of its kind's objects show for its key, its
// overlay and the flying object, and the looks of its key changes. The state is in bubble.cpp.
#include "board/board.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/launcher.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "platform/tween.h"

namespace hexpop {

namespace {

const BubbleKinds& Kinds() { return BubbleKinds::Shared(); }

// A key change gives the picture a short bounce, so the player sees which bubble changed.
constexpr float kChangePunch = 0.16f;
constexpr float kChangePunchTime = 0.3f;
// The lift of a bomb shot's picture, so its fuse clears the launcher ring.
constexpr float kBombLift = 0.05f;

}  // namespace

eng::GameObject* Bubble::Render() {
  if (render) return render.get();
  eng::GameObject* r = gameObject()->FindChild("render");
  if (!r) r = eng::GameObject::Create("render", gameObject());
  auto* s = r->GetOrAddComponent<eng::SpriteRenderer>();
  s->SetSortingLayer(look::kBubbleLayer);
  render = r;
  return r;
}

ShotGlows& Bubble::Glows() {
  if (!shotGlows) shotGlows = std::make_unique<ShotGlows>(gameObject());
  return *shotGlows;
}

void Bubble::ClearKindLook() {
  if (shotGlows) {
    for (ShotKind k : {ShotKind::Fire, ShotKind::Wood, ShotKind::Lightning, ShotKind::Ice, ShotKind::Laser})
      shotGlows->Drop(k);
  }
  if (mirror) DropObject(mirror->ring);
  if (shotGlows) {
    for (ShotKind k : {ShotKind::Bomb, ShotKind::Arrow, ShotKind::MagicElf}) shotGlows->Drop(k);
    DropObject(shotGlows->tripleGlow);
    DropObject(shotGlows->quadrupleGlow);
    shotGlows->DropMagicLight();
  }
  if (dye) DropObject(dye->glow);
  eng::Ref<eng::GameObject> kindObject = creature ? creature->skeleton() : nullptr;
  DropObject(kindObject);
  kindObject = spider ? spider->skeleton() : nullptr;
  DropObject(kindObject);
  if (fill) DropObject(fill->frame);
  shotGlows.reset();
  mirror.reset();
  dye.reset();
  creature.reset();
  spider.reset();
  fill.reset();
}

void Bubble::ShowPicture() {
  const KindLook l = LookOfKey(entry.key, entry.ringIndex, Kinds());
  eng::GameObject* r = Render();
  auto* s = r->GetComponent<eng::SpriteRenderer>();
  if (l.picture.empty()) {
    r->SetActive(false);
    return;
  }
  s->SetPicture(l.picture, l.sizePx);
  s->sortingOrder = l.form ? look::kFormOrder : look::kPictureOrder;
  r->SetActive(true);
}

void Bubble::ShowKind() {
  ClearKindLook();
  ShowPicture();
  if (hidden()) return;
  if (const Creature c = Kinds().CreatureOf(entry.key); c != Creature::None) {
    creature = std::make_unique<CreatureBehaviour>(gameObject(), c, onBossLevel);
    if (BoardContext* ctx = context(); c == Creature::Boss && ctx && ctx->board)
      ctx->board->bossCreature = creature->skeleton();
  }
  const int a = Kinds().Attributes(entry.key);
  if (const std::optional<ShotKind> k = ShotKindOfAttribute(a)) {
    Glows().Replace(*k);
    return;
  }
  switch (a) {
    case attr::kMirror: mirror = std::make_unique<MirrorBehaviour>(gameObject()); break;
    case attr::kDye: dye = std::make_unique<DyeBehaviour>(gameObject()); break;
    case attr::kSpider: spider = std::make_unique<SpiderBehaviour>(gameObject()); break;
    case attr::kFill: fill = std::make_unique<FillBehaviour>(*this); break;
    default: break;
  }
}

void Bubble::ShowOverlay() {
  const OverlayLook ol = LookOfOverlay(overlay);
  if (ol.templateName.empty()) return;
  const eng::Vec3 local{0, 0, -1};
  if (!ol.effect.empty()) {
    MakeEffect(ol.effect, gameObject(), local, look::kEffectLayer, look::kOverlayOrder);
    return;
  }
  auto* sk = MakeSkeleton(ol.templateName, ol.skeleton, gameObject(), local, look::kEffectLayer, look::kOverlayOrder);
  if (ol.skeleton == "dots")
    sk->SetAnimation(0, "anim" + std::to_string(eng::Random::Global().Range(1, 5)), true);
  else
    door = std::make_unique<DoorOverlay>(sk->gameObject());
}

void Bubble::ShowFly() {
  ClearKindLook();
  eng::GameObject* r = Render();
  if (entry.ringIndex == 0)
    r->GetComponent<eng::SpriteRenderer>()->SetPicture(BubblePicture(11), {look::kCellPx, look::kCellPx});
  // The elf flies on its own skeleton; the glass picture stays hidden.
  r->SetActive(false);
  if (flyingElf) DropObject(flyingElf->skeleton);
  flyingElf = std::make_unique<FlyingElf>(gameObject());
}

void Bubble::PlayEffect(std::string_view effect, float seconds) {
  eng::GameObject* o = MakeEffect(effect, gameObject(), {0, 0, -3}, look::kEffectLayer, look::kFlashOrder);
  eng::Destroy(o, seconds);
}

void Bubble::ChangeLookBefore(const std::string& key, bool bossTurn) {
  if (bossTurn) {
    if (shotGlows) {
      DropObject(shotGlows->tripleGlow);
      DropObject(shotGlows->quadrupleGlow);
      for (ShotKind k : {ShotKind::Fire, ShotKind::Lightning, ShotKind::Ice, ShotKind::Wood}) shotGlows->Drop(k);
    }
    if (mirror) DropObject(mirror->ring);
    if (shotGlows)
      for (ShotKind k : {ShotKind::Bomb, ShotKind::Arrow, ShotKind::MagicElf}) shotGlows->Drop(k);
  }
  if (mirror && mirror->ring) {
    // The mirror flashes as it takes its colour.
    mirror->Flash();
  } else if (Kinds().Type(key) >= kind::kFirstNonColour) {
    if (key == keys::kBomb)
      PlayEffect("fx_prop4", 10);
    else if (key == keys::kArrow)
      PlayEffect("fx_prop5", 10);
    else if (key == keys::kMagicElf)
      PlayEffect("fx_prop6", 10);
  }
  if (mirror) DropObject(mirror->ring);
}

void Bubble::ChangeLookAfter(int a) {
  if (const std::optional<ShotKind> k = ShotKindOfAttribute(a)) {
    // A laser shot shows the fire glow.
    Glows().ShowOnce(*k == ShotKind::Laser ? ShotKind::Fire : *k);
    if (*k == ShotKind::Arrow || *k == ShotKind::MagicElf || *k == ShotKind::Bomb) Glows().ShowMagicLight();
  }
  if (const int n = carries.ElementCount(); n >= 3) Glows().CombineElements(n);
  eng::GameObject* r = Render();
  if (entry.key == keys::kBomb) {
    eng::Vec3 p = r->localPosition();
    r->SetLocalPosition({p.x, kBombLift, p.z});
  }
  if (entry.key == keys::kMagicElf) r->SetActive(false);
  eng::Tween::KillTweensOf(r, true);
  eng::Tween::PunchScale(r, {kChangePunch, kChangePunch, 0}, kChangePunchTime, 6, 0.5f);
}

void Bubble::ShowCarriedGlows() {
  for (ShotKind k : {ShotKind::Ice, ShotKind::Wood, ShotKind::Laser, ShotKind::Fire, ShotKind::Lightning})
    if (carries.Has(k)) Glows().ShowOnce(k);
}

void Bubble::ChangeToRandom() {
  PlayEffect("fx_bianse", 1);
  changedThisTurn = true;
  if (BoardContext* c = context(); c && c->launcher) entry.key = c->launcher->DrawChangingKey(entry.key);
  kindNumber = Kinds().Type(entry.key);
  SyncCell();
  ShowPicture();
}

void Bubble::RedrawLauncherColour() {
  if (attr::IsShotKind(Kinds().Attributes(entry.key))) return;
  entry.key = LauncherKey();
  kindNumber = Kinds().Type(entry.key);
  SyncCell();
  ShowPicture();
}

void Bubble::ShowMagicElfMarker() {
  DropObject(magicElfMarker);
  magicElfMarker = MakeEffect("fx_mofa_elf_select", gameObject(), {}, look::kEffectLayer, look::kFlashOrder);
  magicElfMarker->SetLocalScale(0.64f);
}

}  // namespace hexpop
