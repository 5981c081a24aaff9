// Bubble pictures (the BubbleSprite list, 1-based by the "img" column), the aim-guide dots and
// the score and combo digits.
#include "art.h"

namespace ag {

namespace {

constexpr V2 kC{32, 32};
constexpr float kR = 29.5f;

void Plain(Canvas& c, int colour) {
  GlossyBall(c, kC, kR, pal::kBubble[colour], 0);
  ColourSymbol(c, colour, kC + V2{0, 1}, 27, pal::kBubble[colour]);
  Highlight(c, kC, kR, 1);
}

// Colour-changing family: the plain bubble wrapped in a rainbow swirl.
void Changing(Canvas& c, int colour) {
  Plain(c, colour);
  for (int i = 0; i < 6; ++i) {
    Col h = Hsv(i * 60.f + 10, 0.75f, 1);
    c.Fill(ArcBand(kC, kR - 4.2f, kR - 1.2f, -90 + i * 60.f + 4, -90 + i * 60.f + 52, 10), WithA(h, 0.85f));
  }
  c.Fill(StarPoly(kC + V2{17, -17}, 6, 2.2f, 4, 0), WithA({1, 1, 1, 1}, 0.95f));
}

// Pass-through family: a ghostly glass shell in the colour, dashed rim.
void Ghost(Canvas& c, int colour) {
  Col b = pal::kBubble[colour];
  c.Fill(Circle{kC, kR},
         Radial{kC, kR, {{0, WithA(Lighter(b, 0.6f), 0.25f)}, {0.75f, WithA(b, 0.4f)}, {1, WithA(b, 0.85f)}}});
  for (int i = 0; i < 12; ++i) c.Fill(ArcBand(kC, kR - 1.5f, kR + 0.8f, i * 30.f, i * 30.f + 18, 6), Shade(b, 0.45f));
  ColourSymbol(c, colour, kC, 24, b);
  Highlight(c, kC, kR, 0.9f);
}

// "Pops with a neighbouring landing shot": colour bubble with a ring of burst marks.
void Burst(Canvas& c, int colour) {
  Plain(c, colour);
  for (int i = 0; i < 8; ++i) {
    V2 a = kC + Polar(i * 45.f + 22.5f, kR - 7), b = kC + Polar(i * 45.f + 22.5f, kR - 2.5f);
    c.Fill(Capsule{a, b, 1.6f}, WithA({1, 1, 1, 1}, 0.85f));
  }
}

// Mirror family: colour bubble inside a silver frame.
void Mirrored(Canvas& c, int colour) {
  GlossyBall(c, kC, kR, Rgb(0xC9D3E0), 0);
  GlossyBall(c, kC, kR - 6, pal::kBubble[colour], 0);
  ColourSymbol(c, colour, kC, 21, pal::kBubble[colour]);
  for (int i = 0; i < 4; ++i) c.Fill(Circle{kC + Polar(45 + i * 90.f, kR - 3), 1.6f}, Rgb(0x7D8BA0));
  Highlight(c, kC, kR, 1);
}

void Stone(Canvas& c) {
  Rng rng(77);
  std::vector<V2> pts;
  for (int i = 0; i < 11; ++i) pts.push_back(kC + Polar(i * 360.f / 11, kR * rng.R(0.88f, 1.0f)));
  Polygon rock = SmoothClosed(pts, 5);
  Col base = Rgb(0x9C8F84);
  c.Fill(Grow(rock, 1.4f), Rgb(0x3F3530));
  c.Fill(rock, Radial{kC + V2{-8, -10}, kR * 1.6f, {{0, Rgb(0xD3CAC0)}, {0.45f, base}, {1, Rgb(0x4E433D)}}});
  // Speckles and cracks.
  for (int i = 0; i < 40; ++i) {
    V2 p = kC + Polar(rng.R(0, 360), rng.R(0, kR - 4));
    c.Fill(Circle{p, rng.R(0.4f, 1.2f)}, WithA(rng.F() < 0.5f ? Rgb(0x5A4E47) : Rgb(0xE6DED4), 0.5f));
  }
  c.Fill(Polyline{{kC + V2{-14, -6}, kC + V2{-5, -2}, kC + V2{-2, 8}, kC + V2{6, 12}}, 0.9f}, Rgb(0x4A3F39));
  c.Fill(Polyline{{kC + V2{-5, -2}, kC + V2{5, -9}, kC + V2{14, -8}}, 0.8f}, Rgb(0x4A3F39));
  c.Fill(Polyline{{kC + V2{-13, -7}, kC + V2{-4, -3}, kC + V2{-1, 7}}, 0.5f}, WithA(Rgb(0xEDE6DD), 0.6f));
  Highlight(c, kC, kR, 0.45f);
}

void Spike(Canvas& c) {
  Polygon spikes = StarPoly(kC, kR + 0.5f, kR - 9, 12, -90);
  c.Fill(Grow(spikes, 1.2f), Rgb(0x23262E));
  c.Fill(spikes, Radial{kC + V2{-6, -8}, kR * 1.5f, {{0, Rgb(0xE8EDF3)}, {0.5f, Rgb(0x8E98A6)}, {1, Rgb(0x3B4250)}}});
  GlossyBall(c, kC, kR - 9, Rgb(0x6C7686), 0);
  for (int i = 0; i < 6; ++i) c.Fill(Circle{kC + Polar(i * 60.f, 12), 1.5f}, Rgb(0x39404C));
  Highlight(c, kC, kR - 9, 1);
}

void HangingPoint(Canvas& c) {
  GlossyBall(c, kC, kR, Rgb(0xB88A4A), 0);
  c.Fill(Circle{kC, 17}, Rgb(0x5A3A1E));
  c.Fill(Ring(Circle{kC, 12}, 4), Linear{kC + V2{0, -16}, kC + V2{0, 16}, {{0, Rgb(0xFFF0A8)}, {1, pal::kGoldDark}}});
  c.Fill(Circle{kC, 4.5f}, Rgb(0x3A2614));
  c.Fill(Circle{kC + V2{-1.2f, -1.2f}, 1.5f}, Rgb(0x9A7048));
  Highlight(c, kC, kR, 0.8f);
}

void IceBubble(Canvas& c) {
  GlossyBall(c, kC, kR, Rgb(0x8FDDF6), 0);
  Polygon cube = RegularPoly(kC, kR - 5, 6, 0);
  c.Fill(cube, WithA(Rgb(0xE6FAFF), 0.45f));
  c.Fill(Ring(cube, 0.9f), WithA({1, 1, 1, 1}, 0.8f));
  for (int i = 0; i < 3; ++i)
    c.Fill(Capsule{kC + Polar(i * 60.f, 14), kC + Polar(i * 60.f + 180, 14), 1.3f}, WithA({1, 1, 1, 1}, 0.9f));
  for (int i = 0; i < 6; ++i) {
    V2 t = kC + Polar(i * 60.f, 10);
    c.Fill(Capsule{t, t + Polar(i * 60.f + 40, 5), 1}, WithA({1, 1, 1, 1}, 0.9f));
    c.Fill(Capsule{t, t + Polar(i * 60.f - 40, 5), 1}, WithA({1, 1, 1, 1}, 0.9f));
  }
  Highlight(c, kC, kR, 1);
}

void Air(Canvas& c) {
  // Soap bubble: clear middle, iridescent rim.
  c.FillDepth(
      Circle{kC, kR},
      [](float d, V2 p) {
        if (d < -0.7f) return Col{0, 0, 0, 0};
        float t = Clamp01(d / 9.f);
        float ang = std::atan2(p.y - 32, p.x - 32) * 57.3f;
        Col rim = Hsv(ang * 1.3f + 200, 0.45f, 1);
        Col col = Mix(rim, Rgb(0xDDF3FF), t);
        float a = Mixf(0.9f, 0.16f, Smooth(0, 1, t));
        if (d < 0.5f) a *= Clamp01(d + 0.7f);
        return WithA(col, a);
      },
      0);
  c.Fill(Ring(Circle{kC, kR - 0.5f}, 0.7f), WithA(Rgb(0x7FB8E0), 0.8f));
  Highlight(c, kC, kR, 1.1f);
  c.Fill(Circle{kC + V2{9, 11}, 3}, WithA({1, 1, 1, 1}, 0.5f));
}

void Bonus(Canvas& c) {
  GlossyBall(c, kC, kR, pal::kGold, 0);
  GoldStar(c, kC + V2{0, 1}, 14, Rgb(0xFFF3B0));
  for (int i = 0; i < 3; ++i) c.Fill(StarPoly(kC + Polar(-150 + i * 60.f, 22), 3, 1, 4, 0), WithA({1, 1, 1, 1}, 0.9f));
  Highlight(c, kC, kR, 1);
}

void Wand(Canvas& c, V2 at, float s) {
  c.Fill(Capsule{at + V2{-9, 9} * s, at + V2{4, -4} * s, 2.2f * s}, pal::kInk);
  c.Fill(Capsule{at + V2{-9, 9} * s, at + V2{4, -4} * s, 1.3f * s}, Rgb(0xF6E7FF));
  Polygon st = StarPoly(at + V2{6, -6} * s, 8 * s, 3.5f * s, 5);
  c.Fill(Grow(st, 1.2f), pal::kInk);
  c.Fill(st, Rgb(0xFFE65C));
}

void MagicElfBubble(Canvas& c) {
  GlossyBall(c, kC, kR, pal::kPink, 0);
  Wand(c, kC + V2{1, 1}, 1.2f);
  for (int i = 0; i < 5; ++i) c.Fill(Circle{kC + Polar(100 + i * 40.f, 21), 1.4f}, WithA({1, 1, 1, 1}, 0.9f));
  Highlight(c, kC, kR, 1);
}

void Web(Canvas& c, V2 ctr, float r, Col col, float w) {
  for (int i = 0; i < 8; ++i) c.Fill(Capsule{ctr, ctr + Polar(i * 45.f + 10, r), w}, col);
  for (int k = 1; k <= 3; ++k) {
    float rr = r * k / 3.4f;
    Polyline l{{}, w * 0.8f};
    for (int i = 0; i <= 8; ++i) {
      V2 a = ctr + Polar(i * 45.f + 10, rr);
      if (i > 0) {
        V2 prev = l.v.back();
        V2 mid = (prev + a) * 0.5f;
        l.v.push_back(Lerp(mid, ctr, 0.12f));
      }
      l.v.push_back(a);
    }
    c.Fill(l, col);
  }
}

void SpiderBubble(Canvas& c) {
  GlossyBall(c, kC, kR, Rgb(0x5B4A78), 0);
  Web(c, kC, kR - 3, WithA(Rgb(0xEDE6FF), 0.8f), 0.7f);
  // Small spider in the middle.
  c.Fill(Circle{kC + V2{0, 3}, 7}, Rgb(0x1E1628));
  c.Fill(Circle{kC + V2{0, -4}, 4.5f}, Rgb(0x1E1628));
  for (int s = -1; s <= 1; s += 2)
    for (int i = 0; i < 4; ++i) {
      V2 a = kC + V2{s * 4.f, 1.f + i * 2.f};
      V2 k = a + V2{s * 6.f, -3.f + i * 1.5f};
      V2 e = k + V2{s * 3.f, 5};
      c.Fill(Polyline{{a, k, e}, 0.9f}, Rgb(0x1E1628));
    }
  c.Fill(Circle{kC + V2{-1.7f, -4.5f}, 1.3f}, Rgb(0xFF4A6E));
  c.Fill(Circle{kC + V2{1.7f, -4.5f}, 1.3f}, Rgb(0xFF4A6E));
  Highlight(c, kC, kR, 0.9f);
}

void Dye(Canvas& c) {
  GlossyBall(c, kC, kR, Rgb(0xF4F0FA), 0);
  for (int i = 0; i < 5; ++i) {
    Col b = pal::kBubble[i];
    c.Fill(ArcBand(kC, 5, kR - 1, -90 + i * 72.f, -90 + i * 72.f + 72, 12),
           Radial{kC, kR, {{0, Lighter(b, 0.4f)}, {1, Shade(b, 0.2f)}}}, 0.95f);
  }
  // Swirl mask: a white spiral drawn over the wedges.
  Polyline sp{{}, 2.0f};
  for (int i = 0; i <= 60; ++i) sp.v.push_back(kC + Polar(i * 12.f, 2 + i * 0.42f));
  c.Fill(sp, WithA({1, 1, 1, 1}, 0.85f));
  DropPoly(kC, 10);
  Polygon drop = DropPoly(kC + V2{0, -1}, 15);
  c.Fill(Grow(drop, 1.2f), pal::kInk);
  c.Fill(drop, Linear{kC + V2{0, -8}, kC + V2{0, 8}, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xD8CCF0)}}});
  Highlight(c, kC, kR, 1);
}

