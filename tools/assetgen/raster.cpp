#include "raster.h"

#include <zlib.h>

#include <cstring>

// stb's own deflate is slow on the large backgrounds; zlib at a low level keeps the whole
// generation within a few seconds while the files stay reasonably small.
static unsigned char* AgZlibCompress(unsigned char* data, int len, int* outLen, int /*quality*/) {
  uLongf cap = compressBound(uLong(len));
  auto* out = static_cast<unsigned char*>(std::malloc(cap));
  if (!out) return nullptr;
  if (compress2(out, &cap, data, uLong(len), 1) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLen = int(cap);
  return out;
}
#define STBIW_ZLIB_COMPRESS AgZlibCompress
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ag {

// --- polygons ---------------------------------------------------------------------------------

float Polygon::operator()(V2 p) const {
  const size_t n = v.size();
  if (n < 3) return 1e9f;
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    V2 e = v[j] - v[i], w = p - v[i];
    V2 b = w - e * Clamp01(Dot(w, e) / std::max(Dot(e, e), 1e-12f));
    d = std::min(d, Dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

Box Polygon::Bounds() const {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (V2 q : v) b = b.Union({q.x, q.y, q.x, q.y});
  return b;
}

float Polyline::operator()(V2 p) const {
  if (v.empty()) return 1e9f;
  float best = Len(p - v[0]);
  for (size_t i = 1; i < v.size(); ++i) {
    V2 pa = p - v[i - 1], ba = v[i] - v[i - 1];
    float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-12f));
    best = std::min(best, Len(pa - ba * h));
  }
  return best - r;
}

Box Polyline::Bounds() const {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (V2 q : v) b = b.Union({q.x, q.y, q.x, q.y});
  return b.Grow(r);
}

Polygon StarPoly(V2 c, float outer, float inner, int points, float rotDeg) {
  Polygon p;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? outer : inner;
    p.v.push_back(c + Polar(rotDeg + i * 180.f / points, r));
  }
  return p;
}

Polygon RegularPoly(V2 c, float r, int sides, float rotDeg) {
  Polygon p;
  for (int i = 0; i < sides; ++i) p.v.push_back(c + Polar(rotDeg + i * 360.f / sides, r));
  return p;
}

Polygon HeartPoly(V2 c, float size) {
  // The classic parametric heart, scaled so its width is `size`.
  Polygon p;
  const int n = 72;
  for (int i = 0; i < n; ++i) {
    float t = i * 2 * kPi / n;
    float x = 16 * std::pow(std::sin(t), 3.f);
    float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    p.v.push_back({c.x + x * size / 34.f, c.y - (y + 2) * size / 34.f});
  }
  return p;
}

Polygon DropPoly(V2 c, float size) {
  Polygon p;
  float r = size * 0.33f;
  V2 centre{c.x, c.y + size * 0.5f - r};
  V2 tip{c.x, c.y - size * 0.5f};
  const int n = 40;
  for (int i = 0; i <= n; ++i) {
    float a = -30 + 240.f * i / n;  // lower arc from right-up around the bottom to left-up
    p.v.push_back(centre + Polar(a, r));
  }
  p.v.push_back(tip);
  return p;
}

Polygon LeafPoly(V2 c, float len, float width, float rotDeg) {
  Polygon p;
  const int n = 16;
  for (int i = 0; i <= n; ++i) {
    float t = float(i) / n;
    float w = std::sin(t * kPi) * width * 0.5f;
    p.v.push_back(c + Rot({(t - 0.5f) * len, -w}, rotDeg));
  }
  for (int i = n - 1; i > 0; --i) {
    float t = float(i) / n;
    float w = std::sin(t * kPi) * width * 0.5f;
    p.v.push_back(c + Rot({(t - 0.5f) * len, w}, rotDeg));
  }
  return p;
}

Polygon MoonPoly(V2 c, float r, float bite) {
  Polygon p;
  const int n = 36;
  for (int i = 0; i <= n; ++i) p.v.push_back(c + Polar(60 + 240.f * i / n, r));
  V2 c2 = c + V2{bite, 0};
  float r2 = r * 0.85f;
  for (int i = n; i >= 0; --i) p.v.push_back(c2 + Polar(75 + 210.f * i / n, r2));
  return p;
}

Polygon BoltPoly(V2 c, float h) {
  float s = h / 100.f;
  std::vector<V2> pts = {{8, -50}, {-26, 6}, {-4, 6}, {-14, 50}, {26, -10}, {4, -10}, {18, -50}};
  Polygon p;
  for (V2 q : pts) p.v.push_back(c + q * s);
  return p;
}

Polygon FlamePoly(V2 c, float h) {
  float s = h / 100.f;
  std::vector<V2> pts = {{0, -50},  {14, -22}, {30, -4},  {32, 20}, {18, 42},  {0, 50},
                         {-18, 42}, {-32, 20}, {-28, -6}, {-14, 8}, {-12, -22}};
  std::vector<V2> sc;
  for (V2 q : pts) sc.push_back(c + q * s);
  return SmoothClosed(sc, 6);
}

Polygon ArcBand(V2 c, float r0, float r1, float deg0, float deg1, int steps) {
  Polygon p;
  for (int i = 0; i <= steps; ++i) p.v.push_back(c + Polar(deg0 + (deg1 - deg0) * i / steps, r1));
  for (int i = steps; i >= 0; --i) p.v.push_back(c + Polar(deg0 + (deg1 - deg0) * i / steps, r0));
  return p;
}

void BezierTo(std::vector<V2>& out, V2 p0, V2 p1, V2 p2, V2 p3, int steps) {
  for (int i = 0; i <= steps; ++i) {
    float t = float(i) / steps, u = 1 - t;
    V2 q = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
    if (i > 0 || out.empty()) out.push_back(q);
  }
}

Polygon SmoothClosed(const std::vector<V2>& pts, int steps) {
  Polygon p;
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    V2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n], d = pts[(i + 2) % n];
    for (int k = 0; k < steps; ++k) {
      float t = float(k) / steps, t2 = t * t, t3 = t2 * t;
      V2 q = (b * 2 + (c - a) * t + (a * 2 - b * 5 + c * 4 - d) * t2 + (b * 3 - a - c * 3 + d) * t3) * 0.5f;
      p.v.push_back(q);
    }
  }
  return p;
}

