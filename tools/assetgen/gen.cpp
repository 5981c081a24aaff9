#include "gen.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace ag {

// ---------------------------------------------------------------------------------------------
// Output

static void WriteFile(const std::filesystem::path& p, const void* data, size_t n) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  if (!f) throw std::runtime_error("cannot write " + p.string());
  f.write(static_cast<const char*>(data), std::streamsize(n));
  if (!f) throw std::runtime_error("short write " + p.string());
}

void Out::Record(const std::string& name, const std::string& what) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!written_.emplace(name, what).second) throw std::runtime_error("written twice: " + name);
}

void Out::Png(const std::string& name, const Image& img, bool opaque) {
  auto bytes = EncodePng(img, opaque);
  WriteFile(root_ / (name + ".png"), bytes.data(), bytes.size());
  Record(name, "png " + std::to_string(img.w()) + " " + std::to_string(img.h()));
  for (auto& pre : keep_prefixes_)
    if (name.rfind(pre, 0) == 0) {
      std::lock_guard<std::mutex> lock(mu_);
      kept_.emplace_back(name, img);
      break;
    }
}

std::vector<std::pair<std::string, Image>> Out::Kept() const {
  std::lock_guard<std::mutex> lock(mu_);
  auto k = kept_;
  std::sort(k.begin(), k.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return k;
}

void Out::Wav(const std::string& name, const std::vector<float>& mono) {
  const uint32_t rate = 44100, n = uint32_t(mono.size());
  std::vector<uint8_t> b(44 + size_t(n) * 2);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
  };
  std::memcpy(&b[0], "RIFF", 4);
  put32(4, 36 + n * 2);
  std::memcpy(&b[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);  // PCM
  put16(22, 1);  // mono
  put32(24, rate);
  put32(28, rate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&b[36], "data", 4);
  put32(40, n * 2);
  for (uint32_t i = 0; i < n; ++i) {
    float v = std::clamp(mono[i], -1.f, 1.f);
    put16(44 + size_t(i) * 2, uint16_t(int16_t(std::lround(v * 32767.f))));
  }
  WriteFile(root_ / (name + ".wav"), b.data(), b.size());
  Record(name, "wav");
}

void Out::Text(const std::string& file, const std::string& text) {
  WriteFile(root_ / file, text.data(), text.size());
  std::string name = file.substr(0, file.rfind('.'));
  Record(name, "txt");
}

std::map<std::string, std::string> Out::Written() const {
  std::lock_guard<std::mutex> lock(mu_);
  return written_;
}

std::vector<JobEntry>& Jobs() {
  static std::vector<JobEntry> jobs;
  return jobs;
}
void AddJob(std::string label, Job job) { Jobs().push_back({std::move(label), std::move(job)}); }

const Image& Memo(const std::string& key, const std::function<Image()>& make) {
  struct Entry {
    std::once_flag once;
    Image img;
  };
  static std::mutex mu;
  static std::map<std::string, std::unique_ptr<Entry>> cache;
  Entry* e;
  {
    std::lock_guard<std::mutex> lock(mu);
    auto& slot = cache[key];
    if (!slot) slot = std::make_unique<Entry>();
    e = slot.get();
  }
  std::call_once(e->once, [&] { e->img = make(); });
  return e->img;
}

// ---------------------------------------------------------------------------------------------
// Sampling

static void Sample(const Image& src, float x, float y, float out[4]) {
  x -= 0.5f;
  y -= 0.5f;
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - x0, fy = y - y0;
  for (int c = 0; c < 4; ++c) out[c] = 0;
  for (int k = 0; k < 4; ++k) {
    int xx = x0 + (k & 1), yy = y0 + (k >> 1);
    if (xx < 0 || yy < 0 || xx >= src.w() || yy >= src.h()) continue;
    float w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
    const float* p = src.at(xx, yy);
    for (int c = 0; c < 4; ++c) out[c] += p[c] * w;
  }
}

void DrawImage(Canvas& c, const Image& src, V2 centre, float width, float opacity, float rotDeg) {
  float scale = width * c.s() / src.w();  // dst px per src px
  if (scale <= 0) return;
  // Shrinking a lot: pre-shrink so bilinear does not alias.
  const Image* s = &src;
  Image shrunk;
  if (scale < 0.5f) {
    shrunk = Resize(src, std::max(1, int(src.w() * scale + 0.5f)), std::max(1, int(src.h() * scale + 0.5f)));
    s = &shrunk;
    scale = width * c.s() / s->w();
  }
  V2 cp = c.view().ToPx(centre);
  float hw = s->w() * scale / 2, hh = s->h() * scale / 2;
  float ext = (rotDeg == 0) ? 0 : std::max(hw, hh) * 0.5f;
  int x0 = std::max(0, int(cp.x - hw - ext - 2)), x1 = std::min(c.img().w(), int(cp.x + hw + ext + 2));
  int y0 = std::max(0, int(cp.y - hh - ext - 2)), y1 = std::min(c.img().h(), int(cp.y + hh + ext + 2));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      V2 d = Rot(V2{x + 0.5f - cp.x, y + 0.5f - cp.y}, -rotDeg);
      float sx = d.x / scale + s->w() / 2.f, sy = d.y / scale + s->h() / 2.f;
      if (sx < -1 || sy < -1 || sx > s->w() + 1 || sy > s->h() + 1) continue;
      float px[4];
      Sample(*s, sx, sy, px);
      float a = px[3] * opacity;
      if (a <= 0) continue;
      float* o = c.img().at(x, y);
      float k = 1 - a;
      for (int ch = 0; ch < 3; ++ch) o[ch] = px[ch] * opacity + o[ch] * k;
      o[3] = a + o[3] * k;
    }
}