void ElementBall(Canvas& c, int which) {
  // 0 fire, 1 lightning, 2 ice, 3 wood
  const Col tones[4] = {Rgb(0xFF6A1F), Rgb(0x3D7BFF), Rgb(0x6FE3FF), Rgb(0x8A5A2E)};
  Col t = tones[which];
  c.Glow(Circle{kC, kR - 3}, 3, WithA(Lighter(t, 0.3f), 0.9f));
  GlossyBall(c, kC, kR - 1, t, 0);
  switch (which) {
    case 0: {
      Polygon f = FlamePoly(kC + V2{0, 1}, 34);
      c.Fill(Grow(f, 1.4f), Rgb(0x8A1E05));
      c.Fill(f,
             Linear{kC + V2{0, -16}, kC + V2{0, 17}, {{0, Rgb(0xFFF3A0)}, {0.5f, Rgb(0xFFC233)}, {1, Rgb(0xFF6A1F)}}});
      c.Fill(FlamePoly(kC + V2{0, 7}, 16), Rgb(0xFFF7D0));
      break;
    }
    case 1: {
      Polygon b = BoltPoly(kC, 36);
      c.Fill(Grow(b, 1.6f), Rgb(0x1A2C80));
      c.Fill(b, Linear{kC + V2{0, -18}, kC + V2{0, 18}, {{0, Rgb(0xFFFFD0)}, {1, Rgb(0xFFD21F)}}});
      break;
    }
    case 2: {
      for (int i = 0; i < 3; ++i) {
        c.Fill(Capsule{kC + Polar(i * 60.f + 90, 15), kC + Polar(i * 60.f + 270, 15), 2.4f}, Rgb(0x1C7DA8));
      }
      for (int i = 0; i < 3; ++i)
        c.Fill(Capsule{kC + Polar(i * 60.f + 90, 15), kC + Polar(i * 60.f + 270, 15), 1.4f}, Rgb(0xFFFFFF));
      for (int i = 0; i < 6; ++i) {
        V2 p = kC + Polar(i * 60.f + 90, 10);
        c.Fill(Capsule{p, p + Polar(i * 60.f + 90 + 45, 5), 1.1f}, Rgb(0xFFFFFF));
        c.Fill(Capsule{p, p + Polar(i * 60.f + 90 - 45, 5), 1.1f}, Rgb(0xFFFFFF));
      }
      break;
    }
    default: {
      // Wood grain rings and a sprout.
      for (int k = 1; k < 5; ++k)
        c.Fill(Ring(Ellipse{kC + V2{2, 4}, k * 5.5f, k * 4.5f}, 0.7f), WithA(Rgb(0x4A2A12), 0.6f));
      c.Fill(Capsule{kC + V2{0, -6}, kC + V2{0, -15}, 1.4f}, Rgb(0x2E7A1E));
      Polygon l1 = LeafPoly(kC + V2{6, -17}, 13, 7, -20), l2 = LeafPoly(kC + V2{-6, -16}, 11, 6, 200);
      c.Fill(Grow(l1, 1), Rgb(0x1F5A14));
      c.Fill(l1, Rgb(0x7DDB4A));
      c.Fill(Grow(l2, 1), Rgb(0x1F5A14));
      c.Fill(l2, Rgb(0x6CCB3C));
      break;
    }
  }
  Highlight(c, kC, kR - 1, 0.9f);
}

