#pragma once
// The UI's frame work: laying out every canvas, its drawing pass (order 100) and the input hook
// that routes the pointer. A canvas installs both when it wakes, so game code only builds
// canvases and objects.
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/canvas.h"

namespace eng {

class Engine;
class Graphic;
class RenderDevice;

// One laid-out UI object, in drawing order.
struct UiNode {
  GameObject* go = nullptr;
  Canvas* canvas = nullptr;
  Graphic* graphic = nullptr;  // first enabled graphic, if any
  CanvasMapping mapping;
  Affine2 toCanvas;
  Rect rect;  // local rect
  float alpha = 1;
  bool raycast = false;  // a raycast target that the pointer can hit
  bool interactable = true;
  bool drawGraphic = true;   // false for a Mask that hides its own graphic
  std::optional<Rect> clip;  // screen px

  // The screen point inside this node's rect and clip.
  bool Contains(Vec2 screen_point) const;
};

class UiSystem {
 public:
  // Sets the engine's input hook and registers the drawing pass (once per process).
  static void EnsureInstalled(Engine& e);
  // Lays out every enabled root canvas for an output of this size and lists their objects.
  // output_scale > 0: the device shows its canvas at that many pixels per canvas px.
  static void Collect(Vec2 output, std::vector<UiNode>& out, float output_scale = 0);
  // The UI pass: every canvas onto the device.
  static void Draw(RenderDevice& device);
  // Output size the pointer is mapped with: the device last drawn to, else the engine's screen.
  static Vec2 OutputSize();
};

// The device the UI last drew to (textures of labels and images belong to it).
RenderDevice* UiCurrentDevice();
// The back end calls this before it destroys a device, so nothing frees textures into it.
void UiForgetDevice(RenderDevice* device);

// False when a CanvasGroup above (or on) obj switches interaction off.
bool UiInteractable(const GameObject* obj);

}  // namespace eng
