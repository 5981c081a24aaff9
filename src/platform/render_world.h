#pragma once
// The world pass: every active sprite, skeleton pose, particle emitter and dotted line of the
// loaded scenes (the active scene's roots first, then the kept ones), drawn through the main
// camera onto the canvas.
//
// Order: sorting layer, then sorting order, then hierarchy order (a depth-first walk, parents
// before children, siblings in order; on one object, components in the order they were added,
// a skeleton's pose after them). Clips (SpriteClip) cut everything on their object and below it,
// whatever its sorting. Without any camera the world is drawn as a default camera at the origin
// would show it.
#include <cstdint>

#include "platform/math.h"

namespace eng {

class Engine;
class RenderDevice;
class Camera;

// Registers DrawWorld as render pass 0; later calls do nothing.
void RegisterWorldPass();

struct WorldDrawStats {
  int quads = 0;    // quads sent to the device
  int culled = 0;   // visuals entirely off the canvas
  int missing = 0;  // visuals whose picture could not be loaded
};

// Fills the canvas with the camera's background colour and draws the world.
WorldDrawStats DrawWorld(Engine& e, RenderDevice& device);

// The camera's mapping of world units to canvas px (origin top-left, y down) on a canvas of
// width x height px: what DrawWorld uses for every corner.
Affine2 WorldToCanvas(const Camera* camera, int width, int height);

}  // namespace eng
