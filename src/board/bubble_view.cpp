// What a bubble shows: its picture, creature, glows, overlays, energy and the flying object, and
// the looks of its state changes. The state itself is in bubble_obj.cpp.
#include <algorithm>
#include <cmath>
#include <functional>

#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/bubble_obj.h"
#include "board/bubble_spawner.h"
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

void BubbleObj::Drop(eng::Ref<eng::GameObject>& field) {
  if (field) eng::Destroy(field.get());
  field.reset();
}

eng::GameObject* BubbleObj::Render() {
  if (render) return render.get();
  eng::GameObject* r = gameObject()->FindChild("render");
  if (!r) r = eng::GameObject::Create("render", gameObject());
  auto* s = r->GetOrAddComponent<eng::SpriteRenderer>();
  s->SetSortingLayer(look::kBubbleLayer);
  render = r;
  return r;
}

eng::GameObject* BubbleObj::SetGlow(eng::Ref<eng::GameObject>& field, std::string_view effect, float z) {
  Drop(field);
  if (effect.empty()) return nullptr;
  field = MakeEffect(effect, gameObject(), {0, 0, z}, look::kEffectLayer, look::kGlowOrder);
  return field.get();
}

void BubbleObj::ClearKindLook() {
  for (auto* f : {&fx_skillhuo, &fx_skillmu, &fx_skilldian, &fx_skillbing, &fx_skilljiguang, &fx_skilljingxiang, &fx_zd,
                  &fx_mfjz, &fx_mfjl, &fx_skill_3skill, &fx_skill_4skill, &G_fx_mofa_light, &fx_ganran_dye_obj,
                  &fx_elfinObj, &fx_bigElfObj, &fx_BossObj, &fx_zhizhu_obj, &fx_tianchong_obj})
    Drop(*f);
  b_BossHuangChong = false;
}

