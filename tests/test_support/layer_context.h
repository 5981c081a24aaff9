#pragma once
// A game scene root for a test of one layer: the context that layer reads, the layer's own
// seams connected as the game connects them, and the seams into the layers above answered by
// nothing, on purpose, so that a call the test did not expect is not an error. What the shipped
// game connects is the wiring test's business (tests/main/game_wiring_test.cpp).
#include "platform/object.h"
#include "shot/shot_context.h"
#include "shot/shot_wiring.h"

namespace hexpop::test {

// The shot layer alone on `root`: its board seams answered by the shot layer, the play layer's
// seams by nothing, except that the tutorial lets every shot go.
inline ShotContext& ShotLayerAlone(eng::GameObject* root) {
  auto* ctx = root->AddComponent<ShotContext>();
  ConnectToShotLayer(*ctx);
  ctx->shotSeams.tutorialAllowsShot = [] { return true; };
  for (eng::SeamSet* set : ctx->SeamSets()) set->ConnectRestToNothing();
  return *ctx;
}

}  // namespace hexpop::test