Image Resize(const Image& src, int w, int h) {
  // Box filter for shrinking, bilinear for growing.
  Image out(w, h);
  float sx = float(src.w()) / w, sy = float(src.h()) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float* o = out.at(x, y);
      if (sx <= 1 && sy <= 1) {
        Sample(src, (x + 0.5f) * sx, (y + 0.5f) * sy, o);
        continue;
      }
      int ax = int(x * sx), bx = std::max(ax + 1, int((x + 1) * sx));
      int ay = int(y * sy), by = std::max(ay + 1, int((y + 1) * sy));
      float acc[4] = {0, 0, 0, 0};
      int n = 0;
      for (int yy = ay; yy < by && yy < src.h(); ++yy)
        for (int xx = ax; xx < bx && xx < src.w(); ++xx) {
          const float* p = src.at(xx, yy);
          for (int c = 0; c < 4; ++c) acc[c] += p[c];
          ++n;
        }
      for (int c = 0; c < 4; ++c) o[c] = n ? acc[c] / n : 0;
    }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Palette

namespace pal {
const Col kBubble[5] = {Rgb(0xF0403C), Rgb(0xFFC21F), Rgb(0x52C43A), Rgb(0x2E8CF0), Rgb(0xA957E6)};
const Col kInk = Rgb(0x4A2A1E);
const Col kCream = Rgb(0xFFF4DC);
const Col kWood = Rgb(0xC98B4E), kWoodDark = Rgb(0x7A4A26);
const Col kGold = Rgb(0xFFC933), kGoldDark = Rgb(0xC77A12);
const Col kSky = Rgb(0x8FD8FF), kSkyDeep = Rgb(0x3C8FE0);
const Col kPink = Rgb(0xFF7FB6), kTeal = Rgb(0x2FC7B5), kOrange = Rgb(0xFF8A2A);
}  // namespace pal

// ---------------------------------------------------------------------------------------------
// Building blocks

void Highlight(Canvas& c, V2 ctr, float r, float strength) {
  // Broad soft window reflection plus a small sharp glint.
  Ellipse e{ctr + V2{-r * 0.28f, -r * 0.45f}, r * 0.48f, r * 0.27f};
  c.Fill(Turn(e, e.c, -28.f), Linear{e.c + V2{0, -r * 0.27f},
                                     e.c + V2{0, r * 0.3f},
                                     {{0, WithA({1, 1, 1, 1}, 0.85f * strength)}, {1, WithA({1, 1, 1, 1}, 0.f)}}});
  c.Fill(Circle{ctr + V2{-r * 0.58f, -r * 0.12f}, r * 0.09f}, WithA({1, 1, 1, 1}, 0.8f * strength));
}

