#pragma once
// A text in a rectangle: font style, size, colour, alignment, wrapping, best fit, line spacing,
// outline, shadow, vertical gradient and rich-text tags. The label keeps its laid-out bitmap and
// texture and builds them again only when something that shows changes (text, style, rect size,
// the canvas scale or the language's fonts), so an unchanged label costs a comparison a frame.
#include <string>

#include "platform/ui/graphics.h"
#include "platform/ui/text.h"

namespace eng {

class Label : public Graphic {
 public:
  std::string text;
  std::string font = "Default";  // style name, with or without "Font/"
  float fontSize = 32;           // reference px
  bool bold = false;
  TextAlign alignment = TextAlign::MiddleCenter;
  bool wrap = true;      // break lines at the rect's width
  bool bestFit = false;  // shrink (down to minFontSize) until the text fits the rect
  float minFontSize = 10;
  float lineSpacing = 1;
  bool richText = true;
  // Resize the rect to the text's own width and height (no wrapping).
  bool fitToContent = false;

  bool outline = false;
  Color outlineColor = Color::Black();
  Vec2 outlineSize{2, 2};  // reach in reference px (x, y)
  bool shadow = false;
  Color shadowColor = Color(0, 0, 0, 0.5f);
  Vec2 shadowOffset{2, -2};  // reference px, y up
  bool gradient = false;     // replaces the colour (and every tag's) top to bottom
  Color gradientTop = Color::White(), gradientBottom = Color::Black();

  Label() { raycastTarget = false; }
  ~Label() override;
  void OnDestroy() override;

  void SetText(std::string t) { text = std::move(t); }
  void SetOutline(Color c, float width) {
    outline = true;
    outlineColor = c;
    outlineSize = {width, width};
  }
  void SetShadow(Color c, Vec2 offset) {
    shadow = true;
    shadowColor = c;
    shadowOffset = offset;
  }
  void SetGradient(Color top, Color bottom) {
    gradient = true;
    gradientTop = top;
    gradientBottom = bottom;
  }

  // The text's unwrapped size in reference px at the canvas's current raster scale.
  Vec2 PreferredSize();
  // Lays the text out and rasterises it when something changed since the last build; true when
  // it did. scale: raster px per reference px.
  bool Refresh(float scale, Vec2 rect_size);
  void Draw(const UiDrawContext& ctx) override;

  // After Refresh: the layout (raster px), the font size used (reference px, after best fit).
  const TextLayout& layout() const { return layout_; }
  float shownFontSize() const { return shown_size_; }
  const TextBitmap& bitmap() const { return bitmap_; }
  int buildCount() const { return builds_; }
  int textureUploads() const { return uploads_; }

 private:
  struct Key {
    std::string text, font;
    float fontSize, minFontSize, lineSpacing, scale;
    Vec2 rect;
    int alignment;
    bool bold, wrap, bestFit, richText;
    Color color;
    bool outline;
    Color outlineColor;
    Vec2 outlineSize;
    bool shadow;
    Color shadowColor;
    Vec2 shadowOffset;
    bool gradient;
    Color gradientTop, gradientBottom;
    uint32_t fonts;
    bool operator==(const Key&) const = default;
  };
  Key MakeKey(float scale, Vec2 rect) const;
  float CanvasScale() const;
  void ReleaseTexture();

  Key key_{};
  bool built_ = false;
  TextLayout layout_;
  TextBitmap bitmap_;
  float shown_size_ = 0;
  float scale_ = 1;
  int builds_ = 0, uploads_ = 0;
  bool bitmap_dirty_ = false;
  TextureId texture_ = 0;
  int tex_w_ = 0, tex_h_ = 0;
  RenderDevice* device_ = nullptr;
  struct PrefKey {
    std::string text, font;
    float size, scale, lineSpacing;
    bool bold, rich;
    uint32_t fonts;
    bool operator==(const PrefKey&) const = default;
  };
  PrefKey pref_key_{};
  Vec2 pref_{};
  bool has_pref_ = false;
};

}  // namespace eng
