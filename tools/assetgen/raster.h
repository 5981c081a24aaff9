#pragma once
// A small software rasteriser for the generated art. Shapes are signed distance functions in
// design units (reference pixels, y down, origin at the picture's top-left); a View maps them to
// texture pixels. Coverage comes from the distance (one-pixel anti-aliased edges), so any shape
// that can say how far a point is from its border can be filled, outlined, shadowed or glowed.
#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ag {

constexpr float kPi = 3.14159265358979f;

struct V2 {
  float x = 0, y = 0;
  constexpr V2() = default;
  constexpr V2(float x_, float y_) : x(x_), y(y_) {}
  constexpr V2 operator+(V2 o) const { return {x + o.x, y + o.y}; }
  constexpr V2 operator-(V2 o) const { return {x - o.x, y - o.y}; }
  constexpr V2 operator*(float s) const { return {x * s, y * s}; }
  constexpr V2 operator/(float s) const { return {x / s, y / s}; }
  constexpr V2 operator-() const { return {-x, -y}; }
  V2& operator+=(V2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
};
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
inline float Len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline V2 Norm(V2 a) {
  float l = Len(a);
  return l > 0 ? a / l : V2{0, 0};
}
inline V2 Rot(V2 a, float deg) {
  float r = deg * kPi / 180.f, c = std::cos(r), s = std::sin(r);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}
inline V2 Polar(float deg, float len) {  // 0 = right, 90 = down (design space is y down)
  float r = deg * kPi / 180.f;
  return {std::cos(r) * len, std::sin(r) * len};
}
inline V2 Lerp(V2 a, V2 b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Mixf(float a, float b, float t) { return a + (b - a) * t; }
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Straight (not premultiplied) colour, components 0..1.
struct Col {
  float r = 0, g = 0, b = 0, a = 1;
};
constexpr Col Rgb(uint32_t hex, float a = 1.f) {
  return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, a};
}
inline Col WithA(Col c, float a) {
  c.a = a;
  return c;
}
inline Col Mix(Col a, Col b, float t) {
  return {Mixf(a.r, b.r, t), Mixf(a.g, b.g, t), Mixf(a.b, b.b, t), Mixf(a.a, b.a, t)};
}
inline Col Lighter(Col c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }
inline Col Darker(Col c, float t) { return Mix(c, {0, 0, 0, c.a}, t); }
// Darken towards a warm brown rather than black: shadows of the soft cartoon style.
inline Col Shade(Col c, float t) {
  Col deep{c.r * 0.35f + 0.06f, c.g * 0.28f + 0.02f, c.b * 0.42f + 0.07f, c.a};
  return Mix(c, deep, t);
}
inline Col Hsv(float h, float s, float v, float a = 1) {
  h = std::fmod(h, 360.f);
  if (h < 0) h += 360;
  float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.f, 2.f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  if (h < 60) {
    r = c;
    g = x;
  } else if (h < 120) {
    r = x;
    g = c;
  } else if (h < 180) {
    g = c;
    b = x;
  } else if (h < 240) {
    g = x;
    b = c;
  } else if (h < 300) {
    r = x;
    b = c;
  } else {
    r = c;
    b = x;
  }
  return {r + m, g + m, b + m, a};
}

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Box Grow(float m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
  Box Union(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  Box Shift(V2 d) const { return {x0 + d.x, y0 + d.y, x1 + d.x, y1 + d.y}; }
};

// ---------------------------------------------------------------------------------------------
// Shapes: callable `float d(V2 p)` (negative inside, in design units) plus `Box Bounds()`.

struct Circle {
  V2 c;
  float r;
  float operator()(V2 p) const { return Len(p - c) - r; }
  Box Bounds() const { return {c.x - r, c.y - r, c.x + r, c.y + r}; }
};

struct Ellipse {
  V2 c;
  float rx, ry;
  float operator()(V2 p) const {
    V2 q = p - c;
    float k0 = Len({q.x / rx, q.y / ry});
    float k1 = Len({q.x / (rx * rx), q.y / (ry * ry)});
    if (k1 < 1e-6f) return -std::min(rx, ry);
    return k0 * (k0 - 1) / k1;
  }
  Box Bounds() const { return {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }
};

struct RoundRect {
  V2 c;
  V2 half;
  float r;
  float operator()(V2 p) const {
    V2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    V2 m{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return Len(m) + std::min(std::max(q.x, q.y), 0.f) - r;
  }
  Box Bounds() const { return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y}; }
};
inline RoundRect RRect(float x, float y, float w, float h, float r) {
  return {{x + w / 2, y + h / 2}, {w / 2, h / 2}, std::min(r, std::min(w, h) / 2)};
}

struct Capsule {  // a segment with round ends: strokes and lines
  V2 a, b;
  float r;
  float operator()(V2 p) const {
    V2 pa = p - a, ba = b - a;
    float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f));
    return Len(pa - ba * h) - r;
  }
  Box Bounds() const {
    return {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r};
  }
};

struct Polygon {
  std::vector<V2> v;
  float operator()(V2 p) const;
  Box Bounds() const;
};

// A stroked open polyline (round joins and caps).
struct Polyline {
  std::vector<V2> v;
  float r;
  float operator()(V2 p) const;
  Box Bounds() const;
};

// Type-erased shape for the places where composition at run time is easier than templates.
struct Shape {
  std::function<float(V2)> f;
  Box box;
  Shape() = default;
  template <class S>
  Shape(const S& s) : f(s), box(s.Bounds()) {}  // NOLINT: implicit on purpose
  Shape(std::function<float(V2)> fn, Box b) : f(std::move(fn)), box(b) {}
  float operator()(V2 p) const { return f(p); }
  Box Bounds() const { return box; }
};

template <class A, class B>
struct UnionOf {
  A a;
  B b;
  float operator()(V2 p) const { return std::min(a(p), b(p)); }
  Box Bounds() const { return a.Bounds().Union(b.Bounds()); }
};
template <class A, class B>
struct Minus {
  A a;
  B b;
  float operator()(V2 p) const { return std::max(a(p), -b(p)); }
  Box Bounds() const { return a.Bounds(); }
};
template <class A, class B>
struct Intersect {
  A a;
  B b;
  float operator()(V2 p) const { return std::max(a(p), b(p)); }
  Box Bounds() const { return a.Bounds(); }
};
template <class A, class B>
struct SmoothUnion {
  A a;
  B b;
  float k;
  float operator()(V2 p) const {
    float d1 = a(p), d2 = b(p);
    float h = Clamp01(0.5f + 0.5f * (d2 - d1) / k);
    return Mixf(d2, d1, h) - k * h * (1 - h);
  }
  Box Bounds() const { return a.Bounds().Union(b.Bounds()).Grow(k); }
};
template <class A>
struct Grown {  // offset the border outwards (negative shrinks)
  A a;
  float r;
  float operator()(V2 p) const { return a(p) - r; }
  Box Bounds() const { return a.Bounds().Grow(std::max(r, 0.f)); }
};
template <class A>
struct Hollow {  // a band of half-width w centred on the border
  A a;
  float w;
  float operator()(V2 p) const { return std::fabs(a(p)) - w; }
  Box Bounds() const { return a.Bounds().Grow(w); }
};
template <class A>
struct Moved {
  A a;
  V2 d;
  float operator()(V2 p) const { return a(p - d); }
  Box Bounds() const { return a.Bounds().Shift(d); }
};
template <class A>
struct Turned {  // rotated by deg about pivot
  A a;
  V2 pivot;
  float deg;
  float operator()(V2 p) const { return a(pivot + Rot(p - pivot, -deg)); }
  Box Bounds() const {
    Box b = a.Bounds();
    V2 c[4] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}};
    Box o{1e9f, 1e9f, -1e9f, -1e9f};
    for (V2 q : c) {
      V2 r = pivot + Rot(q - pivot, deg);
      o = o.Union({r.x, r.y, r.x, r.y});
    }
    return o;
  }
};
template <class A>
struct Scaled {  // scaled by s about pivot
  A a;
  V2 pivot;
  float s;
  float operator()(V2 p) const { return a(pivot + (p - pivot) / s) * s; }
  Box Bounds() const {
    Box b = a.Bounds();
    return {pivot.x + (b.x0 - pivot.x) * s, pivot.y + (b.y0 - pivot.y) * s, pivot.x + (b.x1 - pivot.x) * s,
            pivot.y + (b.y1 - pivot.y) * s};
  }
};