void GlossyBall(Canvas& c, V2 ctr, float r, Col base, float gloss) {
  Circle body{ctr, r};
  // Dark outer line gives the bubbles their cartoon edge.
  c.Fill(Grow(body, r * 0.045f), Shade(base, 0.72f));
  c.Fill(body, Radial{ctr + V2{-r * 0.3f, -r * 0.38f},
                      r * 1.55f,
                      {{0, Lighter(base, 0.45f)}, {0.35f, base}, {0.8f, Shade(base, 0.35f)}, {1, Shade(base, 0.55f)}}});
  // Inner rim: darker band just inside the edge, bounce light at the lower right.
  c.FillDepth(
      body,
      [&](float depth, V2) {
        if (depth < 0) return Col{0, 0, 0, 0};
        float t = 1 - Smooth(0, r * 0.16f, depth);
        return WithA(Shade(base, 0.6f), 0.45f * t);
      },
      0);
  c.Fill(Inter(Ring(body, r * 0.05f), Circle{ctr + V2{r * 0.55f, r * 0.6f}, r * 0.75f}),
         WithA(Lighter(base, 0.55f), 0.55f));
  if (gloss > 0) Highlight(c, ctr, r, gloss);
}

Polygon SymbolShape(int colour, V2 ctr, float size) {
  switch (colour) {
    case 0: return HeartPoly(ctr + V2{0, size * 0.02f}, size);
    case 1: return StarPoly(ctr + V2{0, size * 0.04f}, size * 0.55f, size * 0.25f, 5);
    case 2: return LeafPoly(ctr, size * 1.05f, size * 0.62f, -45);
    case 3: return DropPoly(ctr, size * 1.02f);
    default: return MoonPoly(ctr + V2{-size * 0.06f, 0}, size * 0.5f, size * 0.3f);
  }
}

void ColourSymbol(Canvas& c, int colour, V2 ctr, float size, Col tone) {
  Polygon s = SymbolShape(colour, ctr, size);
  // Embossed: a dark groove below, a pale face, and a light upper edge.
  c.Fill(Move(Grow(s, size * 0.05f), V2{0, size * 0.06f}), WithA(Shade(tone, 0.7f), 0.55f));
  c.Fill(Grow(s, size * 0.045f), WithA(Shade(tone, 0.5f), 0.9f));
  c.Fill(s, Linear{ctr + V2{0, -size * 0.5f},
                   ctr + V2{0, size * 0.5f},
                   {{0, Lighter(tone, 0.92f)}, {0.6f, Lighter(tone, 0.7f)}, {1, Lighter(tone, 0.45f)}}});
  if (colour == 2) {  // leaf vein
    c.Fill(Capsule{ctr + Rot({-size * 0.38f, 0}, -45), ctr + Rot({size * 0.3f, 0}, -45), size * 0.035f},
           WithA(Shade(tone, 0.3f), 0.8f));
  }
}

void GoldStar(Canvas& c, V2 ctr, float r, Col face, bool dim) {
  Polygon s = StarPoly(ctr, r, r * 0.48f, 5);
  Col f = dim ? Rgb(0x9A8F88) : face;
  c.Fill(Move(Grow(s, r * 0.12f), V2{0, r * 0.1f}), WithA(pal::kInk, 0.35f));
  c.Fill(Grow(s, r * 0.1f), dim ? Rgb(0x5F5550) : Shade(f, 0.6f));
  c.Fill(s, Linear{ctr + V2{0, -r}, ctr + V2{0, r}, {{0, Lighter(f, 0.5f)}, {0.55f, f}, {1, Shade(f, 0.3f)}}});
  // Facets: darker right half of each arm.
  for (int i = 0; i < 5; ++i) {
    V2 tip = ctr + Polar(-90 + i * 72.f, r), in = ctr + Polar(-90 + i * 72.f + 36, r * 0.48f);
    c.Fill(Polygon{{ctr, tip, in}}, WithA(Shade(f, 0.5f), 0.25f));
  }
  c.Fill(Ellipse{ctr + V2{-r * 0.2f, -r * 0.35f}, r * 0.18f, r * 0.1f}, WithA({1, 1, 1, 1}, dim ? 0.3f : 0.8f));
}