// --- paints -------------------------------------------------------------------------------------

Col Ramp(const std::vector<Stop>& stops, float t) {
  if (stops.empty()) return {};
  if (t <= stops.front().t) return stops.front().c;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].t) {
      float span = stops[i].t - stops[i - 1].t;
      return Mix(stops[i - 1].c, stops[i].c, span > 0 ? (t - stops[i - 1].t) / span : 1);
    }
  }
  return stops.back().c;
}

// --- pictures -----------------------------------------------------------------------------------

std::vector<uint8_t> Image::ToRGBA8(bool bleed) const {
  std::vector<uint8_t> out(size_t(w_) * h_ * 4);
  auto to8 = [](float v) { return uint8_t(int(Clamp01(v) * 255.f + 0.5f)); };
  for (size_t i = 0, n = size_t(w_) * h_; i < n; ++i) {
    const float* s = &px_[i * 4];
    float a = s[3];
    if (a > 1e-5f) {
      float inv = 1.f / a;
      out[i * 4 + 0] = to8(s[0] * inv);
      out[i * 4 + 1] = to8(s[1] * inv);
      out[i * 4 + 2] = to8(s[2] * inv);
    }
    out[i * 4 + 3] = to8(a);
  }
  if (!bleed) return out;
  // Two passes of neighbour fill for the fully transparent border: enough for bilinear.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<uint8_t> src = out;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        size_t i = (size_t(y) * w_ + x) * 4;
        if (src[i + 3] != 0) continue;
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w_ || yy >= h_) continue;
            size_t j = (size_t(yy) * w_ + xx) * 4;
            if (src[j + 3] == 0 && (src[j] | src[j + 1] | src[j + 2]) == 0) continue;
            r += src[j];
            g += src[j + 1];
            b += src[j + 2];
            ++n;
          }
        }
        if (n) {
          out[i] = uint8_t(r / n);
          out[i + 1] = uint8_t(g / n);
          out[i + 2] = uint8_t(b / n);
        }
      }
    }
  }
  return out;
}

void Over(Image& dst, const Image& src, int ox, int oy, float opacity) {
  for (int y = 0; y < src.h(); ++y) {
    int dy = y + oy;
    if (dy < 0 || dy >= dst.h()) continue;
    for (int x = 0; x < src.w(); ++x) {
      int dx = x + ox;
      if (dx < 0 || dx >= dst.w()) continue;
      const float* s = src.at(x, y);
      float a = s[3] * opacity;
      if (a <= 0) continue;
      float* d = dst.at(dx, dy);
      float k = 1 - a;
      d[0] = s[0] * opacity + d[0] * k;
      d[1] = s[1] * opacity + d[1] * k;
      d[2] = s[2] * opacity + d[2] * k;
      d[3] = a + d[3] * k;
    }
  }
}