template <class T>
concept ShapeLike = requires(const T& t, V2 p) {
  { t(p) } -> std::convertible_to<float>;
  { t.Bounds() } -> std::convertible_to<Box>;
};
template <ShapeLike A, ShapeLike B>
UnionOf<A, B> operator|(const A& a, const B& b) {
  return {a, b};
}
template <class A, class B>
Minus<A, B> Sub(const A& a, const B& b) {
  return {a, b};
}
template <class A, class B>
Intersect<A, B> Inter(const A& a, const B& b) {
  return {a, b};
}
template <class A, class B>
SmoothUnion<A, B> Blend(const A& a, const B& b, float k) {
  return {a, b, k};
}
template <class A>
Grown<A> Grow(const A& a, float r) {
  return {a, r};
}
template <class A>
Hollow<A> Ring(const A& a, float w) {
  return {a, w};
}
template <class A>
Moved<A> Move(const A& a, V2 d) {
  return {a, d};
}
template <class A>
Turned<A> Turn(const A& a, V2 pivot, float deg) {
  return {a, pivot, deg};
}
template <class A>
Scaled<A> Scale(const A& a, V2 pivot, float s) {
  return {a, pivot, s};
}

// Handy outlines built from polygons.
Polygon StarPoly(V2 c, float outer, float inner, int points, float rotDeg = -90);
Polygon RegularPoly(V2 c, float r, int sides, float rotDeg = -90);
Polygon HeartPoly(V2 c, float size);  // size = total width
Polygon DropPoly(V2 c, float size);   // size = total height, point up
Polygon LeafPoly(V2 c, float len, float width, float rotDeg);
Polygon MoonPoly(V2 c, float r, float bite);  // crescent opening to the right
Polygon BoltPoly(V2 c, float h);
Polygon FlamePoly(V2 c, float h);
Polygon ArcBand(V2 c, float r0, float r1, float deg0, float deg1, int steps = 24);
// Cubic Bezier flattened into points (end points included).
void BezierTo(std::vector<V2>& out, V2 p0, V2 p1, V2 p2, V2 p3, int steps = 16);
// A closed smooth outline through the points (Catmull-Rom), flattened.
Polygon SmoothClosed(const std::vector<V2>& pts, int steps = 8);