void Bomb(Canvas& c) {
  V2 b = kC + V2{0, 3};
  GlossyBall(c, b, 25, Rgb(0x3A3F4E), 0);
  c.Fill(RRect(b.x - 7, b.y - 30, 14, 8, 2), Rgb(0x23262E));
  c.Fill(RRect(b.x - 5.5f, b.y - 29, 11, 5, 1.5f), Rgb(0x8E98A6));
  std::vector<V2> fuse;
  BezierTo(fuse, b + V2{0, -29}, b + V2{2, -34}, b + V2{10, -34}, b + V2{13, -31}, 10);
  c.Fill(Polyline{fuse, 1.5f}, Rgb(0xC9A06A));
  V2 sp = b + V2{14, -31};
  c.Glow(Circle{sp, 3}, 2.5f, Rgb(0xFFB02E));
  c.Fill(StarPoly(sp, 5.5f, 2, 8, 0), Rgb(0xFFE45C));
  c.Fill(Circle{sp, 1.6f}, Rgb(0xFFFFFF));
  Highlight(c, b, 25, 1);
}

void Arrow(Canvas& c) {
  GlossyBall(c, kC, kR, Rgb(0x2FC7B5), 0);
  V2 tail = kC + V2{-12, 12}, tip = kC + V2{12, -12};
  c.Fill(Capsule{tail, tip, 3}, pal::kInk);
  c.Fill(Capsule{tail, tip, 1.8f}, Rgb(0xFFF2C4));
  Polygon head{{tip + V2{5, -5}, tip + V2{-7, -1}, tip + V2{1, 7}}};
  c.Fill(Grow(head, 1.3f), pal::kInk);
  c.Fill(head, Rgb(0xFFE65C));
  for (int i = 0; i < 2; ++i) {
    Polygon fl = LeafPoly(tail + V2{-1.f + i * 4, 1.f - i * 4}, 9, 5, 45 + 90);
    c.Fill(Grow(fl, 1), pal::kInk);
    c.Fill(fl, Rgb(0xFF7FB6));
  }
  Highlight(c, kC, kR, 1);
}

