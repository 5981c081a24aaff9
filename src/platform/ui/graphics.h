#pragma once
// What the canvas draws: pictures (Image) and texts (Label, in label.h) share the Graphic base,
// which carries the colour, the raycast flag and the drawing entry point. Masks cut their
// children to their own rectangle.
#include <optional>
#include <string>

#include "platform/colorable.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render_device.h"
#include "platform/ui/canvas.h"

namespace eng {

// Everything a graphic needs to put itself on the screen this frame.
struct UiDrawContext {
  RenderDevice* device = nullptr;
  CanvasMapping mapping;
  Affine2 toCanvas;          // the graphic's local space to canvas space
  Rect rect;                 // the graphic's local rect
  float rasterScale = 1;     // output px per canvas px (see Canvas::rasterScale)
  float alpha = 1;           // product of the canvas groups above
  std::optional<Rect> clip;  // screen px

  Vec2 ToScreen(Vec2 local) const { return mapping.ToScreen(toCanvas.Apply(local)); }
  // A textured quad over a local rectangle (y up) with the texture rectangle src (v down).
  void DrawRect(TextureId tex, Rect local, Rect src, Color tint) const;
};

class Graphic : public Component, public Colorable {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // Multiplied into the colour when drawing; buttons show their pressed and disabled looks
  // with it, so the colour game code set (and tweens) stays its own.
  Color stateTint = Color::White();

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  virtual void Draw(const UiDrawContext& ctx) = 0;
};

// Nine-slice borders of a picture, in texture pixels.
struct Borders {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
  constexpr bool operator==(const Borders&) const = default;
};

// The borders the asset generator cut a picture's nine slices at ("Img/ui/nineslice"); empty
// for a picture it lists none for.
Borders NineSliceBorders(const std::string& picture);

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  enum class FillOrigin {
    Left,
    Right,
    Bottom,
    Top
  };  // Horizontal: Left/Right; Vertical: Bottom/Top; Radial: start edge

  std::string sprite;   // picture path "Img/..."; empty draws a flat colour
  Rect uv{0, 0, 1, 1};  // part of the picture (sprite sheet frames), v down
  Borders border;       // nine-slice borders (texture px); empty: the generator's for the picture
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;

  void SetSprite(std::string path) { sprite = std::move(path); }
  // Sizes the rect to the picture's own size (texture px / art scale) once it is loaded.
  void SetNativeSize() { native_size_pending_ = true; }

  void Draw(const UiDrawContext& ctx) override;
  // The picture's texture on this device (0: flat colour or missing picture).
  TextureId Texture(RenderDevice& device);

 private:
  void DrawSliced(const UiDrawContext& ctx, TextureId tex, TextureInfo info, Color tint, const Borders& border);
  void DrawFilled(const UiDrawContext& ctx, TextureId tex, Rect r, Color tint);
  TextureId texture_ = 0;
  const RenderDevice* device_ = nullptr;
  std::string loaded_path_;
  Borders cut_;  // the generator's borders for loaded_path_
  bool native_size_pending_ = false;
};

// Children are drawn (and hit) only inside this object's rectangle. With Mask the object's own
// graphic still draws unless showMaskGraphic is off; a rotated mask clips to its bounding box.
class RectMask : public Component {};
class Mask : public Component {
 public:
  bool showMaskGraphic = true;
};

}  // namespace eng
