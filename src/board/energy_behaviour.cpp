#include "board/energy_behaviour.h"

#include <algorithm>
#include <string>

#include "board/bubble.h"
#include "board/bubble_look.h"
#include "platform/particles.h"
#include "platform/routine.h"
#include "platform/skeleton.h"
#include "platform/tween.h"

namespace hexpop {

void EnergyBehaviour::Show() {
  DropObject(glow);
  const std::string effect = EnergyGlowEffect(booster);
  if (effect.empty()) return;
  eng::GameObject* o = MakeEffect(effect, bubble_.gameObject(), {0, 0, -1}, look::kEffectLayer, look::kEnergyOrder);
  glow = o;
  // The booster's orb sits on the lower right of the bubble like a badge.
  auto* sk = MakeSkeleton("fx_energy", "energy", o, {0.2f, -0.2f, 0}, look::kEffectLayer, look::kEnergyOrder + 1);
  sk->gameObject()->SetLocalScale(0.42f);
  sk->SetSkin("skill" + std::to_string(booster));
  sk->SetAnimation(0, "static", true);
}

void EnergyBehaviour::SendToBucket(int k) {
  eng::GameObject* self = bubble_.gameObject();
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
  eng::Ref<BoardContext> ctx = bubble_.context();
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

}  // namespace hexpop