void ElfShot(Canvas& c) {
  c.Glow(Circle{kC, kR - 4}, 4, WithA(Rgb(0xFFB8F0), 0.9f));
  GlossyBall(c, kC, kR - 1, Rgb(0xC77DFF), 0);
  Wand(c, kC, 1.3f);
  for (int i = 0; i < 6; ++i)
    c.Fill(StarPoly(kC + Polar(i * 60.f + 15, 20), 2.8f, 1, 4, 0), WithA({1, 1, 1, 1}, 0.95f));
  Highlight(c, kC, kR - 1, 1);
}

void Laser(Canvas& c) {
  GlossyBall(c, kC, kR, Rgb(0xE8246A), 0);
  c.Fill(Ring(Circle{kC, 13}, 2), Rgb(0xFFE1EC));
  c.Fill(Circle{kC, 5}, Rgb(0xFFFFFF));
  for (int i = 0; i < 4; ++i) c.Fill(Capsule{kC + Polar(i * 90.f, 9), kC + Polar(i * 90.f, 22), 1.8f}, Rgb(0xFFE1EC));
  c.Glow(Circle{kC, 5}, 3, Rgb(0xFFFFFF), 0.8f);
  Highlight(c, kC, kR, 1);
}

void Mirror(Canvas& c) {
  GlossyBall(c, kC, kR, Rgb(0xB8C6D8), 0);
  c.Fill(Circle{kC, kR - 6},
         Linear{kC + V2{-20, -20},
                kC + V2{20, 20},
                {{0, Rgb(0xF4FAFF)}, {0.45f, Rgb(0x9FB4CC)}, {0.55f, Rgb(0xE8F2FF)}, {1, Rgb(0x7F95B0)}}});
  for (int i = 0; i < 3; ++i)
    c.Fill(Inter(Capsule{kC + V2{-20.f + i * 8, 10}, kC + V2{-4.f + i * 8, -12}, 1.1f + (i == 1) * 0.8f},
                 Circle{kC, kR - 7}),
           WithA({1, 1, 1, 1}, 0.85f));
  Highlight(c, kC, kR, 1);
}