// ---------------------------------------------------------------------------------------------
// Paints: callable `Col c(V2 p)`.

struct Stop {
  float t;
  Col c;
};
Col Ramp(const std::vector<Stop>& stops, float t);

struct Solid {
  Col c;
  Col operator()(V2) const { return c; }
};
struct Linear {
  V2 a, b;
  std::vector<Stop> stops;
  Col operator()(V2 p) const {
    V2 ab = b - a;
    return Ramp(stops, Dot(p - a, ab) / std::max(Dot(ab, ab), 1e-9f));
  }
};
inline Linear VGrad(float y0, Col c0, float y1, Col c1) { return {{0, y0}, {0, y1}, {{0, c0}, {1, c1}}}; }
struct Radial {
  V2 c;
  float r;
  std::vector<Stop> stops;
  float sy = 1;  // sy squashes vertically
  Col operator()(V2 p) const {
    V2 q = p - c;
    q.y /= sy;
    return Ramp(stops, Len(q) / r);
  }
};

// ---------------------------------------------------------------------------------------------

// RGBA picture, premultiplied floats while drawing.
class Image {
 public:
  Image() = default;
  Image(int w, int h) : w_(w), h_(h), px_(size_t(w) * h * 4, 0.f) {}
  int w() const { return w_; }
  int h() const { return h_; }
  float* at(int x, int y) { return &px_[(size_t(y) * w_ + x) * 4]; }
  const float* at(int x, int y) const { return &px_[(size_t(y) * w_ + x) * 4]; }
  // Source-over of a straight colour with extra coverage.
  void Blend(int x, int y, Col c, float cov) {
    float a = c.a * cov;
    if (a <= 0) return;
    float* d = at(x, y);
    float k = 1 - a;
    d[0] = c.r * a + d[0] * k;
    d[1] = c.g * a + d[1] * k;
    d[2] = c.b * a + d[2] * k;
    d[3] = a + d[3] * k;
  }
  void Add(int x, int y, Col c, float cov) {  // additive light
    float a = c.a * cov;
    float* d = at(x, y);
    d[0] = std::min(1.f, d[0] + c.r * a);
    d[1] = std::min(1.f, d[1] + c.g * a);
    d[2] = std::min(1.f, d[2] + c.b * a);
    d[3] = std::min(1.f, d[3] + a * 0.5f);
  }
  void Clear(Col c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
      px_[i] = c.r * c.a;
      px_[i + 1] = c.g * c.a;
      px_[i + 2] = c.b * c.a;
      px_[i + 3] = c.a;
    }
  }
  std::vector<float>& data() { return px_; }
  const std::vector<float>& data() const { return px_; }
  // Straight 8-bit RGBA; fully transparent pixels take the colour of their neighbours so that
  // filtered sampling does not pull dark fringes in.
  std::vector<uint8_t> ToRGBA8(bool bleed = true) const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<float> px_;
};

