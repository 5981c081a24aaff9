#pragma once
// Puts the launcher, the shot control, the aim guide and the board scroll into a game scene.
#include "platform/object.h"

namespace hexpop {

class AimGuide;
class ShotContext;

// Call once while building the game scene, with the scene's root object (the one that holds,
// or will hold, the Board). It adds, where they are missing:
// - the main camera ("Main Camera", orthographic half-height 6.4, at the rest height 0.64);
// - the launcher area "moveObj" as a child of the camera (so it stays at the bottom of the view
//   while the camera follows the board), holding the launcher container "-ReadyBubble" (moved
//   there when the board containers already exist) with the slot markers "ready1".."ready3",
//   the launcher picture and the swap button (both with a collider and a SwapButton: a
//   tap on either swaps the launcher bubbles);
// - the "movepos" marker, the board scroll (BoardScroll) and the launcher (Launcher) on the
//   root (each new launcher bubble gets its Shot through the board seam attachShot);
// - the aim guide (AimGuide) under "LineParent" when the scene has one, else under the root,
//   with its 30 dots and its landing marker.
// Nothing here waits for the board: the launcher's opening starts once Board has built
// the board (buildSettled). Returns the guide.
AimGuide* AddShotAndLauncher(eng::GameObject* gameRoot, ShotContext& ctx);

// Scripted aiming for screenshots, the bot and tests, through the engine's one pointer: the
// screen point at `degrees` (0 right, 90 straight up) from the front launcher bubble, kept on
// the screen and below its top 5 %. HoldAim presses (or moves) the pointer there, so the guide
// draws that aim; ReleaseAim lifts it there, which fires. False while there is no launcher
// bubble or camera yet.
// `reach` is how far from the launcher, in pixels, the pointer goes.
bool HoldAim(float degrees, float reach = 300);
bool ReleaseAim(float degrees, float reach = 300);

// Where the slot markers sit in the launcher container, and the launcher area's rest place
// under the camera.
inline constexpr eng::Vec3 kReadySlot1{0, -4.3f, 0}, kReadySlot2{-1.45f, -4.85f, 0}, kReadySlot3{-2.3f, -5.05f, 0};
inline constexpr eng::Vec3 kSwapButton{-0.8f, -4.6f, 0};

}  // namespace hexpop