void FillBubble(Canvas& c) {
  GlossyBall(c, kC, kR, Rgb(0xF3E3C2), 0);
  c.Fill(Ring(Circle{kC, kR - 5}, 1.2f), WithA(pal::kWood, 0.8f));
  for (int i = 0; i < 12; ++i) c.Fill(Circle{kC + Polar(i * 30.f, kR - 5), 1.4f}, pal::kWood);
  DrawText(c, "?", kC + V2{1, 1}, 24, Rgb(0xFFFFFF), Rgb(0xFFD37A), pal::kWoodDark);
  Highlight(c, kC, kR, 1);
}

void BossShell(Canvas& c) {
  // The snail boss's shell fills its cell; the creature itself is an animated overlay.
  GlossyBall(c, kC, kR, Rgb(0xD9853B), 0);
  Polyline sp{{}, 2.2f};
  for (int i = 0; i <= 80; ++i) sp.v.push_back(kC + V2{2, 1} + Polar(i * 11.f, 1.5f + i * 0.3f));
  c.Fill(sp, Rgb(0x7A3A12));
  Polyline hl{{}, 0.9f};
  for (int i = 0; i <= 80; ++i) hl.v.push_back(kC + V2{1, 0} + Polar(i * 11.f, 1.5f + i * 0.3f));
  c.Fill(hl, WithA(Rgb(0xFFD9A0), 0.7f));
  Highlight(c, kC, kR, 1);
}