// Composite `src` over `dst` at pixel offset, with opacity.
void Over(Image& dst, const Image& src, int ox = 0, int oy = 0, float opacity = 1);
// Multiply the alpha of `img` by a mask's alpha (clip).
void ClipTo(Image& img, const Image& mask);
// Separable Gaussian-like blur (three box passes) of all four channels.
void Blur(Image& img, float radiusPx);
// Keep only the alpha, recoloured (for shadows and glows).
void Tint(Image& img, Col c);

enum class Mode { Over, Add };

// Maps design units to pixels.
struct View {
  float s = 2;  // pixels per unit
  V2 o{0, 0};   // pixel position of the unit origin
  V2 ToPx(V2 u) const { return {o.x + u.x * s, o.y + u.y * s}; }
  V2 ToUnits(V2 p) const { return {(p.x - o.x) / s, (p.y - o.y) / s}; }
};

class Canvas {
 public:
  Canvas(Image& img, View v) : img_(&img), v_(v) {}
  Image& img() { return *img_; }
  const View& view() const { return v_; }
  float s() const { return v_.s; }
  // Width and height in design units.
  float W() const { return img_->w() / v_.s; }
  float H() const { return img_->h() / v_.s; }

  template <class S, class P>
  void Fill(const S& shape, const P& paint, float opacity = 1, Mode mode = Mode::Over) {
    Box b = shape.Bounds();
    int x0, y0, x1, y1;
    if (!PixelBox(b, 1.5f, x0, y0, x1, y1)) return;
    const float s = v_.s, inv = 1.f / s;
    auto put = [&](int x, int y, V2 u, float cov) {
      Col c = paint(u);
      if (mode == Mode::Over)
        img_->Blend(x, y, c, cov * opacity);
      else
        img_->Add(x, y, c, cov * opacity);
    };
    // 8×8 pixel tiles: one distance at the tile centre decides tiles that lie wholly inside or
    // outside (distances are exact or underestimates, so the test is safe).
    constexpr int T = 8;
    const float reach = T * 0.7072f + 0.5f;
    for (int ty = y0; ty < y1; ty += T) {
      for (int tx = x0; tx < x1; tx += T) {
        int ex = std::min(tx + T, x1), ey = std::min(ty + T, y1);
        V2 cu{(tx + T * 0.5f - v_.o.x) * inv, (ty + T * 0.5f - v_.o.y) * inv};
        float dc = shape(cu) * s;
        if (dc > reach) continue;
        bool inside = dc < -reach;
        for (int y = ty; y < ey; ++y) {
          float uy = (y + 0.5f - v_.o.y) * inv;
          for (int x = tx; x < ex; ++x) {
            V2 u{(x + 0.5f - v_.o.x) * inv, uy};
            if (inside) {
              put(x, y, u, 1.f);
              continue;
            }
            float d = shape(u) * s;
            if (d >= 0.5f) continue;
            put(x, y, u, d <= -0.5f ? 1.f : 0.5f - d);
          }
        }
      }
    }
  }
  template <class S>
  void Fill(const S& shape, Col c, float opacity = 1, Mode mode = Mode::Over) {
    Fill(shape, Solid{c}, opacity, mode);
  }
  // Paint whose alpha follows the distance inside the shape: `f(depth)` with depth in design
  // units from the border inwards (0 at the border). Used for soft inner rims and glows.
  template <class S, class F>
  void FillDepth(const S& shape, F f, float reach) {
    Box b = shape.Bounds().Grow(reach);
    int x0, y0, x1, y1;
    if (!PixelBox(b, 1.5f, x0, y0, x1, y1)) return;
    const float s = v_.s, inv = 1.f / s;
    for (int y = y0; y < y1; ++y) {
      float uy = (y + 0.5f - v_.o.y) * inv;
      for (int x = x0; x < x1; ++x) {
        V2 u{(x + 0.5f - v_.o.x) * inv, uy};
        float d = shape(u);
        Col c = f(-d, u);
        if (c.a > 0) img_->Blend(x, y, c, 1);
      }
    }
  }
  // Soft shadow or glow of a shape: drawn under whatever comes next.
  template <class S>
  void Shadow(const S& shape, V2 offset, float blur, Col c) {
    Box b = shape.Bounds().Shift(offset).Grow(blur * 2 + 2);
    int x0, y0, x1, y1;
    if (!PixelBox(b, 0, x0, y0, x1, y1)) return;
    Image m(x1 - x0, y1 - y0);
    View mv{v_.s, {v_.o.x - x0, v_.o.y - y0}};
    Canvas mc(m, mv);
    mc.Fill(Move(shape, offset), c);
    Blur(m, blur * v_.s);
    Over(*img_, m, x0, y0);
  }
  template <class S>
  void Glow(const S& shape, float blur, Col c, float strength = 1) {
    Box b = shape.Bounds().Grow(blur * 2 + 2);
    int x0, y0, x1, y1;
    if (!PixelBox(b, 0, x0, y0, x1, y1)) return;
    Image m(x1 - x0, y1 - y0);
    View mv{v_.s, {v_.o.x - x0, v_.o.y - y0}};
    Canvas mc(m, mv);
    mc.Fill(shape, c);
    Blur(m, blur * v_.s);
    Over(*img_, m, x0, y0, strength);
  }
  // Fill with a cartoon outline: outline band of width w around the shape, then the paint.
  template <class S, class P>
  void Outlined(const S& shape, const P& paint, Col line, float w) {
    Fill(Grow(shape, w), line);
    Fill(shape, paint);
  }

