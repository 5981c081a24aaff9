#pragma once
// The creature inside a bubble, as the key's "belf" names it: a small elf in its glass, a big
// elf or the boss in its form, each on its own skeleton.
#include <string>

#include "board/bubble_kinds.h"
#include "platform/object.h"

namespace hexpop {

class CreatureBehaviour {
 public:
  // Shows creature c (not Creature::None) on the bubble and starts its animations. The small
  // elf's shake and wave take turns for as long as it is in its bubble. On a boss level "idle"
  // loops and the rest play once before it; on other levels every animation plays once and
  // "elf_shake" follows, again and again. The boss keeps to the boss level's rule wherever it
  // stands (a gallery board has no boss level), and on a boss level the big elf starts still.
  CreatureBehaviour(eng::GameObject* bubble, Creature c, bool onBossLevel);

  Creature kind() const { return kind_; }
  eng::GameObject* skeleton() const { return skeleton_.get(); }
  // The boss casts its spell ("skill"); any other creature does nothing.
  void PlayBossSkill();

 private:
  void Play(const std::string& animation);

  Creature kind_;
  bool onBossLevel_;
  eng::Ref<eng::GameObject> skeleton_;
};

}  // namespace hexpop