void BubbleObj::ShowPicture() {
  const KindLook l = LookOfKey(mBubbleData.key, mBubbleData.ringIndex, Kinds());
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

void BubbleObj::ShowKind() {
  ClearKindLook();
  ShowPicture();
  if (hidden()) return;
  ShowElfCenter(mBubbleData.key);
  const int a = Kinds().Attributes(mBubbleData.key);
  const Glow g = GlowOfAttribute(a);
  switch (a) {
    case attr::kMirror: SetGlow(fx_skilljingxiang, g.effect, g.z); break;
    case attr::kDye: SetGlow(fx_ganran_dye_obj, g.effect, g.z); break;
    case attr::kFire: SetGlow(fx_skillhuo, g.effect, g.z); break;
    case attr::kLightning: SetGlow(fx_skilldian, g.effect, g.z); break;
    case attr::kIce: SetGlow(fx_skillbing, g.effect, g.z); break;
    case attr::kWood: SetGlow(fx_skillmu, g.effect, g.z); break;
    case attr::kArrow: SetGlow(fx_mfjz, g.effect, g.z); break;
    case attr::kMagicElf: SetGlow(fx_mfjl, g.effect, g.z); break;
    case attr::kBomb: SetGlow(fx_zd, g.effect, g.z); break;
    case attr::kLaser: SetGlow(fx_skilljiguang, g.effect, g.z); break;
    case attr::kSpider: {
      auto* sk =
          MakeSkeleton("fx_zhizhu", "spider", gameObject(), {0, 0, 0}, look::kBubbleLayer, look::kKindObjectOrder);
      sk->gameObject()->SetLocalScale(0.78f);
      fx_zhizhu_obj = sk->gameObject();
      sk->OnComplete.Add([sk](const std::string&) {
        const int r = eng::Random::Global().Range(0, 100);
        sk->SetAnimation(0, r < 30 ? "static" : r < 60 ? "pose1" : "pose2", false);
      });
      SwitchZhiZhu(sk->gameObject(), "static");
      break;
    }
    case attr::kFill: {
      fx_tianchong_obj =
          MakeEffect("fx_tianchong", gameObject(), {0, 0, 0}, look::kBubbleLayer, look::kKindObjectOrder);
      // The bucket the fill bubble stands for shows only once one is chosen.
      auto* sk =
          MakeSkeleton("fill", "fill", fx_tianchong_obj.get(), {0, 0, -1}, look::kBubbleLayer, look::kCreatureOrder);
      sk->gameObject()->SetLocalScale(0.62f);
      sk->gameObject()->SetActive(false);
      break;
    }
    default: break;
  }
}

void BubbleObj::ShowElfCenter(const std::string& key) {
  const Creature c = Kinds().Belf(key);
  const CreatureLook cl = LookOfCreature(c);
  if (cl.templ.empty()) return;
  auto* sk = MakeSkeleton(cl.templ, cl.skeleton, gameObject(), cl.local, look::kBubbleLayer, look::kCreatureOrder);
  eng::GameObject* obj = sk->gameObject();
  obj->SetLocalScale(cl.scale);
  switch (c) {
    case Creature::SmallElf:
      fx_elfinObj = obj;
      // The shake and the wave take turns for as long as the elf is in its bubble.
      sk->OnComplete.Add([sk](const std::string& ended) {
        sk->SetAnimation(0, ended == "elf_shake" ? "elf_S1toS2" : "elf_shake", false);
      });
      sk->SetAnimation(0, cl.first, false);
      break;
    case Creature::BigElf:
    case Creature::Boss: {
      // The boss keeps to its own rule wherever it stands (a gallery board has no boss level).
      const bool bossRule = BbossInit || c == Creature::Boss;
      sk->OnComplete.Add([sk, bossRule](const std::string& ended) {
        if (bossRule) {
          if (ended != "idle") sk->SetAnimation(0, "idle", true);
        } else {
          sk->SetAnimation(0, "elf_shake", false);
        }
      });
      if (c == Creature::BigElf) {
        fx_bigElfObj = obj;
      } else {
        fx_BossObj = obj;
        b_BossHuangChong = true;
        // The light rays shine over the bubbles around the boss, behind its shell.
        MakeEffect("snail_bglight", obj, {0.071f, 0.491f, 0}, look::kBubbleLayer, look::kFormBackOrder);
        if (BubbleSpawner::Instance) BubbleSpawner::Instance->Bossobj = obj;
      }
      SwitchAniMax(obj, cl.first, c == Creature::Boss);
      break;
    }
    default: break;
  }
}

void BubbleObj::SwitchAniMax(eng::GameObject* obj, const std::string& ani, bool bboss) {
  eng::SkeletonAnimation* sk = SkeletonOf(obj);
  if (!sk || (BbossInit && !bboss)) return;
  const bool bossRule = BbossInit || obj == fx_BossObj.get();
  sk->SetAnimation(0, ani, bossRule && ani == "idle");
}

void BubbleObj::BossSkill3() { SwitchAniMax(fx_BossObj.get(), "skill", true); }

void BubbleObj::SwitchZhiZhu(eng::GameObject* obj, const std::string& ani) {
  if (eng::SkeletonAnimation* sk = SkeletonOf(obj)) sk->SetAnimation(0, ani, false);
}

void BubbleObj::PlayZhiZhuSi(BubbleObj* target) {
  if (!target) return;
  BubbleSpawner* board = BubbleSpawner::Instance;
  eng::GameObject* parent = board && board->BallParent ? board->BallParent.get() : gameObject()->parent();
  eng::GameObject* thread = MakeEffect("fx_zhizhu_play", parent, {}, look::kEffectLayer, look::kFlashOrder);
  const eng::Vec3 from = gameObject()->position(), to = target->gameObject()->position();
  thread->SetPosition(from);
  const float d = std::hypot(to.x - from.x, to.y - from.y);
  eng::Ref<BubbleObj> t = target;
  // The thread finishes its way even if its target goes meanwhile; only the web needs it.
  eng::Tween::Move(thread, to, d / 5).OnComplete([thread, t] {
    eng::Engine::Get().audio().PlaySound("b_spider_web_attach");
    if (t) t->AddTop();
    eng::Destroy(thread);
  });
}

void BubbleObj::AddTop() {
  if (fx_ganran_obj) return;
  webRemoving = false;
  fx_ganran_obj = MakeEffect("fx_ganran", gameObject(), {0, 0, -1}, look::kEffectLayer, look::kOverlayOrder);
}

void BubbleObj::ShowOverlay() {
  const OverlayLook ol = LookOfOverlay(overlay);
  if (ol.templ.empty()) return;
  const eng::Vec3 local{0, 0, -1};
  if (!ol.effect.empty()) {
    eng::GameObject* o = MakeEffect(ol.effect, gameObject(), local, look::kEffectLayer, look::kOverlayOrder);
    if (overlay == "S")
      fx_cloud_obj = o;
    else if (overlay == "L")
      fx_lian_obj = o;
    else
      fx_suo_obj = o;
    return;
  }
  auto* sk = MakeSkeleton(ol.templ, ol.skeleton, gameObject(), local, look::kEffectLayer, look::kOverlayOrder);
  if (ol.skeleton == "dots") {
    fx_DianDian_obj = sk->gameObject();
    sk->SetAnimation(0, "anim" + std::to_string(eng::Random::Global().Range(1, 5)), true);
  } else {
    SubMenObj = sk->gameObject();
  }
}

void BubbleObj::ShowDoor() {
  if (eng::SkeletonAnimation* sk = SkeletonOf(SubMenObj.get())) sk->AddAnimation(0, doorPose, false);
}

void BubbleObj::ShowEnergy() {
  Drop(DownBubble_energy_glowObj);
  const std::string glow = EnergyGlowEffect(iDownType);
  if (glow.empty()) return;
  eng::GameObject* o = MakeEffect(glow, gameObject(), {0, 0, -1}, look::kEffectLayer, look::kEnergyOrder);
  DownBubble_energy_glowObj = o;
  // The booster's orb sits on the lower right of the bubble like a badge.
  auto* sk = MakeSkeleton("fx_energy", "energy", o, {0.2f, -0.2f, 0}, look::kEffectLayer, look::kEnergyOrder + 1);
  sk->gameObject()->SetLocalScale(0.42f);
  sk->SetSkin("skill" + std::to_string(iDownType));
  sk->SetAnimation(0, "static", true);
}

void BubbleObj::ShowFillChoice() {
  if (!fx_tianchong_obj) return;
  eng::GameObject* fill = fx_tianchong_obj->FindChild("fill");
  if (!fill) return;
  auto* sk = fill->GetComponent<eng::SkeletonAnimation>();
  fill->SetActive(true);
  sk->SetSkin(std::to_string(iTianChongIndex));
  sk->SetAnimation(0, "static", true);
  PlayEffect("fx_bianse", 1);
}

void BubbleObj::ShowFly() {
  ClearKindLook();
  eng::GameObject* r = Render();
  if (mBubbleData.ringIndex == 0)
    r->GetComponent<eng::SpriteRenderer>()->SetPicture(BubblePicture(11), {look::kCellPx, look::kCellPx});
  // The elf flies on its own skeleton; the glass picture stays hidden.
  r->SetActive(false);
  Drop(fx_flyobj_);
  auto* sk = MakeSkeleton("fx_flyobj", "flyelf", gameObject(), {0, 0, -10}, look::kEffectLayer, look::kCreatureOrder);
  fx_flyobj_ = sk->gameObject();
  BubbleFlyAnimationStatic();
}

void BubbleObj::BubbleFlyAnimationStatic() {
  if (auto* sk = SkeletonOf(fx_flyobj_.get())) sk->SetAnimation(0, "elfin_Static", true);
}

void BubbleObj::BubbleFlyAnimationflying() {
  if (auto* sk = SkeletonOf(fx_flyobj_.get())) sk->SetAnimation(0, "elfin_Fly", true);
}

void BubbleObj::FlyReady() {
  if (auto* sk = SkeletonOf(fx_flyobj_.get())) {
    sk->SetAnimation(0, "elfin_ready", false);
    sk->AddAnimation(0, "elfin_Fly", true);
  }
}

void BubbleObj::BubbleFlyAnimationFlyStop() {
  if (auto* sk = SkeletonOf(fx_flyobj_.get())) {
    sk->SetAnimation(0, "elfin_hit", false);
    sk->AddAnimation(0, "elfin_Static", true);
  }
}

void BubbleObj::PlayEffect(std::string_view effect, float seconds) {
  eng::GameObject* o = MakeEffect(effect, gameObject(), {0, 0, -3}, look::kEffectLayer, look::kFlashOrder);
  eng::Destroy(o, seconds);
}

void BubbleObj::ChangeLookBefore(const std::string& key, bool bBossChange) {
  if (bBossChange) {
    for (auto* f : {&fx_skill_3skill, &fx_skill_4skill, &fx_skillhuo, &fx_skilldian, &fx_skillbing, &fx_skillmu,
                    &fx_skilljingxiang, &fx_zd, &fx_mfjz, &fx_mfjl})
      Drop(*f);
  }
  if (fx_skilljingxiang) {
    // The mirror flashes as it takes its colour.
    if (!obj_fx_jingxiang_remove) {
      auto* sk = MakeSkeleton("obj_fx_jingxiang_remove", "mirror", gameObject()->parent(), {}, look::kEffectLayer,
                              look::kFlashOrder);
      eng::GameObject* flash = sk->gameObject();
      const eng::Vec3 p = gameObject()->position();
      flash->SetPosition({p.x, p.y, p.z - 10});
      sk->OnComplete.Add([flash](const std::string&) { flash->SetActive(false); });
      obj_fx_jingxiang_remove = flash;
    }
    obj_fx_jingxiang_remove->SetActive(true);
    SkeletonOf(obj_fx_jingxiang_remove.get())->SetAnimation(0, "add", false);
  } else if (Kinds().Type(key) >= kind::kFirstNonColour) {
    if (key == keys::kBomb)
      PlayEffect("fx_prop4", 10);
    else if (key == keys::kArrow)
      PlayEffect("fx_prop5", 10);
    else if (key == keys::kMagicElf)
      PlayEffect("fx_prop6", 10);
  }
  Drop(fx_skilljingxiang);
}

void BubbleObj::ChangeLookAfter(int a) {
  auto glow = [&](eng::Ref<eng::GameObject>& field, int attribute) {
    if (!field) {
      const Glow g = GlowOfAttribute(attribute);
      SetGlow(field, g.effect, g.z);
    }
  };
  auto magicLight = [&] {
    if (!G_fx_mofa_light)
      G_fx_mofa_light = MakeEffect("fx_mofa_light", gameObject(), {0, 0, 1}, look::kBubbleLayer, -1);
  };
  switch (a) {
    case attr::kFire: glow(fx_skillhuo, attr::kFire); break;
    case attr::kLightning: glow(fx_skilldian, attr::kLightning); break;
    case attr::kIce: glow(fx_skillbing, attr::kIce); break;
    case attr::kWood: glow(fx_skillmu, attr::kWood); break;
    case attr::kArrow:
      glow(fx_mfjz, attr::kArrow);
      magicLight();
      break;
    case attr::kMagicElf:
      glow(fx_mfjl, attr::kMagicElf);
      magicLight();
      break;
    case attr::kBomb:
      glow(fx_zd, attr::kBomb);
      magicLight();
      break;
    case attr::kLaser: glow(fx_skillhuo, attr::kFire); break;
    default: break;
  }
  const int n = ElementCount();
  if (n >= 3) {
    for (auto* f : {&fx_skillhuo, &fx_skillmu, &fx_skilldian, &fx_skillbing}) Drop(*f);
    if (n == 3 && !fx_skill_3skill) SetGlow(fx_skill_3skill, "fx_skill_3", -2);
    if (n == 4) {
      Drop(fx_skill_3skill);
      if (!fx_skill_4skill) SetGlow(fx_skill_4skill, "fx_skill_4", -2);
    }
  }
  eng::GameObject* r = Render();
  if (mBubbleData.key == keys::kBomb) {
    eng::Vec3 p = r->localPosition();
    r->SetLocalPosition({p.x, kBombLift, p.z});
  }
  if (mBubbleData.key == keys::kMagicElf) r->SetActive(false);
  eng::Tween::KillTweensOf(r, true);
  eng::Tween::PunchScale(r, {kChangePunch, kChangePunch, 0}, kChangePunchTime, 6, 0.5f);
}

std::function<std::string(const std::string&)> BubbleObj::randomChangingKey;
std::function<void(eng::Color)> BubbleObj::tintBackdrop;
bool BubbleObj::byaping = false;

std::function<eng::GameObject*(int)> BubbleObj::bucketObject;
std::function<void(int)> BubbleObj::bucketGainsCharge;

void BubbleObj::AddMofaball(int k) {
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
  eng::GameObject* bucket = (k >= 1 && k <= 4 && bucketObject) ? bucketObject(k) : nullptr;
  if (bucket) {
    burst->SetParent(bucket, true);
    fly->SetParent(bucket, true);
  }
  orb->SetSkin("skill" + std::to_string(k));
  fly->SetLocalScale(1);
  eng::Ref<eng::GameObject> flyRef = fly;
  eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), [](eng::Ref<eng::GameObject> glow, int k) -> eng::Routine {
    co_await eng::Wait(1);
    if (!glow) co_return;
    glow->SetActive(true);
    const eng::Vec3 p = glow->localPosition();
    // The curve first swings outwards, away from the bucket, then drops in from above.
    const eng::Vec3 swing = p + eng::Vec3{p.x < 0 ? -1.0f : 1.0f, -2, 0};
    eng::GameObject* g = glow.get();
    eng::Tween::LocalPath(g, {p, swing, {0, 0.8f, 0}}, 1, eng::PathType::CatmullRom, 20)
        .SetEase(eng::Ease::InSine)
        .OnComplete([glow, k] {
          if (bucketGainsCharge) bucketGainsCharge(k);
          if (!glow) return;
          if (auto* em = glow->GetComponent<eng::ParticleEmitter>()) em->Stop();
          if (eng::GameObject* trail = glow->FindChild("pt_xixi"))
            if (auto* em = trail->GetComponent<eng::ParticleEmitter>()) em->Stop();
          eng::Destroy(glow.get(), 2);
        });
  }(flyRef, k));
}

