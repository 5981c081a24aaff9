#include "board/creature_behaviour.h"

#include "board/bubble_look.h"
#include "platform/skeleton.h"

namespace hexpop {

CreatureBehaviour::CreatureBehaviour(eng::GameObject* bubble, Creature c, bool onBossLevel)
    : kind_(c), onBossLevel_(onBossLevel) {
  const CreatureLook cl = LookOfCreature(c);
  auto* sk = MakeSkeleton(cl.templateName, cl.skeleton, bubble, cl.local, look::kBubbleLayer, look::kCreatureOrder);
  eng::GameObject* obj = sk->gameObject();
  obj->SetLocalScale(cl.scale);
  skeleton_ = obj;
  if (c == Creature::SmallElf) {
    sk->OnComplete.Add([sk](const std::string& ended) {
      sk->SetAnimation(0, ended == "elf_shake" ? "elf_S1toS2" : "elf_shake", false);
    });
    sk->SetAnimation(0, cl.first, false);
    return;
  }
  const bool bossRule = onBossLevel || c == Creature::Boss;
  sk->OnComplete.Add([sk, bossRule](const std::string& ended) {
    if (bossRule) {
      if (ended != "idle") sk->SetAnimation(0, "idle", true);
    } else {
      sk->SetAnimation(0, "elf_shake", false);
    }
  });
  // The light rays shine over the bubbles around the boss, behind its shell.
  if (c == Creature::Boss)
    MakeEffect("snail_bglight", obj, {0.071f, 0.491f, 0}, look::kBubbleLayer, look::kFormBackOrder);
  Play(cl.first);
}

void CreatureBehaviour::PlayBossSkill() {
  if (kind_ == Creature::Boss) Play("skill");
}

void CreatureBehaviour::Play(const std::string& animation) {
  eng::SkeletonAnimation* sk = SkeletonOf(skeleton_.get());
  if (!sk || (onBossLevel_ && kind_ != Creature::Boss)) return;
  const bool bossRule = onBossLevel_ || kind_ == Creature::Boss;
  sk->SetAnimation(0, animation, bossRule && animation == "idle");
}

}  // namespace hexpop
