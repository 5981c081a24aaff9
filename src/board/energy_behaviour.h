#pragma once
// An energy bubble (a "down" entry): it carries the charge of booster 1..4, shown as a glow
// with the booster's orb as a badge, and releases it when it pops.
#include "platform/object.h"

namespace hexpop {

class Bubble;

class EnergyBehaviour {
 public:
  EnergyBehaviour(Bubble& bubble, int booster) : booster(booster), bubble_(bubble) {}
  // Shows the glow and the orb afresh.
  void Show();
  // The charge flies to bucket k: a burst where the bubble was, then after a second a glow
  // flies a curve into the bucket, which gains the charge on arrival. Runs on the
  // application's routine runner, so it outlives the bubble.
  void SendToBucket(int k);

  int booster;
  eng::Ref<eng::GameObject> glow;

 private:
  Bubble& bubble_;
};

}  // namespace hexpop
