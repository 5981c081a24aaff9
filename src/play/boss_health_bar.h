#pragma once
// The boss's health on a boss level, a bar in the top bar's middle where the score bar is on
// other levels. The boss's hits come from the resolution (ShotSeams::bossHurt); at no health left
// the level is won.
#include "platform/object.h"
#include "play/play_screen_piece.h"

namespace eng {
class Image;
}  // namespace eng

namespace hexpop {

class BossHealthBar : public PlayScreenPiece<BossHealthBar, &PlayContext::bossHealthBar> {
 public:
  // Builds the bar, hidden, in `parent` (the top bar's middle).
  void Build(eng::GameObject* parent);
  // The level's start: the bar shows on a boss level; the player's very first boss has 10 health.
  void StartLevel();
  void Hurt(int damage);

  int health = 100;
  // The health the level started with: the bar is full at the start, also for the first boss.
  int startHealth = 100;
  eng::Ref<eng::GameObject> frame;
  eng::Ref<eng::Image> fill;

 private:
  void ShowHealth();
};

}  // namespace hexpop