// Boss family F..K: carved rune stones.
void Rune(Canvas& c, int k) {
  const Col tones[6] = {Rgb(0x7B8794), Rgb(0x6C7F6A), Rgb(0x8C7A66), Rgb(0x7A6F8E), Rgb(0x66808A), Rgb(0x8A6B6B)};
  GlossyBall(c, kC, kR, tones[k], 0);
  Polygon glyph = k == 5 ? RegularPoly(kC, 11, 24) : RegularPoly(kC, 12, 3 + k, k == 1 ? 45 : -90);
  c.Fill(Move(Grow(glyph, 1.8f), V2{0, 1.2f}), WithA(Rgb(0x20242A), 0.8f));
  c.Fill(Ring(glyph, 1.8f), Rgb(0x9FF3FF));
  c.Glow(Ring(glyph, 1.2f), 2, WithA(Rgb(0x5FE0FF), 0.8f));
  Highlight(c, kC, kR, 0.6f);
}

void GlassForCreature(Canvas& c, Col tint) {
  c.Fill(Circle{kC, kR}, Radial{kC,
                                kR,
                                {{0, WithA(Lighter(tint, 0.8f), 0.35f)},
                                 {0.8f, WithA(tint, 0.45f)},
                                 {1, WithA(Shade(tint, 0.3f), 0.9f)}}});
  c.Fill(Ring(Circle{kC, kR - 0.6f}, 0.9f), WithA(Shade(tint, 0.4f), 0.9f));
  Highlight(c, kC, kR, 1);
}

void FlyObject(Canvas& c) {
  GlassForCreature(c, Rgb(0xB9E8FF));
  Polygon wingL = LeafPoly(kC + V2{-11, -4}, 16, 9, 200), wingR = LeafPoly(kC + V2{11, -4}, 16, 9, -20);
  c.Fill(wingL, WithA({1, 1, 1, 1}, 0.8f));
  c.Fill(wingR, WithA({1, 1, 1, 1}, 0.8f));
}

void Big(Canvas& c) {
  // A bubble three cells across: centre (96,96), radius ~ 94 units.
  V2 ctr{96, 96};
  float r = 93;
  GlossyBall(c, ctr, r, Rgb(0x4FB7E8), 0);
  for (int i = 0; i < 6; ++i) {
    V2 p = ctr + Polar(i * 60.f + 30, 58);
    GlossyBall(c, p, 16, Lighter(Rgb(0x4FB7E8), 0.25f), 0.5f);
  }
  GoldStar(c, ctr, 36);
  Highlight(c, ctr, r, 1);
}

}  // namespace

