// What a bubble shows: its picture, creature, glows, overlays, energy and the flying object, and
// the looks of its state changes. The state itself is in bubble_obj.cpp.
#include <algorithm>
#include <cmath>
#include <functional>

#include "board/board.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/launcher.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "platform/tween.h"

namespace hexpop {

namespace {

const BubbleKinds& Kinds() { return BubbleKinds::Shared(); }

eng::SkeletonAnimation* SkeletonOf(eng::GameObject* obj) {
  return obj ? obj->GetComponent<eng::SkeletonAnimation>() : nullptr;
}

// A key change gives the picture a short bounce, so the player sees which bubble changed.
constexpr float kChangePunch = 0.16f;
constexpr float kChangePunchTime = 0.3f;
// The lift of a bomb shot's picture, so its fuse clears the launcher ring.
constexpr float kBombLift = 0.05f;

}  // namespace

void Bubble::Drop(eng::Ref<eng::GameObject>& field) {
  if (field) eng::Destroy(field.get());
  field.reset();
}

eng::GameObject* Bubble::Render() {
  if (render) return render.get();
  eng::GameObject* r = gameObject()->FindChild("render");
  if (!r) r = eng::GameObject::Create("render", gameObject());
  auto* s = r->GetOrAddComponent<eng::SpriteRenderer>();
  s->SetSortingLayer(look::kBubbleLayer);
  render = r;
  return r;
}

eng::GameObject* Bubble::SetGlow(eng::Ref<eng::GameObject>& field, std::string_view effect, float z) {
  Drop(field);
  if (effect.empty()) return nullptr;
  field = MakeEffect(effect, gameObject(), {0, 0, z}, look::kEffectLayer, look::kGlowOrder);
  return field.get();
}

void Bubble::ClearKindLook() {
  for (auto* f : {&fireGlow, &woodGlow, &lightningGlow, &iceGlow, &laserGlow, &mirrorGlow, &bombGlow, &arrowGlow,
                  &magicElfGlow, &tripleGlow, &quadrupleGlow, &magicLightEffect, &dyeGlow, &smallElfSkeleton,
                  &bigElfSkeleton, &bossSkeleton, &spiderSkeleton, &fillEffect})
    Drop(*f);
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
  ShowCreature(entry.key);
  const int a = Kinds().Attributes(entry.key);
  const Glow g = GlowOfAttribute(a);
  switch (a) {
    case attr::kMirror: SetGlow(mirrorGlow, g.effect, g.z); break;
    case attr::kDye: SetGlow(dyeGlow, g.effect, g.z); break;
    case attr::kFire: SetGlow(fireGlow, g.effect, g.z); break;
    case attr::kLightning: SetGlow(lightningGlow, g.effect, g.z); break;
    case attr::kIce: SetGlow(iceGlow, g.effect, g.z); break;
    case attr::kWood: SetGlow(woodGlow, g.effect, g.z); break;
    case attr::kArrow: SetGlow(arrowGlow, g.effect, g.z); break;
    case attr::kMagicElf: SetGlow(magicElfGlow, g.effect, g.z); break;
    case attr::kBomb: SetGlow(bombGlow, g.effect, g.z); break;
    case attr::kLaser: SetGlow(laserGlow, g.effect, g.z); break;
    case attr::kSpider: {
      auto* sk =
          MakeSkeleton("fx_zhizhu", "spider", gameObject(), {0, 0, 0}, look::kBubbleLayer, look::kKindObjectOrder);
      sk->gameObject()->SetLocalScale(0.78f);
      spiderSkeleton = sk->gameObject();
      sk->OnComplete.Add([sk](const std::string&) {
        const int r = eng::Random::Global().Range(0, 100);
        sk->SetAnimation(0, r < 30 ? "static" : r < 60 ? "pose1" : "pose2", false);
      });
      PlaySpiderPose(sk->gameObject(), "static");
      break;
    }
    case attr::kFill: {
      fillEffect = MakeEffect("fx_tianchong", gameObject(), {0, 0, 0}, look::kBubbleLayer, look::kKindObjectOrder);
      // The bucket the fill bubble stands for shows only once one is chosen.
      auto* sk = MakeSkeleton("fill", "fill", fillEffect.get(), {0, 0, -1}, look::kBubbleLayer, look::kCreatureOrder);
      sk->gameObject()->SetLocalScale(0.62f);
      sk->gameObject()->SetActive(false);
      break;
    }
    default: break;
  }
}

void Bubble::ShowCreature(const std::string& key) {
  const Creature c = Kinds().CreatureOf(key);
  const CreatureLook cl = LookOfCreature(c);
  if (cl.templateName.empty()) return;
  auto* sk =
      MakeSkeleton(cl.templateName, cl.skeleton, gameObject(), cl.local, look::kBubbleLayer, look::kCreatureOrder);
  eng::GameObject* obj = sk->gameObject();
  obj->SetLocalScale(cl.scale);
  switch (c) {
    case Creature::SmallElf:
      smallElfSkeleton = obj;
      // The shake and the wave take turns for as long as the elf is in its bubble.
      sk->OnComplete.Add([sk](const std::string& ended) {
        sk->SetAnimation(0, ended == "elf_shake" ? "elf_S1toS2" : "elf_shake", false);
      });
      sk->SetAnimation(0, cl.first, false);
      break;
    case Creature::BigElf:
    case Creature::Boss: {
      // The boss keeps to its own rule wherever it stands (a gallery board has no boss level).
      const bool bossRule = onBossLevel || c == Creature::Boss;
      sk->OnComplete.Add([sk, bossRule](const std::string& ended) {
        if (bossRule) {
          if (ended != "idle") sk->SetAnimation(0, "idle", true);
        } else {
          sk->SetAnimation(0, "elf_shake", false);
        }
      });
      if (c == Creature::BigElf) {
        bigElfSkeleton = obj;
      } else {
        bossSkeleton = obj;
        // The light rays shine over the bubbles around the boss, behind its shell.
        MakeEffect("snail_bglight", obj, {0.071f, 0.491f, 0}, look::kBubbleLayer, look::kFormBackOrder);
        if (BoardContext* c = context(); c && c->board) c->board->bossCreature = obj;
      }
      PlayCreatureAnimation(obj, cl.first, c == Creature::Boss);
      break;
    }
    default: break;
  }
}

void Bubble::PlayCreatureAnimation(eng::GameObject* obj, const std::string& animation, bool forBoss) {
  eng::SkeletonAnimation* sk = SkeletonOf(obj);
  if (!sk || (onBossLevel && !forBoss)) return;
  const bool bossRule = onBossLevel || obj == bossSkeleton.get();
  sk->SetAnimation(0, animation, bossRule && animation == "idle");
}

void Bubble::PlayBossSkill() { PlayCreatureAnimation(bossSkeleton.get(), "skill", true); }

void Bubble::PlaySpiderPose(eng::GameObject* obj, const std::string& animation) {
  if (eng::SkeletonAnimation* sk = SkeletonOf(obj)) sk->SetAnimation(0, animation, false);
}

void Bubble::SendSpiderThread(Bubble* target) {
  if (!target) return;
  BoardContext* c = context();
  Board* board = c ? c->board : nullptr;
  eng::GameObject* parent = board && board->bubbleContainer ? board->bubbleContainer.get() : gameObject()->parent();
  eng::GameObject* thread = MakeEffect("fx_zhizhu_play", parent, {}, look::kEffectLayer, look::kFlashOrder);
  const eng::Vec3 from = gameObject()->position(), to = target->gameObject()->position();
  thread->SetPosition(from);
  const float d = std::hypot(to.x - from.x, to.y - from.y);
  eng::Ref<Bubble> t = target;
  // The thread finishes its way even if its target goes meanwhile; only the web needs it.
  eng::Tween::Move(thread, to, d / 5).OnComplete([thread, t] {
    eng::Engine::Get().audio().PlaySound("b_spider_web_attach");
    if (t && !t->isRemoving && !t->isFalling && !t->hasWeb) {
      t->hasWeb = true;
      t->SyncCell();
      t->AddWeb();
    }
    eng::Destroy(thread);
  });
}

void Bubble::AddWeb() {
  if (webEffect) return;
  webEffect = MakeEffect("fx_ganran", gameObject(), {0, 0, -1}, look::kEffectLayer, look::kOverlayOrder);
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
    doorOverlay = sk->gameObject();
}

void Bubble::ShowDoor() {
  if (eng::SkeletonAnimation* sk = SkeletonOf(doorOverlay.get())) sk->AddAnimation(0, doorPose, false);
}

void Bubble::ShowEnergy() {
  Drop(energyGlow);
  const std::string glow = EnergyGlowEffect(energyBooster);
  if (glow.empty()) return;
  eng::GameObject* o = MakeEffect(glow, gameObject(), {0, 0, -1}, look::kEffectLayer, look::kEnergyOrder);
  energyGlow = o;
  // The booster's orb sits on the lower right of the bubble like a badge.
  auto* sk = MakeSkeleton("fx_energy", "energy", o, {0.2f, -0.2f, 0}, look::kEffectLayer, look::kEnergyOrder + 1);
  sk->gameObject()->SetLocalScale(0.42f);
  sk->SetSkin("skill" + std::to_string(energyBooster));
  sk->SetAnimation(0, "static", true);
}

void Bubble::ShowFillChoice() {
  if (!fillEffect) return;
  eng::GameObject* fill = fillEffect->FindChild("fill");
  if (!fill) return;
  auto* sk = fill->GetComponent<eng::SkeletonAnimation>();
  fill->SetActive(true);
  sk->SetSkin(std::to_string(shownFillBucket));
  sk->SetAnimation(0, "static", true);
  PlayEffect("fx_bianse", 1);
}

void Bubble::ShowFly() {
  ClearKindLook();
  eng::GameObject* r = Render();
  if (entry.ringIndex == 0)
    r->GetComponent<eng::SpriteRenderer>()->SetPicture(BubblePicture(11), {look::kCellPx, look::kCellPx});
  // The elf flies on its own skeleton; the glass picture stays hidden.
  r->SetActive(false);
  Drop(flyingElfSkeleton);
  auto* sk = MakeSkeleton("fx_flyobj", "flyelf", gameObject(), {0, 0, -10}, look::kEffectLayer, look::kCreatureOrder);
  flyingElfSkeleton = sk->gameObject();
  PlayFlyingElfRest();
}

void Bubble::PlayFlyingElfRest() {
  if (auto* sk = SkeletonOf(flyingElfSkeleton.get())) sk->SetAnimation(0, "elfin_Static", true);
}

void Bubble::PlayFlyingElfFlying() {
  if (auto* sk = SkeletonOf(flyingElfSkeleton.get())) sk->SetAnimation(0, "elfin_Fly", true);
}

void Bubble::PlayFlyingElfTakeOff() {
  if (auto* sk = SkeletonOf(flyingElfSkeleton.get())) {
    sk->SetAnimation(0, "elfin_ready", false);
    sk->AddAnimation(0, "elfin_Fly", true);
  }
}

void Bubble::PlayFlyingElfLanding() {
  if (auto* sk = SkeletonOf(flyingElfSkeleton.get())) {
    sk->SetAnimation(0, "elfin_hit", false);
    sk->AddAnimation(0, "elfin_Static", true);
  }
}

void Bubble::PlayEffect(std::string_view effect, float seconds) {
  eng::GameObject* o = MakeEffect(effect, gameObject(), {0, 0, -3}, look::kEffectLayer, look::kFlashOrder);
  eng::Destroy(o, seconds);
}

void Bubble::ChangeLookBefore(const std::string& key, bool bossTurn) {
  if (bossTurn) {
    for (auto* f : {&tripleGlow, &quadrupleGlow, &fireGlow, &lightningGlow, &iceGlow, &woodGlow, &mirrorGlow, &bombGlow,
                    &arrowGlow, &magicElfGlow})
      Drop(*f);
  }
  if (mirrorGlow) {
    // The mirror flashes as it takes its colour.
    if (!mirrorFlash) {
      auto* sk = MakeSkeleton("obj_fx_jingxiang_remove", "mirror", gameObject()->parent(), {}, look::kEffectLayer,
                              look::kFlashOrder);
      eng::GameObject* flash = sk->gameObject();
      const eng::Vec3 p = gameObject()->position();
      flash->SetPosition({p.x, p.y, p.z - 10});
      sk->OnComplete.Add([flash](const std::string&) { flash->SetActive(false); });
      mirrorFlash = flash;
    }
    mirrorFlash->SetActive(true);
    SkeletonOf(mirrorFlash.get())->SetAnimation(0, "add", false);
  } else if (Kinds().Type(key) >= kind::kFirstNonColour) {
    if (key == keys::kBomb)
      PlayEffect("fx_prop4", 10);
    else if (key == keys::kArrow)
      PlayEffect("fx_prop5", 10);
    else if (key == keys::kMagicElf)
      PlayEffect("fx_prop6", 10);
  }
  Drop(mirrorGlow);
}

void Bubble::ChangeLookAfter(int a) {
  auto glow = [&](eng::Ref<eng::GameObject>& field, int attribute) {
    if (!field) {
      const Glow g = GlowOfAttribute(attribute);
      SetGlow(field, g.effect, g.z);
    }
  };
  auto magicLight = [&] {
    if (!magicLightEffect)
      magicLightEffect = MakeEffect("fx_mofa_light", gameObject(), {0, 0, 1}, look::kBubbleLayer, -1);
  };
  switch (a) {
    case attr::kFire: glow(fireGlow, attr::kFire); break;
    case attr::kLightning: glow(lightningGlow, attr::kLightning); break;
    case attr::kIce: glow(iceGlow, attr::kIce); break;
    case attr::kWood: glow(woodGlow, attr::kWood); break;
    case attr::kArrow:
      glow(arrowGlow, attr::kArrow);
      magicLight();
      break;
    case attr::kMagicElf:
      glow(magicElfGlow, attr::kMagicElf);
      magicLight();
      break;
    case attr::kBomb:
      glow(bombGlow, attr::kBomb);
      magicLight();
      break;
    case attr::kLaser: glow(fireGlow, attr::kFire); break;
    default: break;
  }
  const int n = carries.ElementCount();
  if (n >= 3) {
    for (auto* f : {&fireGlow, &woodGlow, &lightningGlow, &iceGlow}) Drop(*f);
    if (n == 3 && !tripleGlow) SetGlow(tripleGlow, "fx_skill_3", -2);
    if (n == 4) {
      Drop(tripleGlow);
      if (!quadrupleGlow) SetGlow(quadrupleGlow, "fx_skill_4", -2);
    }
  }
  eng::GameObject* r = Render();
  if (entry.key == keys::kBomb) {
    eng::Vec3 p = r->localPosition();
    r->SetLocalPosition({p.x, kBombLift, p.z});
  }
  if (entry.key == keys::kMagicElf) r->SetActive(false);
  eng::Tween::KillTweensOf(r, true);
  eng::Tween::PunchScale(r, {kChangePunch, kChangePunch, 0}, kChangePunchTime, 6, 0.5f);
}

void Bubble::SendEnergyToBucket(int k) {
  eng::GameObject* self = gameObject();
  const eng::Vec3 at = self->position();
  eng::GameObject* burst = MakeEffect("DownBubble_energy_glowFly", self, {}, look::kEffectLayer, look::kFlashOrder);
  burst->SetPosition({at.x, at.y, at.z - 3});
  auto* orb = MakeSkeleton("fx_energy", "energy", burst, {}, look::kEffectLayer, look::kFlashOrder + 1);
  orb->SetAnimation(0, "remover", false);
  eng::Destroy(burst, 2);
  eng::GameObject* fly = MakeEffect("DownBubble_energy_glowFlyObj_" + std::to_string(std::clamp(k, 1, 4)), self,
                                    {0, 0, -1}, look::kEffectLayer, look::kFlashOrder);
  MakeEffect("pt_xixi", fly, {}, look::kEffectLayer, look::kFlashOrder);
  fly->SetActive(false);
  eng::Ref<BoardContext> ctx = context();
  eng::GameObject* bucket = (k >= 1 && k <= 4 && ctx) ? ctx->boardSeams.bucketObject(k) : nullptr;
  if (bucket) {
    burst->SetParent(bucket, true);
    fly->SetParent(bucket, true);
  }
  orb->SetSkin("skill" + std::to_string(k));
  fly->SetLocalScale(1);
  eng::Ref<eng::GameObject> flyRef = fly;
  eng::StartRoutine(static_cast<eng::GameObject*>(nullptr),
                    [](eng::Ref<eng::GameObject> glow, int k, eng::Ref<BoardContext> ctx) -> eng::Routine {
                      co_await eng::Wait(1);
                      if (!glow) co_return;
                      glow->SetActive(true);
                      const eng::Vec3 p = glow->localPosition();
                      // The curve first swings outwards, away from the bucket, then drops in from above.
                      const eng::Vec3 swing = p + eng::Vec3{p.x < 0 ? -1.0f : 1.0f, -2, 0};
                      eng::GameObject* g = glow.get();
                      eng::Tween::LocalPath(g, {p, swing, {0, 0.8f, 0}}, 1, eng::PathType::CatmullRom, 20)
                          .SetEase(eng::Ease::InSine)
                          .OnComplete([glow, k, ctx] {
                            if (ctx) ctx->boardSeams.bucketCharged(k);
                            if (!glow) return;
                            if (auto* em = glow->GetComponent<eng::ParticleEmitter>()) em->Stop();
                            if (eng::GameObject* trail = glow->FindChild("pt_xixi"))
                              if (auto* em = trail->GetComponent<eng::ParticleEmitter>()) em->Stop();
                            eng::Destroy(glow.get(), 2);
                          });
                    }(flyRef, k, ctx));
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
  Drop(magicElfMarker);
  magicElfMarker = MakeEffect("fx_mofa_elf_select", gameObject(), {}, look::kEffectLayer, look::kFlashOrder);
  magicElfMarker->SetLocalScale(0.64f);
}

void Bubble::DropMagicLight() { Drop(magicLightEffect); }

}  // namespace hexpop