void Coin(Canvas& c, V2 ctr, float r) {
  c.Fill(Move(Circle{ctr, r * 1.05f}, V2{0, r * 0.12f}), WithA(pal::kInk, 0.35f));
  c.Fill(Circle{ctr, r * 1.06f}, Shade(pal::kGold, 0.7f));
  c.Fill(
      Circle{ctr, r},
      Radial{ctr + V2{-r * 0.3f, -r * 0.4f}, r * 1.6f, {{0, Rgb(0xFFF1A0)}, {0.4f, pal::kGold}, {1, pal::kGoldDark}}});
  c.Fill(Ring(Circle{ctr, r * 0.74f}, r * 0.06f), WithA(pal::kGoldDark, 0.8f));
  Polygon star = StarPoly(ctr, r * 0.45f, r * 0.2f, 5);
  c.Fill(Move(star, V2{0, r * 0.05f}), WithA(pal::kGoldDark, 0.9f));
  c.Fill(star, Rgb(0xFFE68A));
  c.Fill(Ellipse{ctr + V2{-r * 0.35f, -r * 0.5f}, r * 0.28f, r * 0.14f}, WithA({1, 1, 1, 1}, 0.7f));
}

void Gem(Canvas& c, V2 ctr, float r, Col tone) {
  // A cut diamond: table on top, pavilion pointing down.
  Polygon outline{{ctr + V2{-r, -r * 0.25f}, ctr + V2{-r * 0.55f, -r * 0.75f}, ctr + V2{r * 0.55f, -r * 0.75f},
                   ctr + V2{r, -r * 0.25f}, ctr + V2{0, r}}};
  c.Fill(Move(Grow(outline, r * 0.08f), V2{0, r * 0.1f}), WithA(pal::kInk, 0.35f));
  c.Fill(Grow(outline, r * 0.08f), Shade(tone, 0.75f));
  c.Fill(outline, Shade(tone, 0.15f));
  c.Fill(Polygon{{ctr + V2{-r * 0.55f, -r * 0.75f}, ctr + V2{r * 0.55f, -r * 0.75f}, ctr + V2{r * 0.3f, -r * 0.25f},
                  ctr + V2{-r * 0.3f, -r * 0.25f}}},
         Lighter(tone, 0.55f));
  c.Fill(Polygon{{ctr + V2{-r, -r * 0.25f}, ctr + V2{-r * 0.3f, -r * 0.25f}, ctr + V2{0, r}}}, Lighter(tone, 0.2f));
  c.Fill(Polygon{{ctr + V2{r * 0.3f, -r * 0.25f}, ctr + V2{r, -r * 0.25f}, ctr + V2{0, r}}}, Shade(tone, 0.4f));
  c.Fill(Polygon{{ctr + V2{-r * 0.3f, -r * 0.25f}, ctr + V2{r * 0.3f, -r * 0.25f}, ctr + V2{0, r}}}, tone);
  c.Fill(
      Polygon{{ctr + V2{-r * 0.45f, -r * 0.65f}, ctr + V2{-r * 0.15f, -r * 0.65f}, ctr + V2{-r * 0.35f, -r * 0.35f}}},
      WithA({1, 1, 1, 1}, 0.85f));
}

void Heart(Canvas& c, V2 ctr, float size, Col tone) {
  Polygon h = HeartPoly(ctr, size);
  c.Fill(Move(Grow(h, size * 0.05f), V2{0, size * 0.06f}), WithA(pal::kInk, 0.35f));
  c.Fill(Grow(h, size * 0.05f), Shade(tone, 0.7f));
  c.Fill(h, Radial{ctr + V2{-size * 0.15f, -size * 0.2f},
                   size * 0.8f,
                   {{0, Lighter(tone, 0.45f)}, {0.5f, tone}, {1, Shade(tone, 0.4f)}}});
  c.Fill(Turn(Ellipse{ctr + V2{-size * 0.2f, -size * 0.18f}, size * 0.13f, size * 0.07f},
              ctr + V2{-size * 0.2f, -size * 0.18f}, -40),
         WithA({1, 1, 1, 1}, 0.8f));
}