void BubbleObj::ChangeToRandom() {
  PlayEffect("fx_bianse", 1);
  isCheck = true;
  if (randomChangingKey) mBubbleData.key = randomChangingKey(mBubbleData.key);
  mType = Kinds().Type(mBubbleData.key);
  SyncCell();
  ShowPicture();
}

void BubbleObj::ReadyBubbleChange() {
  if (attr::IsShotKind(Kinds().Attributes(mBubbleData.key)) || !randomLauncherKey) return;
  mBubbleData.key = randomLauncherKey();
  mType = Kinds().Type(mBubbleData.key);
  SyncCell();
  ShowPicture();
}

void BubbleObj::fx_mofa_elf_selectFunc() {
  Drop(fx_mofa_elf_selectObj);
  fx_mofa_elf_selectObj = MakeEffect("fx_mofa_elf_select", gameObject(), {}, look::kEffectLayer, look::kFlashOrder);
  fx_mofa_elf_selectObj->SetLocalScale(0.64f);
}

void BubbleObj::DelG_fx_mofa_light() {
  if (!G_fx_mofa_light) return;
  Drop(G_fx_mofa_light);
  if (byaping && tintBackdrop) tintBackdrop(eng::Color(0.39215687f, 0.39215687f, 0.39215687f, 1));
}

void BubbleObj::ReturnYaping() {
  if (!byaping) return;
  byaping = false;
  if (tintBackdrop) tintBackdrop(eng::Color::White());
}

}  // namespace hexpop