void ClipTo(Image& img, const Image& mask) {
  for (int y = 0; y < img.h() && y < mask.h(); ++y)
    for (int x = 0; x < img.w() && x < mask.w(); ++x) {
      float m = mask.at(x, y)[3];
      float* d = img.at(x, y);
      d[0] *= m;
      d[1] *= m;
      d[2] *= m;
      d[3] *= m;
    }
}

static void BoxPass(std::vector<float>& a, std::vector<float>& tmp, int w, int h, int r, bool horiz) {
  if (r < 1) return;
  const int n = horiz ? w : h, lines = horiz ? h : w;
  const float inv = 1.f / (2 * r + 1);
  for (int l = 0; l < lines; ++l) {
    auto idx = [&](int i) {
      i = std::clamp(i, 0, n - 1);
      return horiz ? (size_t(l) * w + i) * 4 : (size_t(i) * w + l) * 4;
    };
    float acc[4] = {0, 0, 0, 0};
    for (int i = -r; i <= r; ++i)
      for (int c = 0; c < 4; ++c) acc[c] += a[idx(i) + c];
    for (int i = 0; i < n; ++i) {
      size_t o = horiz ? (size_t(l) * w + i) * 4 : (size_t(i) * w + l) * 4;
      for (int c = 0; c < 4; ++c) tmp[o + c] = acc[c] * inv;
      size_t add = idx(i + r + 1), sub = idx(i - r);
      for (int c = 0; c < 4; ++c) acc[c] += a[add + c] - a[sub + c];
    }
  }
  a.swap(tmp);
}

void Blur(Image& img, float radiusPx) {
  int r = std::max(1, int(std::lround(radiusPx / 1.7f)));
  auto& a = img.data();
  std::vector<float> tmp(a.size());
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(a, tmp, img.w(), img.h(), r, true);
    BoxPass(a, tmp, img.w(), img.h(), r, false);
  }
}

void Tint(Image& img, Col c) {
  auto& a = img.data();
  for (size_t i = 0; i < a.size(); i += 4) {
    float al = a[i + 3] * c.a;
    a[i] = c.r * al;
    a[i + 1] = c.g * al;
    a[i + 2] = c.b * al;
    a[i + 3] = al;
  }
}

// --- noise ------------------------------------------------------------------------------------

uint32_t Hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

uint32_t HashStr(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : s) {
    h ^= ch;
    h *= 16777619u;
  }
  return Hash32(h);
}

static float Lattice(int x, int y, uint32_t seed) {
  return (Hash32(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed * 83492791u) >> 8) * (1.f / 16777216.f);
}

float Noise2(float x, float y, uint32_t seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float fx = x - xi, fy = y - yi;
  float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  float a = Lattice(xi, yi, seed), b = Lattice(xi + 1, yi, seed);
  float c = Lattice(xi, yi + 1, seed), d = Lattice(xi + 1, yi + 1, seed);
  return Mixf(Mixf(a, b, ux), Mixf(c, d, ux), uy);
}

float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += Noise2(x, y, seed + uint32_t(i) * 1013u) * amp;
    norm += amp;
    x *= 2.03f;
    y *= 2.03f;
    amp *= 0.5f;
  }
  return sum / norm;
}

// --- PNG ------------------------------------------------------------------------------------------

// One fixed filter (up) instead of stb's per-row trial of all five: much faster, and the
// smooth gradients of the art compress about as well. Set once, before any thread starts.
[[maybe_unused]] static const bool kPngFilterSet = (stbi_write_force_png_filter = 2, true);

static void AppendBytes(void* ctx, void* data, int size) {
  auto* v = static_cast<std::vector<uint8_t>*>(ctx);
  auto* p = static_cast<uint8_t*>(data);
  v->insert(v->end(), p, p + size);
}

std::vector<uint8_t> EncodePng(const Image& img, bool opaque) {
  std::vector<uint8_t> rgba = img.ToRGBA8(!opaque);
  std::vector<uint8_t> out;
  if (opaque) {
    std::vector<uint8_t> rgb(size_t(img.w()) * img.h() * 3);
    for (size_t i = 0, n = size_t(img.w()) * img.h(); i < n; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    stbi_write_png_to_func(AppendBytes, &out, img.w(), img.h(), 3, rgb.data(), img.w() * 3);
  } else {
    stbi_write_png_to_func(AppendBytes, &out, img.w(), img.h(), 4, rgba.data(), img.w() * 4);
  }
  return out;
}

}  // namespace ag
