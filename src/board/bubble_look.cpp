#include "board/bubble_look.h"

#include <set>

#include "platform/log.h"
#include "platform/particles.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "platform/tween.h"

namespace hexpop {

std::string BubblePicture(int img) {
  if (img >= 1 && img <= 55) return "Img/bubble/bubble_" + std::to_string(img);
  // The shot-change bubbles show the generator's badges rather than a round picture.
  if (img == look::kPlusThreePicture) return "Img/bubble_add3_3";
  if (img == look::kMinusThreePicture) return "Img/bubble_minus3_3";
  return {};
}

Glow GlowOfAttribute(int a) {
  switch (a) {
    case attr::kMirror: return {"fx_jingxian", 0};
    case attr::kDye: return {"fx_ganran_dye", 0};
    case attr::kFire: return {"fx_skill_fire", -3};
    case attr::kLightning: return {"fx_skill_zap", -5};
    case attr::kIce: return {"fx_skill_ice", -2};
    case attr::kWood: return {"fx_skill_wood", -4};
    case attr::kArrow: return {"fx_mfjz_obj", 0};
    case attr::kMagicElf: return {"fx_mfjl_obj", 0};
    case attr::kBomb: return {"fx_zd_obj", 0};
    case attr::kLaser: return {"fx_skill_jiguang", -3};
    default: return {};
  }
}

KindLook LookOfKey(std::string_view key, int i, const BubbleKinds& kinds) {
  KindLook l;
  const int img = kinds.Img(key);
  l.form = kinds.IsMultiCell(key);
  if (i != 0) return l;  // the ring cell of a multi-cell bubble: its centre shows it all
  l.creature = kinds.CreatureOf(key);
  if (key != keys::kNoPicture) l.picture = BubblePicture(img);
  if (l.form) l.sizePx = {look::kFormPx, look::kFormPx};
  // The badges are 3:2; they fit the cell's width so they stay off their neighbours.
  if (img == look::kPlusThreePicture || img == look::kMinusThreePicture) l.sizePx = {66, 44};
  const int a = kinds.Attributes(key);
  l.glow = GlowOfAttribute(a);
  if (a == attr::kSpider) l.kindObject = "fx_zhizhu";
  if (a == attr::kFill) l.kindObject = "fx_tianchong";
  return l;
}

CreatureLook LookOfCreature(Creature c) {
  switch (c) {
    // The small elf sits inside its glass; the big one fills the middle of its form.
    case Creature::SmallElf: return {"fx_elfin", "elfin", {0, 0, -10}, 0.82f, "elf_shake"};
    case Creature::BigElf: return {"fx_bigElf", "bigElf", {0, -0.2f, 0}, 1.35f, "elf_shake"};
    case Creature::Boss: return {"fx_BossHuangChong", "boss", {-0.071f, -0.491f, 0}, 1, "idle"};
    default: return {};
  }
}

OverlayLook LookOfOverlay(std::string_view k) {
  if (k == "S") return {"fx_cloud", "fx_cloud", ""};
  if (k == "L") return {"fx_lian", "fx_lian", ""};
  if (k == "Suo") return {"fx_suo", "fx_suo", ""};
  if (k == "YunDian") return {"fx_dost", "", "dots"};
  if (k == "Men" || k == "Men1") return {"SubMen", "", "door"};
  return {};
}

std::string EnergyGlowEffect(int k) {
  if (k == 1) return "DownBubble_energy_glow";
  if (k >= 2 && k <= 4) return "DownBubble_energy_glow_" + std::to_string(k);
  return {};
}

namespace {

// One motionless particle of one colour: a picture held in place, looping for the object's
// life or shown once (a spider's thread).
bool IsStill(const eng::ParticleEffect& fx) {
  return fx.count == 1 && fx.rate == 0 && fx.speedMax == 0 && fx.gravity == 0 && fx.colorStart == fx.colorEnd;
}

void MissingEffect(std::string_view name) {
  static std::set<std::string, std::less<>> told;
  if (told.count(name)) return;
  told.emplace(name);
  eng::Log::Error("bubble look: no effect \"" + std::string(name) + "\" in Fx/effects");
}

}  // namespace

eng::GameObject* MakeEffect(std::string_view effect, eng::GameObject* parent, eng::Vec3 local, std::string_view layer,
                            int order) {
  eng::GameObject* go = eng::GameObject::Create(std::string(effect), parent);
  go->SetLocalPosition(local);
  const eng::ParticleEffect* fx = eng::ParticleEffects::Find(effect);
  if (!fx) {
    MissingEffect(effect);
    return go;
  }
  if (IsStill(*fx)) {
    const float px = fx->sizeStart * 100;
    auto* s = go->AddComponent<eng::SpriteRenderer>(fx->texture, eng::Vec2{px, px});
    s->color = fx->colorStart;
    s->SetSortingLayer(layer);
    s->sortingOrder = order;
    if (fx->loop && fx->sizeStart > 0 && fx->sizeEnd != fx->sizeStart) {
      // The particle grows over its life and starts again; on a sprite a to-and-fro reads calmer.
      eng::Tween::Scale(go, fx->sizeEnd / fx->sizeStart, fx->lifetime / 2)
          .SetEase(eng::Ease::InOutSine)
          .SetLoops(-1, eng::LoopType::Yoyo);
    }
    return go;
  }
  auto* em = go->AddComponent<eng::ParticleEmitter>();
  em->SetEffect(*fx);
  em->SetSortingLayer(layer);
  em->sortingOrder = order;
  return go;
}

eng::SkeletonAnimation* MakeSkeleton(std::string name, std::string_view skeleton, eng::GameObject* parent,
                                     eng::Vec3 local, std::string_view layer, int order) {
  eng::GameObject* go = eng::GameObject::Create(std::move(name), parent);
  go->SetLocalPosition(local);
  // Poses sort with the sprite on their object; this one only carries the layer.
  auto* anchor = go->AddComponent<eng::SpriteRenderer>("", eng::Vec2{});
  anchor->color = eng::Color::Clear();
  anchor->SetSortingLayer(layer);
  anchor->sortingOrder = order;
  return go->AddComponent<eng::SkeletonAnimation>(std::string(skeleton));
}

eng::GameObject* PlayEffectAt(std::string_view effect, eng::GameObject* at, float seconds) {
  eng::GameObject* go = MakeEffect(effect, at->parent(), {}, look::kEffectLayer, look::kFlashOrder);
  const eng::Vec3 p = at->position();
  go->SetPosition({p.x, p.y, p.z - 3});
  eng::Destroy(go, seconds);
  return go;
}

void SetGlow(eng::Ref<eng::GameObject>& field, eng::GameObject* bubble, const Glow& glow) {
  DropObject(field);
  if (glow.effect.empty()) return;
  field = MakeEffect(glow.effect, bubble, {0, 0, glow.z}, look::kEffectLayer, look::kGlowOrder);
}

void DropObject(eng::Ref<eng::GameObject>& field) {
  if (field) eng::Destroy(field.get());
  field.reset();
}

eng::SkeletonAnimation* SkeletonOf(eng::GameObject* obj) {
  return obj ? obj->GetComponent<eng::SkeletonAnimation>() : nullptr;
}

}  // namespace hexpop