  bool PixelBox(Box b, float margin, int& x0, int& y0, int& x1, int& y1) const {
    V2 a = v_.ToPx({b.x0, b.y0}), c = v_.ToPx({b.x1, b.y1});
    x0 = std::max(0, int(std::floor(std::min(a.x, c.x) - margin)));
    y0 = std::max(0, int(std::floor(std::min(a.y, c.y) - margin)));
    x1 = std::min(img_->w(), int(std::ceil(std::max(a.x, c.x) + margin)));
    y1 = std::min(img_->h(), int(std::ceil(std::max(a.y, c.y) + margin)));
    return x1 > x0 && y1 > y0;
  }

 private:
  Image* img_;
  View v_;
};

// Deterministic noise and random numbers (the same seed always gives the same art).
uint32_t Hash32(uint32_t x);
uint32_t HashStr(const std::string& s);
float Noise2(float x, float y, uint32_t seed);  // value noise in 0..1
float Fbm(float x, float y, uint32_t seed, int octaves = 4);

class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float F() { return (Next() >> 8) * (1.f / 16777216.f); }  // 0..1
  float R(float lo, float hi) { return lo + (hi - lo) * F(); }
  int I(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }  // inclusive

 private:
  uint32_t s_;
};

// PNG bytes (straight RGBA, or RGB when `opaque`).
std::vector<uint8_t> EncodePng(const Image& img, bool opaque = false);

}  // namespace ag
