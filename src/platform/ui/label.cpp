#include "platform/ui/label.h"

#include <cmath>

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace eng {

Label::~Label() { ReleaseTexture(); }
void Label::OnDestroy() { ReleaseTexture(); }

void Label::ReleaseTexture() {
  if (texture_ && device_ && device_ == UiCurrentDevice()) device_->DestroyTexture(texture_);
  texture_ = 0;
  device_ = nullptr;
}

float Label::CanvasScale() const {
  if (auto* rt = gameObject()->GetComponent<RectTransform>())
    if (Canvas* c = rt->canvas()) return c->rasterScale();
  return 1;
}

Label::Key Label::MakeKey(float scale, Vec2 rect) const {
  Key k{text,
        font,
        fontSize,
        minFontSize,
        lineSpacing,
        scale,
        rect,
        static_cast<int>(alignment),
        bold,
        wrap,
        bestFit,
        richText,
        gradient ? Color{} : color.WithAlpha(1),
        outline,
        outline ? outlineColor : Color{},
        outline ? outlineSize : Vec2{},
        shadow,
        shadow ? shadowColor : Color{},
        shadow ? shadowOffset : Vec2{},
        gradient,
        gradient ? gradientTop : Color{},
        gradient ? gradientBottom : Color{},
        Fonts::generation()};
  // The bitmap depends on the rect only through wrapping and best fit; the alignment inside
  // the rect is applied when drawing, so resizing an unwrapped label is free.
  if (!wrap && !bestFit) k.rect = {};
  return k;
}

Vec2 Label::PreferredSize() {
  float scale = CanvasScale();
  PrefKey pk{text, font, fontSize, scale, lineSpacing, bold, richText, Fonts::generation()};
  if (!has_pref_ || !(pk == pref_key_)) {
    TextLayoutParams p;
    p.font = font;
    p.px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    p.bold = bold;
    p.lineSpacing = lineSpacing;
    p.runScale = scale;
    TextLayout l = LayoutText(ParseRichText(text, richText), p);
    pref_ = {std::ceil(l.width) / scale, std::ceil(l.height) / scale};
    pref_key_ = pk;
    has_pref_ = true;
  }
  return pref_;
}

bool Label::Refresh(float scale, Vec2 rect) {
  if (scale <= 0) scale = 1;
  Key k = MakeKey(scale, rect);
  if (built_ && k == key_) return false;
  key_ = k;
  built_ = true;
  scale_ = scale;
  std::vector<TextRun> runs = ParseRichText(text, richText);
  TextLayoutParams p;
  p.font = font;
  p.px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  p.bold = bold;
  p.lineSpacing = lineSpacing;
  p.runScale = scale;
  p.maxWidth = wrap ? std::max(1.0f, rect.x * scale) : 0;
  if (bestFit) {
    int min_px = std::max(1, static_cast<int>(std::lround(minFontSize * scale)));
    layout_ = LayoutBestFit(runs, p, min_px, rect.x * scale, rect.y * scale);
  } else {
    layout_ = LayoutText(runs, p);
  }
  shown_size_ = static_cast<float>(layout_.fontPx) / scale;
  TextEffects fx;
  fx.color = color.WithAlpha(1);
  fx.gradient = gradient;
  fx.gradientTop = gradientTop;
  fx.gradientBottom = gradientBottom;
  if (outline) {
    fx.outlineColor = outlineColor;
    fx.outline = outlineSize * scale;
  }
  if (shadow) {
    fx.shadowColor = shadowColor;
    fx.shadow = {shadowOffset.x * scale, -shadowOffset.y * scale};
  }
  bitmap_ = RasterizeText(layout_, alignment, layout_.width, fx);
  bitmap_dirty_ = true;
  ++builds_;
  return true;
}

void Label::Draw(const UiDrawContext& ctx) {
  Vec2 size{ctx.rect.w, ctx.rect.h};
  Refresh(ctx.rasterScale, size);
  if (bitmap_.width == 0) return;
  RenderDevice& dev = *ctx.device;
  if (device_ != &dev) {
    texture_ = 0;
    device_ = &dev;
  }
  if (bitmap_dirty_ || !texture_) {
    if (texture_ && (tex_w_ != bitmap_.width || tex_h_ != bitmap_.height)) {
      dev.DestroyTexture(texture_);
      texture_ = 0;
    }
    if (texture_)
      dev.UpdateTexture(texture_, bitmap_.pixels.data());
    else
      texture_ = dev.CreateTexture(bitmap_.width, bitmap_.height, bitmap_.pixels.data());
    tex_w_ = bitmap_.width;
    tex_h_ = bitmap_.height;
    bitmap_dirty_ = false;
    ++uploads_;
  }
  float alpha = (gradient ? 1.0f : color.a) * stateTint.a * ctx.alpha;
  if (alpha <= 0) return;
  // Place the block in the rect by the alignment; the bitmap's margin (outline, shadow) hangs
  // outside the block.
  const Rect& r = ctx.rect;
  float s = scale_;
  float rw = r.w * s, rh = r.h * s;
  int a = static_cast<int>(alignment);
  float kx = (a % 3) * 0.5f, ky = (a / 3) * 0.5f;  // 0 left/top .. 1 right/bottom
  float block_left = (rw - layout_.width) * kx - bitmap_.origin.x;
  float block_top = (rh - layout_.height) * ky - bitmap_.origin.y;
  block_left = std::round(block_left);
  block_top = std::round(block_top);
  Rect local{r.x + block_left / s, r.y + r.h - (block_top + bitmap_.height) / s, bitmap_.width / s, bitmap_.height / s};
  ctx.DrawRect(texture_, local, {0, 0, 1, 1}, Color(stateTint.r, stateTint.g, stateTint.b, alpha));
}

}  // namespace eng
