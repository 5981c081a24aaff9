#include "platform/ui/graphics.h"

#include <cmath>
#include <map>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_passes.h"
#include "platform/resources.h"
#include "platform/table.h"
#include "platform/ui/rect_transform.h"

namespace eng {

void UiDrawContext::DrawRect(TextureId tex, Rect r, Rect src, Color tint) const {
  if (r.w == 0 || r.h == 0) return;
  Quad q;
  q.corners[0] = ToScreen({r.x, r.y + r.h});
  q.corners[1] = ToScreen({r.x + r.w, r.y + r.h});
  q.corners[2] = ToScreen({r.x + r.w, r.y});
  q.corners[3] = ToScreen({r.x, r.y});
  q.src = src;
  q.tint = tint;
  device->DrawQuad(tex, q);
}

Borders NineSliceBorders(const std::string& picture) {
  static const std::map<std::string, Borders, std::less<>> cuts = [] {
    std::map<std::string, Borders, std::less<>> out;
    if (!Engine::Exists()) return out;
    auto text = Engine::Get().resources().TryLoadText("Img/ui/nineslice");
    if (!text) return out;
    try {
      TextTable t = TextTable::Parse("Img/ui/nineslice", *text);
      for (const std::string& row : t.rows())
        out[row] = {static_cast<float>(t.GetInt(row, "left")), static_cast<float>(t.GetInt(row, "bottom")),
                    static_cast<float>(t.GetInt(row, "right")), static_cast<float>(t.GetInt(row, "top"))};
    } catch (const TableError& e) {
      Log::Error(e.what());
    }
    return out;
  }();
  auto it = cuts.find(picture);
  return it == cuts.end() ? Borders{} : it->second;
}

TextureId Image::Texture(RenderDevice& device) {
  if (sprite.empty()) return 0;
  if (device_ != &device || loaded_path_ != sprite) {
    texture_ = device.LoadTexture(sprite);
    device_ = &device;
    if (loaded_path_ != sprite) cut_ = NineSliceBorders(sprite);
    loaded_path_ = sprite;
  }
  return texture_;
}

void Image::Draw(const UiDrawContext& ctx) {
  TextureId tex = Texture(*ctx.device);
  if (!sprite.empty() && tex == 0) return;  // the device has already named the missing picture
  TextureInfo info = tex ? ctx.device->Info(tex) : TextureInfo{};
  if (native_size_pending_ && tex) {
    native_size_pending_ = false;
    if (auto* rt = gameObject()->GetComponent<RectTransform>())
      rt->SetSize({info.width * uv.w / kArtScale, info.height * uv.h / kArtScale});
  }
  Color tint{color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a * ctx.alpha};
  if (tint.a <= 0) return;
  Rect r = ctx.rect;
  if (preserveAspect && tex && info.width > 0 && info.height > 0 && type != Type::Sliced) {
    float aspect = (info.width * uv.w) / (info.height * uv.h);
    if (r.w / r.h > aspect) {
      float w = r.h * aspect;
      r = {r.x + (r.w - w) / 2, r.y, w, r.h};
    } else {
      float h = r.w / aspect;
      r = {r.x, r.y + (r.h - h) / 2, r.w, h};
    }
  }
  switch (type) {
    case Type::Simple: ctx.DrawRect(tex, r, uv, tint); break;
    case Type::Sliced: {
      const Borders& cut = border.empty() ? cut_ : border;
      if (cut.empty() || !tex)
        ctx.DrawRect(tex, r, uv, tint);
      else
        DrawSliced(ctx, tex, info, tint, cut);
      break;
    }
    case Type::Filled: DrawFilled(ctx, tex, r, tint); break;
  }
}

void Image::DrawSliced(const UiDrawContext& ctx, TextureId tex, TextureInfo info, Color tint, const Borders& border) {
  Rect r = ctx.rect;
  // Borders keep their reference size; a rect too small for both borders squeezes them evenly.
  float l = border.left / kArtScale, rt = border.right / kArtScale;
  float b = border.bottom / kArtScale, t = border.top / kArtScale;
  if (l + rt > r.w && l + rt > 0) {
    float k = r.w / (l + rt);
    l *= k;
    rt *= k;
  }
  if (b + t > r.h && b + t > 0) {
    float k = r.h / (b + t);
    b *= k;
    t *= k;
  }
  float tw = std::max(1, info.width), th = std::max(1, info.height);
  float xs[4] = {r.x, r.x + l, r.x + r.w - rt, r.x + r.w};
  float ys[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};  // y up
  float us[4] = {uv.x, uv.x + border.left / tw, uv.x + uv.w - border.right / tw, uv.x + uv.w};
  float vs[4] = {uv.y + uv.h, uv.y + uv.h - border.bottom / th, uv.y + border.top / th, uv.y};  // v down
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      Rect src{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
      if (cell.w > 0 && cell.h > 0) ctx.DrawRect(tex, cell, src, tint);
    }
}

void Image::DrawFilled(const UiDrawContext& ctx, TextureId tex, Rect r, Color tint) {
  float a = Clamp01(fillAmount);
  if (a <= 0) return;
  if (fillMethod == FillMethod::Horizontal) {
    bool from_right = fillOrigin == FillOrigin::Right;
    Rect part{from_right ? r.x + r.w * (1 - a) : r.x, r.y, r.w * a, r.h};
    Rect src{from_right ? uv.x + uv.w * (1 - a) : uv.x, uv.y, uv.w * a, uv.h};
    ctx.DrawRect(tex, part, src, tint);
    return;
  }
  if (fillMethod == FillMethod::Vertical) {
    bool from_top = fillOrigin == FillOrigin::Top;
    Rect part{r.x, from_top ? r.y + r.h * (1 - a) : r.y, r.w, r.h * a};
    Rect src{uv.x, from_top ? uv.y : uv.y + uv.h * (1 - a), uv.w, uv.h * a};
    ctx.DrawRect(tex, part, src, tint);
    return;
  }
  // Radial: eight wedges from the centre, each between an edge middle and a corner, swept
  // clockwise (or not) from the middle of the origin edge.
  static const Vec2 ring[8] = {{0.5f, 1}, {1, 1}, {1, 0.5f}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0.5f}, {0, 1}};
  int start = fillOrigin == FillOrigin::Top      ? 0
              : fillOrigin == FillOrigin::Right  ? 2
              : fillOrigin == FillOrigin::Bottom ? 4
                                                 : 6;
  auto point = [&](int k) {
    int i = fillClockwise ? (start + k) % 8 : ((start - k) % 8 + 8) % 8;
    return ring[i];
  };
  auto local = [&](Vec2 n) { return Vec2{r.x + n.x * r.w, r.y + n.y * r.h}; };
  auto tex_uv = [&](Vec2 n) { return Vec2{uv.x + n.x * uv.w, uv.y + (1 - n.y) * uv.h}; };
  float segs = a * 8;
  Vec2 c{0.5f, 0.5f};
  for (int k = 0; k < 8 && k < segs; ++k) {
    Vec2 p0 = point(k), p1 = point(k + 1);
    float f = std::min(1.0f, segs - k);
    if (f < 1) {
      // Even angular steps in the square: tan from a middle, 1 - tan(rest) from a corner.
      bool from_mid = (fillClockwise ? (start + k) : (start - k + 8)) % 2 == 0;
      float t = from_mid ? std::tan(f * kPi / 4) : 1 - std::tan((1 - f) * kPi / 4);
      p1 = p0 + (p1 - p0) * t;
    }
    Quad q;
    Vec2 pts[4] = {c, p0, p1, p1};
    for (int i = 0; i < 4; ++i) {
      q.corners[i] = ctx.ToScreen(local(pts[i]));
      q.uv[i] = tex_uv(pts[i]);
    }
    q.hasUV = true;
    q.tint = tint;
    ctx.device->DrawQuad(tex, q);
  }
}

}  // namespace eng