void PanelBox(Canvas& c, Box b, float corner, Col face, Col rim, Col ink) {
  RoundRect outer = RRect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, corner);
  float w = corner * 0.22f;
  c.Fill(outer, ink);
  RoundRect rimR = RRect(b.x0 + w * 0.5f, b.y0 + w * 0.5f, b.x1 - b.x0 - w, b.y1 - b.y0 - w, corner - w * 0.5f);
  c.Fill(rimR, Linear{{0, b.y0}, {0, b.y1}, {{0, Lighter(rim, 0.35f)}, {1, Shade(rim, 0.3f)}}});
  RoundRect inner =
      RRect(b.x0 + w * 1.6f, b.y0 + w * 1.6f, b.x1 - b.x0 - w * 3.2f, b.y1 - b.y0 - w * 3.2f, corner - w * 1.6f);
  c.Fill(Grow(inner, w * 0.25f), Shade(rim, 0.5f));
  c.Fill(inner, Linear{{0, b.y0}, {0, b.y1}, {{0, Lighter(face, 0.3f)}, {1, face}}});
  // Soft inner shadow under the top edge.
  c.FillDepth(
      inner,
      [&](float d, V2) {
        if (d < 0) return Col{0, 0, 0, 0};
        return WithA(Shade(face, 0.5f), 0.25f * (1 - Smooth(0, corner * 0.35f, d)));
      },
      0);
  // Top gloss on the rim.
  c.Fill(Capsule{{b.x0 + corner, b.y0 + w * 0.9f}, {b.x1 - corner, b.y0 + w * 0.9f}, w * 0.28f},
         WithA({1, 1, 1, 1}, 0.45f));
}

void ButtonFace(Canvas& c, Box b, Col tone, bool pressed) {
  float h = b.y1 - b.y0, r = h * 0.42f;
  float lift = pressed ? h * 0.03f : h * 0.09f;
  RoundRect base = RRect(b.x0, b.y0 + lift, b.x1 - b.x0, h - lift, r);
  RoundRect top = RRect(b.x0, b.y0 + (pressed ? lift : 0), b.x1 - b.x0, h - lift, r);
  c.Fill(Grow(base, h * 0.03f), pal::kInk);
  c.Fill(base, Shade(tone, 0.55f));
  c.Fill(Grow(top, h * 0.03f), pal::kInk);
  c.Fill(top, Linear{{0, top.c.y - top.half.y},
                     {0, top.c.y + top.half.y},
                     {{0, Lighter(tone, 0.35f)}, {0.5f, tone}, {1, Shade(tone, 0.2f)}}});
  RoundRect shine =
      RRect(b.x0 + r * 0.5f, top.c.y - top.half.y + h * 0.07f, b.x1 - b.x0 - r, (h - lift) * 0.36f, r * 0.6f);
  c.Fill(shine, Linear{{0, shine.c.y - shine.half.y},
                       {0, shine.c.y + shine.half.y},
                       {{0, WithA({1, 1, 1, 1}, 0.65f)}, {1, WithA({1, 1, 1, 1}, 0.08f)}}});
}

// ---------------------------------------------------------------------------------------------
// Glyphs: strokes in a box 0.62 wide and 1 high.

