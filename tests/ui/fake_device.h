#pragma once
// A render device for tests: keeps textures as pixel buffers, records every quad and clip, and
// paints axis-aligned quads into its own output buffer (nearest texel, straight alpha over), so
// tests can look at what the UI pass drew without a window.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/render_device.h"

namespace test {

inline uint32_t PackColor(eng::Color c) {
  auto q = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return (q(c.r) << 24) | (q(c.g) << 16) | (q(c.b) << 8) | q(c.a);
}
inline eng::Color UnpackColor(uint32_t p) {
  return {((p >> 24) & 255) / 255.0f, ((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f};
}

class FakeDevice : public eng::RenderDevice {
 public:
  struct Tex {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
  };
  struct Drawn {
    eng::TextureId tex;
    eng::Quad quad;
    std::optional<eng::Rect> clip;
  };

  // output_scale: how much larger the window showing this canvas is (only reported).
  FakeDevice(int w, int h, float output_scale = 1)
      : w_(w), h_(h), out_scale_(output_scale), out_(static_cast<size_t>(w * h), 0) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  int outputWidth() const override { return static_cast<int>(static_cast<float>(w_) * out_scale_); }
  int outputHeight() const override { return static_cast<int>(static_cast<float>(h_) * out_scale_); }

  eng::TextureId LoadTexture(const std::string& path) override {
    auto it = by_path_.find(path);
    if (it != by_path_.end()) return it->second;
    if (path.find("missing") != std::string::npos) return 0;
    // A 64×32 picture, white, so tints show as they are.
    std::vector<uint32_t> px(64 * 32, 0xFFFFFFFFu);
    eng::TextureId t = CreateTexture(64, 32, px.data());
    by_path_[path] = t;
    return t;
  }
  eng::TextureId CreateTexture(int w, int h, const uint32_t* rgba) override {
    ++creates;
    eng::TextureId id = next_++;
    textures[id] = {w, h, std::vector<uint32_t>(rgba, rgba + static_cast<size_t>(w * h))};
    return id;
  }
  void UpdateTexture(eng::TextureId t, const uint32_t* rgba) override {
    ++updates;
    auto& x = textures.at(t);
    x.px.assign(rgba, rgba + static_cast<size_t>(x.w * x.h));
  }
  void DestroyTexture(eng::TextureId t) override {
    ++destroys;
    textures.erase(t);
  }
  eng::TextureInfo Info(eng::TextureId t) const override {
    auto it = textures.find(t);
    return it == textures.end() ? eng::TextureInfo{} : eng::TextureInfo{it->second.w, it->second.h};
  }
  void Clear(eng::Color c) override {
    std::fill(out_.begin(), out_.end(), PackColor(c));
    drawn.clear();
  }
  void SetClip(std::optional<eng::Rect> c) override { clip_ = c; }
  void FillRect(eng::Rect r, eng::Color c) override {
    eng::Quad q;
    q.corners[0] = {r.x, r.y};
    q.corners[1] = {r.x + r.w, r.y};
    q.corners[2] = {r.x + r.w, r.y + r.h};
    q.corners[3] = {r.x, r.y + r.h};
    q.tint = c;
    DrawQuad(0, q);
  }
  void DrawQuad(eng::TextureId t, const eng::Quad& q) override {
    drawn.push_back({t, q, clip_});
    Paint(t, q);
  }
  std::vector<uint32_t> ReadPixels() override { return out_; }

  eng::Color Pixel(int x, int y) const { return UnpackColor(out_[static_cast<size_t>(y * w_ + x)]); }

  std::map<eng::TextureId, Tex> textures;
  std::vector<Drawn> drawn;
  int creates = 0, updates = 0, destroys = 0;

 private:
  // Axis-aligned quads only (what the UI draws unrotated); others are just recorded.
  void Paint(eng::TextureId t, const eng::Quad& q) {
    if (q.hasUV) return;
    float x0 = std::min(q.corners[0].x, q.corners[2].x), x1 = std::max(q.corners[0].x, q.corners[2].x);
    float y0 = std::min(q.corners[0].y, q.corners[2].y), y1 = std::max(q.corners[0].y, q.corners[2].y);
    if (std::fabs(q.corners[0].y - q.corners[1].y) > 0.01f) return;
    const Tex* tex = nullptr;
    if (t) {
      auto it = textures.find(t);
      if (it == textures.end()) return;
      tex = &it->second;
    }
    for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min(h_, static_cast<int>(std::ceil(y1))); ++y)
      for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min(w_, static_cast<int>(std::ceil(x1)));
           ++x) {
        float cx = x + 0.5f, cy = y + 0.5f;
        if (cx < x0 || cx >= x1 || cy < y0 || cy >= y1) continue;
        if (clip_ && !clip_->Contains({cx, cy})) continue;
        eng::Color c = q.tint;
        if (tex) {
          float u = q.src.x + (cx - x0) / (x1 - x0) * q.src.w, v = q.src.y + (cy - y0) / (y1 - y0) * q.src.h;
          int tx = std::clamp(static_cast<int>(u * tex->w), 0, tex->w - 1),
              ty = std::clamp(static_cast<int>(v * tex->h), 0, tex->h - 1);
          eng::Color s = UnpackColor(tex->px[static_cast<size_t>(ty * tex->w + tx)]);
          c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
        }
        eng::Color d = UnpackColor(out_[static_cast<size_t>(y * w_ + x)]);
        float a = c.a + d.a * (1 - c.a);
        eng::Color o =
            a > 0 ? eng::Color{(c.r * c.a + d.r * d.a * (1 - c.a)) / a, (c.g * c.a + d.g * d.a * (1 - c.a)) / a,
                               (c.b * c.a + d.b * d.a * (1 - c.a)) / a, a}
                  : eng::Color::Clear();
        out_[static_cast<size_t>(y * w_ + x)] = PackColor(o);
      }
  }

  int w_, h_;
  float out_scale_;
  std::vector<uint32_t> out_;
  std::optional<eng::Rect> clip_;
  std::map<std::string, eng::TextureId> by_path_;
  eng::TextureId next_ = 1;
};

}  // namespace test
