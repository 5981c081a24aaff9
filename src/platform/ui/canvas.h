#pragma once
// The UI canvas: a reference-sized drawing area (720×1280 unless changed) laid over the screen.
//
// Canvas space is in reference pixels with the origin at the canvas's bottom-left and y up, the
// way UI code positions things. Screen space is the render device's: pixels, origin top-left,
// y down. CanvasToScreen is the one mapping between the two; it is pure so that the window's
// letterbox and the UI can share it.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace eng {

enum class CanvasScaleMode {
  Fit,          // the whole reference area fits the output, centred, letterboxed
  MatchWidth,   // reference width fills the output width; the canvas grows or shrinks in height
  MatchHeight,  // reference height fills the output height; the canvas grows or shrinks in width
};

struct CanvasMapping {
  float scale = 1;       // screen px per canvas px
  Vec2 offset{};         // screen px of the canvas's top-left corner
  Vec2 size{720, 1280};  // canvas size in canvas px (the reference size in Fit mode)

  // Canvas point (y up) to screen point (y down), and back.
  constexpr Vec2 ToScreen(Vec2 c) const { return {offset.x + c.x * scale, offset.y + (size.y - c.y) * scale}; }
  constexpr Vec2 ToCanvas(Vec2 s) const { return {(s.x - offset.x) / scale, size.y - (s.y - offset.y) / scale}; }
  // The canvas's area on the screen.
  constexpr Rect ScreenRect() const { return {offset.x, offset.y, size.x * scale, size.y * scale}; }
};

// The canvas of `reference` size shown on an output of `output` pixels.
constexpr CanvasMapping CanvasToScreen(Vec2 reference, Vec2 output, CanvasScaleMode mode = CanvasScaleMode::Fit) {
  CanvasMapping m;
  if (reference.x <= 0 || reference.y <= 0 || output.x <= 0 || output.y <= 0) {
    m.size = reference;
    return m;
  }
  float sx = output.x / reference.x, sy = output.y / reference.y;
  switch (mode) {
    case CanvasScaleMode::Fit:
      m.scale = sx < sy ? sx : sy;
      m.size = reference;
      break;
    case CanvasScaleMode::MatchWidth:
      m.scale = sx;
      m.size = {reference.x, output.y / sx};
      break;
    case CanvasScaleMode::MatchHeight:
      m.scale = sy;
      m.size = {output.x / sy, reference.y};
      break;
  }
  m.offset = {(output.x - m.size.x * m.scale) / 2, (output.y - m.size.y * m.scale) / 2};
  return m;
}

// Input gives pointer positions with the origin at the bottom-left; the device's origin is top-left.
constexpr Vec2 PointerToScreen(Vec2 pointer, float output_height) { return {pointer.x, output_height - pointer.y}; }

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// A root of UI. Canvases draw in the UI pass by sortingOrder (ties: the order they were enabled);
// a canvas nested under another canvas's object is drawn as part of that one.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{720, 1280};
  CanvasScaleMode scaleMode = CanvasScaleMode::Fit;
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  ~Canvas() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Changing the reference at run time relays the whole canvas next time it is laid out.
  void SetReferenceResolution(Vec2 r) { referenceResolution = r; }
  CanvasMapping MappingFor(Vec2 output) const { return CanvasToScreen(referenceResolution, output, scaleMode); }
  // The mapping used by the latest layout (input or drawing); before any, the engine's screen.
  CanvasMapping mapping() const;
  void SetMapping(const CanvasMapping& m) {
    mapping_ = m;
    has_mapping_ = true;
  }
  // Pixels of the final output per canvas px: the mapping's scale times the device's own
  // upscaling of its canvas to the window. Texts are rasterised at this scale to stay crisp.
  float rasterScale() const { return raster_scale_ > 0 ? raster_scale_ : mapping().scale; }
  void SetRasterScale(float s) { raster_scale_ = s; }

  // Enabled root canvases in drawing order (bottom first).
  static std::vector<Canvas*> Roots();

 private:
  CanvasMapping mapping_{};
  bool has_mapping_ = false;
  float raster_scale_ = 0;
  uint64_t enable_seq_ = 0;
};

// Fades and switches off input for a whole subtree.
class CanvasGroup : public Component {
 public:
  CanvasGroup() { ++live_; }
  ~CanvasGroup() override { --live_; }
  // How many exist: with none, the UI walks needn't look for them on every object.
  static int liveCount() { return live_; }

  float alpha = 1;
  bool interactable = true;    // buttons, toggles, sliders and fields below ignore input when off
  bool blocksRaycasts = true;  // off: the subtree is invisible to the pointer
  bool ignoreParentGroups = false;

 private:
  static inline int live_ = 0;
};

}  // namespace eng
