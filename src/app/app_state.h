#pragma once
// What outlives a scene. A scene's pieces live in the scene (the map scene's context, the title
// screen, the stand-ins); what a run carries from one scene to the next, and no scene owns, is
// here, in one struct, with who writes and who reads each member. ResetAppState puts it, and the
// rest of the application frame's run-wide state (the scene and panel registries, the press lock,
// the level record, the hooks, the error queue), back to that of a new run, for a second run in
// one process (tests, benchmarks); the game itself never resets it.
#include <optional>

#include "app/scene_flow.h"

namespace hexpop {

struct RunState {
  // Start-up has finished: the tables are read and the profile is ready. The application's
  // start-up routine sets it; the title screen's start button does nothing until then.
  bool startedUp = false;
  // A title screen has been made in this run. The title screen sets it as it wakes; the
  // readiness poll counts the first scene's controller as a service that has not reported until
  // then.
  bool titleScreenCreated = false;
  // Where the run goes from the title screen, once decided. TitleScreen::Destination decides
  // on its first call and answers from here after: the decision writes the first-run marks, so
  // a second decision would send a first run to the map.
  std::optional<SceneKind> destination;
  // Presses counted toward the hidden redemption-code gesture; the title screen counts them and
  // starts again after the gesture.
  int redeemPresses = 0;
  // A map scene has opened in this run. The map sets it as it starts; the next map scene reads
  // it to choose its opening map (the first visit shows the profile's map).
  bool mapVisited = false;
  // The map (1..26) whose star rewards the star-reward panel shows. OpenMapRewards writes it just
  // before it opens the panel; the panel reads it whenever it draws its rows.
  int rewardMapShown = 1;
};

// The run's state.
RunState& CurrentRun();

void ResetAppState();

}  // namespace hexpop
