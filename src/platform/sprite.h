#pragma once
// Pictures in the world: sprites, the clip that cuts everything below it, and fills.
// The world pass (render_world.h) walks the scene and draws them through the render device.
// A skeleton's pose (skeleton.h) is drawn there too, sorted by the SpriteRenderer on the same
// object when it has one (just above that sprite), else on the Default layer at order 0.
//
// Picture paths are resource paths without extension: "Img/bubble/red" is the file
// "<assets root>/Img/bubble/red.png". A frame of a sprite sheet is "Img/fx/spark_4x2#5": the
// sheet's own name ends in _<columns>x<rows>, and frames count from 0, left to right, then
// top to bottom. Sizes: a texture pixel is 1/kArtScale reference pixel, 100 reference pixels
// are one world unit.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colorable.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render_device.h"

namespace eng {

// Named sorting layers; a lower order draws first. Built in: Background, Default, Board,
// Bubble, Effect, Front, UI, in that order.
class SortingLayers {
 public:
  // Adds a layer or moves an existing one.
  static void Register(std::string_view name, int order);
  static bool Has(std::string_view name);
  // An unknown name draws as Default; the first use of each unknown name logs a warning.
  static int Order(std::string_view name);
  // Bumped by Register, so cached orders know when to look again.
  static uint32_t generation();
};

// A sorting layer chosen by name, with its order cached.
class SortingLayerRef {
 public:
  explicit SortingLayerRef(std::string_view name = "Default") { Set(name); }
  void Set(std::string_view name);
  const std::string& name() const { return name_; }
  int order() const;

 private:
  std::string name_;
  mutable int order_ = 0;
  mutable uint32_t generation_ = 0;
};

// A picture path resolved to a texture of one device and kept, so drawing a frame looks up no
// strings (the path is looked up again only when it or the device changes).
class PictureRef {
 public:
  PictureRef() = default;
  explicit PictureRef(std::string_view path) { Set(path); }
  void Set(std::string_view path);
  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }

  struct Resolved {
    TextureId texture = 0;  // 0: no picture, or a missing one
    bool missing = false;   // a path was given but the device has no such picture
    Rect src{0, 0, 1, 1};   // the frame in normalised texture coordinates
    Vec2 framePixels{};     // the frame's size in texture pixels
  };
  const Resolved& Resolve(RenderDevice& device);

 private:
  std::string path_;
  std::string base_;  // path_ without the frame suffix
  int frame_ = -1;
  int columns_ = 1, rows_ = 1;
  uint64_t device_ = 0;
  Resolved resolved_;
};

// The components the world pass picks up as it walks the scene, told apart without a cast each.
class WorldVisual : public Component {
 public:
  enum class Kind { Sprite, Clip, Fill, Particles, Dots };
  Kind visualKind() const { return kind_; }

 protected:
  explicit WorldVisual(Kind k) : kind_(k) {}

 private:
  Kind kind_;
};

class SpriteRenderer : public WorldVisual, public Colorable {
 public:
  SpriteRenderer() : WorldVisual(Kind::Sprite) {}
  // size_ref_px: the size to draw at in reference pixels (zero: the picture's own size).
  explicit SpriteRenderer(std::string_view picture, Vec2 size_ref_px = {});

  const std::string& picture() const { return picture_.path(); }
  // An empty path draws a solid rectangle of drawSize in the sprite's colour.
  void SetPicture(std::string_view path) { picture_.Set(path); }
  void SetPicture(std::string_view path, Vec2 size_ref_px) {
    picture_.Set(path);
    drawSize = size_ref_px;
  }

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }

  void SetSortingLayer(std::string_view name) { layer_.Set(name); }
  const std::string& sortingLayerName() const { return layer_.name(); }
  int sortingLayerOrder() const { return layer_.order(); }

  // The size drawn in world units: drawSize when set, else the picture's size as last drawn
  // (zero before the first frame that drew it).
  Vec2 worldSize() const;

  Color color = Color::White();
  bool flipX = false, flipY = false;
  Vec2 drawSize{};         // reference px; zero: the picture's own size
  Vec2 pivot{0.5f, 0.5f};  // point of the picture on the object's origin, 0..1 from bottom-left
  int sortingOrder = 0;

  PictureRef& pictureRef() { return picture_; }
  // Set by the world pass: the picture's own size in world units.
  void NoteNaturalSize(Vec2 s) { natural_ = s; }

 private:
  PictureRef picture_;
  SortingLayerRef layer_{"Default"};
  Vec2 natural_{};
};

// Cuts every sprite and particle on this object and below it to a rectangle of the object's
// local space (nested clips intersect). The cut is made on the screen, so an object turned by
// other than a quarter turn cuts to its rectangle's bounding box.
class SpriteClip : public WorldVisual {
 public:
  SpriteClip() : WorldVisual(Kind::Clip) {}
  explicit SpriteClip(Rect local) : WorldVisual(Kind::Clip), rect(local) {}
  Rect rect{-0.5f, -0.5f, 1, 1};
};

enum class FillMethod { Horizontal, Vertical, Radial };
// Where the filled part starts. Horizontal fills take Left or Right (anything else is Left),
// vertical ones Bottom or Top (anything else is Bottom); a radial fill starts at the edge
// pointing this way from the centre and sweeps clockwise or not.
enum class FillOrigin { Left, Right, Bottom, Top };

// Shows only part of the sprite on the same object: a bar filling up or a pie.
class SpriteFill : public WorldVisual {
 public:
  SpriteFill() : WorldVisual(Kind::Fill) {}
  SpriteFill(FillMethod m, FillOrigin o, float fill_amount = 1)
      : WorldVisual(Kind::Fill), method(m), origin(o), amount(fill_amount) {}
  FillMethod method = FillMethod::Horizontal;
  FillOrigin origin = FillOrigin::Left;
  float amount = 1;  // 0..1
  bool clockwise = true;
};

// A row of dots along a polyline (the aim guide): one dot picture every `spacing` world units,
// starting `phase` units along, at most maxDots. Points are in world units; the game moves them
// every frame as the aim changes.
class DottedLine : public WorldVisual, public Colorable {
 public:
  DottedLine() : WorldVisual(Kind::Dots) {}
  explicit DottedLine(std::string_view dot_picture, Vec2 dot_size_ref_px = {}) : DottedLine() {
    dot_.Set(dot_picture);
    dotSize = dot_size_ref_px;
  }

  void SetDotPicture(std::string_view path) { dot_.Set(path); }
  const std::string& dotPicture() const { return dot_.path(); }
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  void SetSortingLayer(std::string_view name) { layer_.Set(name); }
  const std::string& sortingLayerName() const { return layer_.name(); }
  int sortingLayerOrder() const { return layer_.order(); }

  // The dot centres along the current points, in world units.
  std::vector<Vec2> DotPositions() const;

  std::vector<Vec2> points;
  float spacing = 0.3f;
  float phase = 0;
  int maxDots = 30;
  Vec2 dotSize{};  // reference px; zero: the picture's own size
  Color color = Color::White();
  // The far end of the line fades: the last dot is drawn at color.a * endAlpha.
  float endAlpha = 1;
  int sortingOrder = 0;
  PictureRef& pictureRef() { return dot_; }

 private:
  PictureRef dot_;
  SortingLayerRef layer_{"Effect"};
};

}  // namespace eng