namespace {
std::vector<V2> Arc(V2 c, float rx, float ry, float d0, float d1, int n = 20) {
  std::vector<V2> v;
  for (int i = 0; i <= n; ++i) {
    float a = (d0 + (d1 - d0) * i / n) * kPi / 180.f;
    v.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
  }
  return v;
}
std::vector<V2> Cat(std::vector<V2> a, const std::vector<V2>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<std::vector<V2>> GlyphStrokes(char g) {
  const float W = 0.62f;
  switch (g) {
    case '0': return {Arc({W / 2, 0.5f}, W / 2 - 0.04f, 0.42f, 0, 360, 40)};
    case '1': return {{{0.12f, 0.24f}, {0.33f, 0.08f}, {0.33f, 0.92f}}};
    case '2': return {Cat(Arc({W / 2, 0.31f}, 0.23f, 0.23f, 200, 360 + 30, 16), {{0.08f, 0.92f}, {0.56f, 0.92f}})};
    case '3':
      return {Cat(Arc({W / 2, 0.29f}, 0.21f, 0.21f, 200, 450, 16), Arc({W / 2, 0.69f}, 0.24f, 0.23f, 270, 520, 16))};
    case '4': return {{{0.44f, 0.92f}, {0.44f, 0.08f}, {0.06f, 0.66f}, {0.58f, 0.66f}}};
    case '5':
      return {Cat({{0.54f, 0.08f}, {0.14f, 0.08f}, {0.1f, 0.46f}}, Arc({0.3f, 0.66f}, 0.25f, 0.26f, 230, 500, 18))};
    case '6':
      return {Cat(Arc({0.34f, 0.5f}, 0.28f, 0.42f, 290, 180, 12), Arc({W / 2, 0.68f}, 0.25f, 0.24f, 180, 540, 24))};
    case '7': return {{{0.06f, 0.08f}, {0.56f, 0.08f}, {0.22f, 0.92f}}};
    case '8': return {Arc({W / 2, 0.28f}, 0.2f, 0.2f, 0, 360, 24), Arc({W / 2, 0.7f}, 0.25f, 0.22f, 0, 360, 24)};
    case '9': return {Cat(Arc({W / 2, 0.32f}, 0.25f, 0.24f, 0, 360, 24), Arc({0.28f, 0.5f}, 0.28f, 0.42f, 0, 110, 12))};
    case '+': return {{{0.08f, 0.55f}, {0.54f, 0.55f}}, {{0.31f, 0.32f}, {0.31f, 0.78f}}};
    case '-': return {{{0.1f, 0.55f}, {0.52f, 0.55f}}};
    case 'x': return {{{0.1f, 0.36f}, {0.52f, 0.84f}}, {{0.52f, 0.36f}, {0.1f, 0.84f}}};
    case '/': return {{{0.52f, 0.08f}, {0.1f, 0.92f}}};
    case ':': return {{{0.31f, 0.34f}, {0.31f, 0.34f}}, {{0.31f, 0.8f}, {0.31f, 0.8f}}};
    case '%':
      return {Arc({0.15f, 0.25f}, 0.1f, 0.13f, 0, 360, 16),
              {{0.52f, 0.1f}, {0.1f, 0.9f}},
              Arc({0.47f, 0.75f}, 0.1f, 0.13f, 0, 360, 16)};
    case '!': return {{{0.31f, 0.1f}, {0.31f, 0.62f}}, {{0.31f, 0.88f}, {0.31f, 0.88f}}};
    case '?':
      return {Cat(Arc({W / 2, 0.3f}, 0.22f, 0.2f, 190, 420, 16), {{0.31f, 0.62f}}), {{0.31f, 0.88f}, {0.31f, 0.88f}}};
    default: return {};
  }
}
}  // namespace

float GlyphAdvance(char g, float h) {
  if (g == ' ') return h * 0.35f;
  if (g == '1') return h * 0.5f;
  if (g == ':' || g == '!') return h * 0.36f;
  return h * 0.64f;
}

void DrawGlyph(Canvas& c, char glyph, V2 tl, float h, Col face, Col face2, Col ink, float weight) {
  auto strokes = GlyphStrokes(glyph);
  if (strokes.empty()) return;
  float dx = glyph == '1' ? -0.07f * h : (glyph == ':' || glyph == '!') ? -0.13f * h : 0;
  std::vector<Polyline> lines;
  for (auto& s : strokes) {
    Polyline p{{}, h * weight * 0.5f};
    for (V2 q : s) p.v.push_back(tl + V2{q.x * h + dx, q.y * h});
    lines.push_back(p);
  }
  Box box{1e9f, 1e9f, -1e9f, -1e9f};
  for (auto& l : lines) box = box.Union(l.Bounds());
  Shape shape(
      [lines](V2 p) {
        float d = 1e9f;
        for (auto& l : lines) d = std::min(d, l(p));
        return d;
      },
      box);
  float ow = h * weight * 0.45f;
  c.Fill(Move(Grow(shape, ow), V2{0, h * 0.05f}), WithA(ink, 0.6f));
  c.Fill(Grow(shape, ow), ink);
  c.Fill(shape, Linear{{0, tl.y}, {0, tl.y + h}, {{0.1f, face}, {0.95f, face2}}});
  // Gloss on the upper part of the strokes.
  Shape upper([tl, h](V2 p) { return p.y - (tl.y + h * 0.4f); },
              Box{tl.x - h, tl.y - h, tl.x + 2 * h, tl.y + h * 0.42f});
  c.Fill(Inter(shape, upper), WithA({1, 1, 1, 1}, 0.28f));
}

void DrawText(Canvas& c, const std::string& s, V2 centre, float h, Col face, Col face2, Col ink) {
  float w = 0;
  for (char g : s) w += GlyphAdvance(g, h);
  float x = centre.x - w / 2;
  for (char g : s) {
    DrawGlyph(c, g, {x, centre.y - h / 2}, h, face, face2, ink);
    x += GlyphAdvance(g, h);
  }
}

}  // namespace ag