int BubbleSpriteCount() { return 55; }

void RegisterBubbles() {
  for (int img = 1; img <= BubbleSpriteCount(); ++img) {
    AddJob("bubble", [img](Out& o) { o.Png("Img/bubble/bubble_" + std::to_string(img), BubbleImage(img)); });
  }
  // Aim-guide dots: one per colour, 0 is the neutral white dot.
  for (int i = 0; i <= 5; ++i)
    AddJob("pointer", [i](Out& o) {
      Pic p(20, 20);
      Col t = i == 0 ? Rgb(0xFFFFFF) : Lighter(pal::kBubble[i - 1], 0.25f);
      p.c.Glow(Circle{{10, 10}, 5.5f}, 2.2f, WithA(t, 0.7f));
      p.c.Fill(Circle{{10, 10}, 5.8f}, WithA(Shade(t, 0.5f), 0.9f));
      p.c.Fill(Circle{{10, 10}, 4.8f}, Radial{{8.5f, 8.5f}, 6, {{0, Lighter(t, 0.7f)}, {1, t}}});
      p.c.Fill(Circle{{8.5f, 8.3f}, 1.4f}, WithA({1, 1, 1, 1}, 0.9f));
      o.Png("Img/pointer/pointer" + std::to_string(i), p.img);
    });
  // Floating score digits (white-gold) and the combo banner digits (bigger, orange to red).
  for (int d = 0; d <= 9; ++d) {
    AddJob("digits", [d](Out& o) {
      Pic p(26, 36);
      DrawGlyph(p.c, char('0' + d), {3, 3}, 30, Rgb(0xFFFFFF), Rgb(0xFFD23F), Rgb(0x7A3A0A), 0.2f);
      o.Png("Img/combo/game_score_" + std::to_string(d), p.img);
      Pic q(48, 64);
      DrawGlyph(q.c, char('0' + d), {5, 5}, 54, Rgb(0xFFF07A), Rgb(0xFF5A1F), Rgb(0x5A1405), 0.22f);
      o.Png("Img/combo/game_num_combo_" + std::to_string(d), q.img);
    });
  }
}

const Image& BubbleImage(int img) {
  return Memo("bubble" + std::to_string(img), [img] {
    bool big = img == 55;
    Pic p(big ? 192 : 64, big ? 192 : 64);
    Canvas& c = p.c;
    if (img >= 1 && img <= 5)
      Plain(c, img - 1);
    else if (img <= 10)
      Changing(c, img - 6);
    else if (img == 11)
      FlyObject(c);
    else if (img == 12)
      Stone(c);
    else if (img == 13)
      Spike(c);
    else if (img == 14)
      HangingPoint(c);
    else if (img == 15)
      IceBubble(c);
    else if (img == 16)
      Air(c);
    else if (img == 17)
      Bonus(c);
    else if (img == 18)
      MagicElfBubble(c);
    else if (img == 19)
      SpiderBubble(c);
    else if (img == 20)
      Dye(c);
    else if (img <= 25)
      Ghost(c, img - 21);
    else if (img <= 29)
      ElementBall(c, img - 26);
    else if (img <= 34)
      Burst(c, img - 30);
    else if (img <= 39)
      Mirrored(c, img - 35);
    else if (img == 40)
      Bomb(c);
    else if (img == 41)
      Arrow(c);
    else if (img == 42)
      ElfShot(c);
    else if (img == 43)
      Laser(c);
    else if (img == 44)
      Mirror(c);
    else if (img == 45)
      FillBubble(c);
    else if (img == 46)
      BossShell(c);
    else if (img <= 52)
      Rune(c, img - 47);
    else if (img == 53)
      GlassForCreature(c, Rgb(0x9FE8C8));
    else if (img == 54)
      GlassForCreature(c, Rgb(0xFFD59A));
    else
      Big(c);
    return std::move(p.img);
  });
}

}  // namespace ag
