// Creatures and characters, and the pictures of every animation table.
#include "art.h"
#include "tables.h"

namespace ag {

namespace {

const Col kWhite{1, 1, 1, 1};
const Col kEyeInk = Rgb(0x2A1A2E);

enum Eye { kOpen, kClosed, kHappy, kSquint, kTeary, kDizzy, kWorried };
enum Mouth { kSmile, kGrin, kFrown, kOh, kWavy, kCry };

void DrawEye(Canvas& c, V2 p, float r, Eye e, bool left) {
  switch (e) {
    case kOpen:
    case kTeary:
    case kWorried: {
      Ellipse eye{p, r * 0.8f, r};
      c.Fill(eye, Linear{p + V2{0, -r}, p + V2{0, r}, {{0, kEyeInk}, {1, Rgb(0x5A3A6E)}}});
      c.Fill(Circle{p + V2{-r * 0.25f, -r * 0.4f}, r * 0.34f}, kWhite);
      c.Fill(Circle{p + V2{r * 0.3f, r * 0.35f}, r * 0.16f}, kWhite);
      if (e == kWorried) {
        V2 a = p + V2{left ? -r : r, -r * 1.5f}, b = p + V2{left ? r * 0.6f : -r * 0.6f, -r * 1.9f};
        c.Fill(Capsule{a, b, r * 0.18f}, kEyeInk);
      }
      if (e == kTeary) {
        Polygon d = DropPoly(p + V2{left ? -r * 0.6f : r * 0.6f, r * 1.5f}, r * 1.1f);
        c.Fill(d, WithA(Rgb(0x8FD8FF), 0.95f));
      }
      break;
    }
    case kClosed:
      c.Fill(Polyline{{p + V2{-r * 0.8f, 0}, p + V2{0, r * 0.35f}, p + V2{r * 0.8f, 0}}, r * 0.2f}, kEyeInk);
      break;
    case kHappy:
      c.Fill(Polyline{{p + V2{-r * 0.8f, r * 0.2f}, p + V2{0, -r * 0.5f}, p + V2{r * 0.8f, r * 0.2f}}, r * 0.22f},
             kEyeInk);
      break;
    case kSquint: {
      float s = left ? 1.f : -1.f;
      c.Fill(Polyline{{p + V2{-r * 0.7f * s, -r * 0.6f}, p + V2{r * 0.6f * s, 0}, p + V2{-r * 0.7f * s, r * 0.6f}},
                      r * 0.22f},
             kEyeInk);
      break;
    }
    case kDizzy: {
      Polyline sp{{}, r * 0.14f};
      for (int i = 0; i <= 30; ++i) sp.v.push_back(p + Polar(i * 24.f, r * i / 30.f));
      c.Fill(sp, kEyeInk);
      break;
    }
  }
}

void DrawMouth(Canvas& c, V2 p, float w, Mouth m) {
  switch (m) {
    case kSmile:
      c.Fill(Polyline{{p + V2{-w / 2, 0}, p + V2{0, w * 0.32f}, p + V2{w / 2, 0}}, w * 0.09f}, kEyeInk);
      break;
    case kGrin: {
      Polygon g{{p + V2{-w / 2, -w * 0.05f}, p + V2{w / 2, -w * 0.05f}, p + V2{w * 0.3f, w * 0.35f},
                 p + V2{0, w * 0.45f}, p + V2{-w * 0.3f, w * 0.35f}}};
      Polygon sg = SmoothClosed(g.v, 4);
      c.Fill(Grow(sg, w * 0.05f), kEyeInk);
      c.Fill(sg, Rgb(0xC0304A));
      c.Fill(Ellipse{p + V2{0, w * 0.3f}, w * 0.2f, w * 0.1f}, Rgb(0xFF7F9A));
      break;
    }
    case kFrown:
      c.Fill(Polyline{{p + V2{-w / 2, w * 0.25f}, p + V2{0, -w * 0.05f}, p + V2{w / 2, w * 0.25f}}, w * 0.09f},
             kEyeInk);
      break;
    case kOh:
      c.Fill(Ellipse{p + V2{0, w * 0.1f}, w * 0.2f, w * 0.26f}, kEyeInk);
      c.Fill(Ellipse{p + V2{0, w * 0.18f}, w * 0.12f, w * 0.12f}, Rgb(0xC0304A));
      break;
    case kWavy: {
      Polyline l{{}, w * 0.08f};
      for (int i = 0; i <= 12; ++i) l.v.push_back(p + V2{-w / 2 + w * i / 12.f, std::sin(i * kPi / 3) * w * 0.08f});
      c.Fill(l, kEyeInk);
      break;
    }
    case kCry: {
      Polygon g = SmoothClosed(
          {p + V2{-w / 2, w * 0.3f}, p + V2{0, -w * 0.1f}, p + V2{w / 2, w * 0.3f}, p + V2{0, w * 0.35f}}, 4);
      c.Fill(Grow(g, w * 0.05f), kEyeInk);
      c.Fill(g, Rgb(0xC0304A));
      break;
    }
  }
}

void Blush(Canvas& c, V2 p, float r) { c.Fill(Ellipse{p, r, r * 0.6f}, WithA(Rgb(0xFF7F9A), 0.55f)); }

// A soft body blob with ink outline, top-lit.
template <class S>
void Body(Canvas& c, const S& s, V2 top, V2 bottom, Col tone, float ink = 1.4f) {
  c.Fill(Grow(s, ink), pal::kInk);
  c.Fill(s, Linear{top, bottom, {{0, Lighter(tone, 0.35f)}, {0.6f, tone}, {1, Shade(tone, 0.3f)}}});
}

}  // namespace

// --- creatures ------------------------------------------------------------------------------------
// Poses: 0 idle, 1 blink, 2 cheer/wave, 3 hit.

void DrawSmallElf(Canvas& c, V2 ctr, float s, int pose) {
  Col skin = Rgb(0x8EE07A);
  V2 h = ctr + V2{0, 2} * s;
  // Ears.
  for (int k = -1; k <= 1; k += 2) {
    Polygon ear{{h + V2{k * 12.f, -4} * s, h + V2{k * 24.f, -12} * s, h + V2{k * 13.f, 5} * s}};
    Body(c, ear, h + V2{0, -12} * s, h + V2{0, 5} * s, skin, 1.2f * s);
  }
  // Leaf sprout.
  c.Fill(Capsule{h + V2{0, -15} * s, h + V2{1, -20} * s, 1.1f * s}, Rgb(0x2E7A1E));
  Polygon leaf = LeafPoly(h + V2{6, -22} * s, 12 * s, 7 * s, -25);
  Body(c, leaf, h + V2{0, -26} * s, h + V2{0, -18} * s, Rgb(0x5CC93B), 1.1f * s);
  Ellipse head{h, 15 * s, 14 * s};
  Body(c, head, h + V2{0, -14} * s, h + V2{0, 14} * s, skin, 1.4f * s);
  c.Fill(Ellipse{h + V2{-5, -8} * s, 6 * s, 3 * s}, WithA(kWhite, 0.45f));
  if (pose == 2) {  // waving arms
    for (int k = -1; k <= 1; k += 2) {
      Capsule arm{h + V2{k * 12.f, 6} * s, h + V2{k * 20.f, -4} * s, 2.6f * s};
      Body(c, arm, h, h + V2{0, 10} * s, skin, 1.1f * s);
    }
  }
  Eye e = pose == 1 ? kClosed : pose == 2 ? kHappy : pose == 3 ? kSquint : kOpen;
  DrawEye(c, h + V2{-5.5f, 0} * s, 3.6f * s, e, true);
  DrawEye(c, h + V2{5.5f, 0} * s, 3.6f * s, e, false);
  Blush(c, h + V2{-9, 5} * s, 2.6f * s);
  Blush(c, h + V2{9, 5} * s, 2.6f * s);
  DrawMouth(c, h + V2{0, 6} * s, 5 * s, pose == 2 ? kGrin : pose == 3 ? kOh : kSmile);
}

void DrawBigElf(Canvas& c, V2 ctr, float s, int pose) {
  Col fur = Rgb(0xFFB347);
  V2 h = ctr + V2{0, 3} * s;
  for (int k = -1; k <= 1; k += 2) {
    Ellipse ear{h + V2{k * 17.f, -17} * s, 7 * s, 10 * s};
    Body(c, Turn(ear, ear.c, k * 25.f), h + V2{0, -27} * s, h + V2{0, -7} * s, fur, 1.3f * s);
    c.Fill(Turn(Ellipse{ear.c, 3.5f * s, 6 * s}, ear.c, k * 25.f), Rgb(0xFF8FA8));
  }
  // Fluffy outline: a circle with bumps.
  std::vector<V2> pts;
  for (int i = 0; i < 20; ++i) pts.push_back(h + Polar(i * 18.f, (i % 2 ? 23.f : 25.f) * s));
  Polygon fluff = SmoothClosed(pts, 4);
  Body(c, fluff, h + V2{0, -24} * s, h + V2{0, 24} * s, fur, 1.5f * s);
  c.Fill(Ellipse{h + V2{0, 9} * s, 13 * s, 10 * s}, Rgb(0xFFE3B0));
  c.Fill(Ellipse{h + V2{-8, -12} * s, 8 * s, 4 * s}, WithA(kWhite, 0.4f));
  Eye e = pose == 1 ? kClosed : pose == 2 ? kHappy : pose == 3 ? kSquint : kOpen;
  DrawEye(c, h + V2{-8, -2} * s, 4.8f * s, e, true);
  DrawEye(c, h + V2{8, -2} * s, 4.8f * s, e, false);
  Blush(c, h + V2{-14, 5} * s, 3.4f * s);
  Blush(c, h + V2{14, 5} * s, 3.4f * s);
  c.Fill(Ellipse{h + V2{0, 4} * s, 2.2f * s, 1.6f * s}, Rgb(0x8A3A2A));
  DrawMouth(c, h + V2{0, 7} * s, 7 * s, pose == 2 ? kGrin : pose == 3 ? kOh : kSmile);
}

void DrawFlyElf(Canvas& c, V2 ctr, float s, float wing) {
  // Wings behind, up (wing 0) or down (wing 1).
  for (int k = -1; k <= 1; k += 2) {
    float a = (k < 0 ? 180.f : 0.f) + k * (wing > 0.5f ? 20.f : -30.f);
    Polygon w = LeafPoly(ctr + Polar(a, 20 * s) + V2{0, -2} * s, 26 * s, 15 * s, a);
    c.Fill(Grow(w, 1.2f * s), WithA(Rgb(0x5A9AC8), 0.9f));
    c.Fill(w, Linear{ctr + V2{0, -20} * s,
                     ctr + V2{0, 20} * s,
                     {{0, WithA(Rgb(0xE6F7FF), 0.95f)}, {1, WithA(Rgb(0xA8E0FF), 0.9f)}}});
  }
  DrawSmallElf(c, ctr, s * 1.1f, wing > 1.5f ? 3 : (wing > 0.5f ? 0 : 2));
}

void DrawBoss(Canvas& c, V2 ctr, float s, int pose) {
  // A snail: body along the bottom, spiral shell, eyes on stalks.
  Col body = Rgb(0x9FD86A), shell = pose == 2 ? Rgb(0xB070FF) : Rgb(0xE08A3C);
  RoundRect foot = RRect(ctr.x - 28 * s, ctr.y + 8 * s, 56 * s, 16 * s, 8 * s);
  Body(c, foot, ctr + V2{0, 8} * s, ctr + V2{0, 24} * s, body, 1.4f * s);
  V2 sc = ctr + V2{6, -4} * s;
  if (pose == 2) c.Glow(Circle{sc, 22 * s}, 6 * s, WithA(Rgb(0xD8A8FF), 0.9f));
  Circle sh{sc, 21 * s};
  Body(c, sh, sc + V2{0, -21} * s, sc + V2{0, 21} * s, shell, 1.5f * s);
  Polyline sp{{}, 2.2f * s};
  for (int i = 0; i <= 70; ++i) sp.v.push_back(sc + Polar(i * 12.f, (1.5f + i * 0.26f) * s));
  c.Fill(sp, Shade(shell, 0.55f));
  c.Fill(Ellipse{sc + V2{-8, -11} * s, 7 * s, 3.5f * s}, WithA(kWhite, 0.5f));
  // Head and stalks.
  V2 hd = ctr + V2{-22, 4} * s;
  Circle head{hd, 11 * s};
  for (int k = 0; k < 2; ++k) {
    V2 a = hd + V2{-3.f + k * 7, -8} * s, b = hd + V2{-7.f + k * 10, -22} * s;
    Body(c, Capsule{a, b, 1.8f * s}, b, a, body, 1.1f * s);
    Circle ball{b, 5 * s};
    c.Fill(Grow(ball, 1.1f * s), pal::kInk);
    c.Fill(ball, kWhite);
    Eye e = pose == 1 ? kClosed : pose == 3 ? kSquint : kOpen;
    DrawEye(c, b + V2{-0.5f, 0.5f} * s, 3.0f * s, e, k == 0);
  }
  Body(c, head, hd + V2{0, -11} * s, hd + V2{0, 11} * s, body, 1.4f * s);
  Blush(c, hd + V2{-6, 3} * s, 2.4f * s);
  DrawMouth(c, hd + V2{-2, 3} * s, 7 * s, pose == 3 ? kWavy : pose == 2 ? kGrin : kSmile);
  // A crown marks the boss.
  Polygon crown{{sc + V2{-9, -20} * s, sc + V2{-9, -28} * s, sc + V2{-4.5f, -24} * s, sc + V2{0, -31} * s,
                 sc + V2{4.5f, -24} * s, sc + V2{9, -28} * s, sc + V2{9, -20} * s}};
  c.Fill(Grow(crown, 1.2f * s), pal::kInk);
  c.Fill(crown, Linear{sc + V2{0, -31} * s, sc + V2{0, -20} * s, {{0, Rgb(0xFFF07A)}, {1, pal::kGoldDark}}});
}

void DrawSpider(Canvas& c, V2 ctr, float s, int pose) {
  Col b = Rgb(0x6A4A9A);
  float lift = pose == 1 ? -10.f : pose == 2 ? 10.f : 0;
  for (int k = -1; k <= 1; k += 2)
    for (int i = 0; i < 4; ++i) {
      V2 a = ctr + V2{k * 6.f, -2.f + i * 3.5f} * s;
      float ang = (k < 0 ? 180.f : 0.f) + k * (-40.f + i * 25 + (pose == 3 ? -15.f : 0) + lift * (i % 2 ? 1 : -1));
      V2 knee = a + Polar(ang, 12 * s) + V2{0, -5} * s;
      V2 foot = knee + Polar(ang + k * 50.f, 10 * s);
      c.Fill(Polyline{{a, knee, foot}, 2.2f * s}, pal::kInk);
      c.Fill(Polyline{{a, knee, foot}, 1.1f * s}, Lighter(b, 0.2f));
    }
  Circle body{ctr + V2{0, 4} * s, 12 * s};
  Body(c, body, ctr + V2{0, -8} * s, ctr + V2{0, 16} * s, b, 1.4f * s);
  c.Fill(Ellipse{ctr + V2{-4, -2} * s, 5 * s, 2.5f * s}, WithA(kWhite, 0.4f));
  Eye e = pose == 3 ? kSquint : kOpen;
  DrawEye(c, ctr + V2{-4.5f, 3} * s, 3.2f * s, e, true);
  DrawEye(c, ctr + V2{4.5f, 3} * s, 3.2f * s, e, false);
  DrawMouth(c, ctr + V2{0, 9} * s, 4.5f * s, pose == 3 ? kGrin : kSmile);
  if (pose == 3) {  // fangs
    c.Fill(Polygon{{ctr + V2{-2, 10} * s, ctr + V2{-1, 14} * s, ctr + V2{0, 10} * s}}, kWhite);
    c.Fill(Polygon{{ctr + V2{0, 10} * s, ctr + V2{1, 14} * s, ctr + V2{2, 10} * s}}, kWhite);
  }
}

namespace {

// The launcher girl, 200 × 240 reference, feet at the bottom.
struct GirlPose {
  Eye eye = kOpen;
  Mouth mouth = kSmile;
  float armL = 200, armR = -20;  // degrees of the arms
  float tilt = 0;
  bool tears = false;
};

void DrawGirl(Canvas& c, const GirlPose& p) {
  V2 base{100, 232};
  Col skin = Rgb(0xFFE0C8), hair = Rgb(0x6A3A24), dress = Rgb(0xFF6F91), dress2 = Rgb(0xFFD1DC);
  // Legs and shoes.
  for (int k = -1; k <= 1; k += 2) {
    Body(c, Capsule{base + V2{k * 12.f, -40}, base + V2{k * 13.f, -12}, 6}, base + V2{0, -40}, base, skin);
    Body(c, Ellipse{base + V2{k * 15.f, -7}, 11, 6}, base + V2{0, -13}, base, Rgb(0xB03A5A));
  }
  V2 torso = base + V2{0, -70};
  // Arms behind the dress when lowered.
  auto arm = [&](int k, float ang) {
    V2 sh = torso + V2{k * 20.f, -16};
    V2 hand = sh + Polar(ang, 34);
    Body(c, Capsule{sh, hand, 6.5f}, sh + V2{0, -6}, hand, skin);
    Body(c, Circle{hand, 7}, hand + V2{0, -7}, hand + V2{0, 7}, skin);
  };
  arm(-1, p.armL);
  arm(1, p.armR);
  Polygon dr = SmoothClosed(
      {torso + V2{-18, -28}, torso + V2{18, -28}, torso + V2{40, 30}, torso + V2{0, 36}, torso + V2{-40, 30}}, 6);
  Body(c, dr, torso + V2{0, -28}, torso + V2{0, 36}, dress);
  c.Fill(Polyline{{torso + V2{-38, 24}, torso + V2{-20, 30}, torso + V2{0, 31}, torso + V2{20, 30}, torso + V2{38, 24}},
                  3},
         dress2);
  c.Fill(Circle{torso + V2{0, -14}, 5}, dress2);
  // Head, tilted.
  V2 hc = torso + V2{0, -72};
  auto T = [&](V2 q) { return hc + Rot(q - hc, p.tilt); };
  // Hair back and buns.
  for (int k = -1; k <= 1; k += 2)
    Body(c, Circle{T(hc + V2{k * 40.f, -34}), 17}, T(hc + V2{0, -50}), T(hc + V2{0, -18}), hair);
  Body(c, Circle{T(hc + V2{0, 4}), 47}, T(hc + V2{0, -44}), T(hc + V2{0, 50}), hair);
  Ellipse face{T(hc + V2{0, 10}), 40, 36};
  Body(c, Turn(face, face.c, p.tilt), T(hc + V2{0, -26}), T(hc + V2{0, 46}), skin);
  // Fringe.
  Polygon fringe = SmoothClosed({T(hc + V2{-44, -4}), T(hc + V2{-30, -40}), T(hc + V2{0, -46}), T(hc + V2{30, -40}),
                                 T(hc + V2{44, -4}), T(hc + V2{20, -16}), T(hc + V2{4, -8}), T(hc + V2{-14, -18})},
                                5);
  Body(c, fringe, T(hc + V2{0, -46}), T(hc + V2{0, -4}), hair);
  c.Fill(Ellipse{T(hc + V2{-14, -32}), 12, 4}, WithA(kWhite, 0.35f));
  // Bow.
  for (int k = -1; k <= 1; k += 2)
    Body(c, Polygon{{T(hc + V2{22, -44}), T(hc + V2{22.f + k * 16, -54}), T(hc + V2{22.f + k * 16, -34})}},
         T(hc + V2{0, -54}), T(hc + V2{0, -34}), dress);
  c.Fill(Circle{T(hc + V2{22, -44}), 4.5f}, dress2);
  DrawEye(c, T(hc + V2{-15, 10}), 7.5f, p.eye, true);
  DrawEye(c, T(hc + V2{15, 10}), 7.5f, p.eye, false);
  Blush(c, T(hc + V2{-25, 24}), 6);
  Blush(c, T(hc + V2{25, 24}), 6);
  DrawMouth(c, T(hc + V2{0, 28}), 12, p.mouth);
  if (p.tears) {
    for (int k = -1; k <= 1; k += 2)
      c.Fill(Capsule{T(hc + V2{k * 18.f, 20}), T(hc + V2{k * 20.f, 40}), 2.5f}, WithA(Rgb(0x8FD8FF), 0.9f));
  }
}

GirlPose GirlFor(const std::string& n) {
  GirlPose p;
  if (n == "blink")
    p.eye = kClosed;
  else if (n == "aim" || n == "aim_blink") {
    p.armR = -70;
    p.armL = 160;
    p.eye = n == "aim" ? kOpen : kClosed;
    p.mouth = kSmile;
  } else if (n == "throw") {
    p.armR = -95;
    p.armL = 170;
    p.mouth = kOh;
    p.tilt = -5;
  } else if (n == "change") {
    p.armL = 240;
    p.armR = -60;
    p.mouth = kOh;
    p.tilt = 6;
  } else if (n == "happy") {
    p.eye = kHappy;
    p.mouth = kGrin;
    p.armL = 230;
    p.armR = -50;
  } else if (n == "cheer") {
    p.eye = kHappy;
    p.mouth = kGrin;
    p.armL = 250;
    p.armR = -70;
    p.tilt = -6;
  } else if (n == "cry" || n == "cry2") {
    p.eye = n == "cry" ? kClosed : kTeary;
    p.mouth = kCry;
    p.armL = 130;
    p.armR = 50;
    p.tears = true;
  } else if (n == "lose") {
    p.eye = kWorried;
    p.mouth = kFrown;
    p.armL = 110;
    p.armR = 70;
    p.tilt = 8;
  } else if (n == "worry" || n == "worry_blink") {
    p.eye = n == "worry" ? kWorried : kClosed;
    p.mouth = kWavy;
    p.armL = 150;
    p.armR = 30;
  }
  return p;
}

void DrawTree(Canvas& c, int stage) {
  // The 7-day sign-in tree grows one step per day: 0 a sprout in a pot .. 7 a tree in bloom.
  V2 pot{150, 330};
  RoundRect potR = RRect(pot.x - 50, pot.y - 50, 100, 50, 10);
  Body(c, potR, pot + V2{0, -50}, pot, Rgb(0xD0703A));
  c.Fill(RRect(pot.x - 56, pot.y - 58, 112, 14, 6), Rgb(0xE8905A));
  float h = 30 + stage * 18.f;
  float w = 6 + stage * 2.f;
  V2 top = pot + V2{0, -52 - h};
  Body(c, Capsule{pot + V2{0, -52}, top, w}, top, pot, pal::kWood);
  if (stage >= 2)
    for (int k = -1; k <= 1; k += 2)
      c.Fill(Capsule{top + V2{0, h * 0.35f}, top + V2{k * (20.f + stage * 4), h * 0.1f}, w * 0.5f}, pal::kWoodDark);
  float r = 16 + stage * 8.f;
  Rng rng(uint32_t(50 + stage));
  for (int i = 0; i < 3 + stage; ++i) {
    V2 q = top + Polar(rng.R(180, 360), rng.R(0, r * 0.6f));
    Body(c, Circle{q, r * rng.R(0.45f, 0.7f)}, q + V2{0, -r}, q + V2{0, r}, Rgb(0x5CC93B));
  }
  Body(c, Circle{top, r * 0.7f}, top + V2{0, -r}, top + V2{0, r}, Rgb(0x6CD94B));
  for (int i = 0; i < stage * 2; ++i) {
    V2 q = top + Polar(rng.R(0, 360), rng.R(0, r * 0.9f));
    if (stage >= 5)
      GoldStar(c, q, 6);
    else
      c.Fill(Circle{q, 5}, Rgb(0xFF8FB8));
  }
}

void AnimPicture(Canvas& c, const std::string& skel, const std::string& n) {
  V2 mid{c.W() / 2, c.H() / 2};
  float u = c.W() / 64;  // creature scale per picture size
  int pose = n == "blink" ? 1 : (n == "wave" || n == "skill") ? 2 : (n == "hit") ? 3 : 0;
  if (skel == "elfin")
    DrawSmallElf(c, mid, u, pose);
  else if (skel == "bigElf")
    DrawBigElf(c, mid, u, pose);
  else if (skel == "boss")
    DrawBoss(c, mid + V2{5, 5} * u, u * 0.82f, n == "skill" ? 2 : pose);
  else if (skel == "hudelf")
    DrawSmallElf(c, mid, u * 1.6f, n == "hit" ? 3 : pose);
  else if (skel == "spider")
    DrawSpider(c, mid, u, n == "pose1" ? 1 : n == "pose2" ? 2 : n == "attack" ? 3 : 0);
  else if (skel == "flyelf")
    DrawFlyElf(c, mid, u * 0.75f, n == "fly_2" ? 1.f : n == "hit" ? 2.f : n == "ready" ? 1.f : 0.f);
  else if (skel == "girl")
    DrawGirl(c, GirlFor(n));
  else if (skel == "dots") {
    int k = n.back() - '0';
    for (int i = 0; i < 3 + k; ++i) {
      V2 p = mid + Polar(i * 360.f / (3 + k), 18);
      c.Glow(Circle{p, 4}, 2, WithA(Rgb(0xFFE070), 0.8f));
      GlossyBall(c, p, 4.5f, Hsv(40.f + k * 30, 0.8f, 1), 0.8f);
    }
  } else if (skel == "door") {
    // An arched doorway of stone around the bubble, with a double door of planks in iron bands.
    // Shut, the leaves fill the arch; opening, they swing back to the posts and the bubble shows.
    const float open = n == "open" ? 1.f : n == "half" ? 0.5f : 0.f;
    const RoundRect arch = RRect(4, 3, 56, 58, 24);
    const Col stone = Rgb(0xB9AEA4), stoneDark = Rgb(0x7E726A);
    c.Fill(Grow(Ring(arch, 6), 1.4f), pal::kInk);
    c.Fill(Ring(arch, 6), Linear{{0, 3}, {0, 61}, {{0, Lighter(stone, 0.3f)}, {1, stoneDark}}});
    // Joints between the arch stones.
    for (int i = 0; i < 7; ++i) {
      const float a = 180.f + i * 30.f;
      const V2 in = V2{32, 27} + Polar(a, 22), out = V2{32, 27} + Polar(a, 28);
      if (in.y < 28) c.Fill(Capsule{in, out, 0.7f}, stoneDark);
    }
    const RoundRect doorway = RRect(10, 9, 44, 50, 18);
    if (open > 0.f) c.Fill(doorway, WithA(Rgb(0x2A1A10), 0.35f * (1 - open)));
    for (int k = -1; k <= 1; k += 2) {
      // Each leaf narrows as it swings towards its post.
      const float full = 22;
      const float w = full * (1 - open * 0.8f);
      const float x0 = k < 0 ? 10 : 54 - w;
      RoundRect leaf = RRect(x0, 9, w, 50, open < 0.5f ? 10 : 4);
      Body(c, leaf, {0, 9}, {0, 59}, k < 0 ? pal::kWood : Darker(pal::kWood, 0.08f), 1.4f);
      // Planks.
      const int planks = open < 0.5f ? 3 : 2;
      for (int i = 1; i < planks; ++i) {
        const float x = x0 + w * i / planks;
        c.Fill(Capsule{{x, 13}, {x, 56}, 0.6f}, pal::kWoodDark);
      }
      // Iron bands with rivets.
      for (float y : {20.f, 46.f}) {
        c.Fill(Capsule{{x0 + 1.5f, y}, {x0 + w - 1.5f, y}, 1.6f}, Rgb(0x4A4A55));
        c.Fill(Circle{{x0 + 3.f, y}, 0.9f}, Rgb(0xB0B0C0));
      }
      // The ring handles meet in the middle when the door is shut.
      if (open < 0.9f) {
        const V2 at{k < 0 ? x0 + w - 4.f : x0 + 4.f, 34};
        c.Fill(Grow(Ring(Circle{at, 2.6f}, 1.1f), 0.8f), pal::kInk);
        c.Fill(Ring(Circle{at, 2.6f}, 1.1f), pal::kGold);
      }
    }
    // A keystone on top says doorway at a glance.
    Polygon key{{{28, 1}, {36, 1}, {35, 9}, {29, 9}}};
    c.Fill(Grow(key, 1.2f), pal::kInk);
    c.Fill(key, Lighter(stone, 0.2f));
  } else if (skel == "fill" || skel == "energy") {
    int k = skel == "fill" ? n[0] - '0' : n[5] - '0';
    bool burst = n.find("_burst") != std::string::npos;
    const Col tones[4] = {Rgb(0x5FA8FF), Rgb(0xFF8A3D), Rgb(0x8FE060), Rgb(0x8FF3FF)};
    if (burst) {
      for (int i = 0; i < 12; ++i)
        c.Fill(Polygon{{mid, mid + Polar(i * 30.f - 7, c.W() / 2), mid + Polar(i * 30.f + 7, c.W() / 2)}},
               Radial{mid, c.W() / 2, {{0, WithA(Lighter(tones[k - 1], 0.6f), 0.9f)}, {1, WithA(tones[k - 1], 0)}}});
    }
    if (skel == "energy") c.Glow(Circle{mid, c.W() * 0.3f}, c.W() * 0.08f, WithA(tones[k - 1], 0.9f));
    // Bucket boosters in order 1 lightning, 2 fire, 3 wood, 4 ice.
    const int icon[4] = {1, 0, 3, 2};
    const Image& ball = BubbleImage(26 + icon[k - 1]);
    DrawImage(c, ball, mid, c.W() * (skel == "fill" ? 0.62f : 0.5f));
  } else if (skel == "dot") {
    if (n == "dot_glow") c.Glow(Circle{mid, 9}, 5, WithA(Rgb(0xFFF0A0), 0.9f));
    GlossyBall(c, mid, 9, Rgb(0xFFC933));
  } else if (skel == "arrow") {
    Polygon a{{mid + V2{0, -40}, mid + V2{26, -6}, mid + V2{10, -6}, mid + V2{10, 40}, mid + V2{-10, 40},
               mid + V2{-10, -6}, mid + V2{-26, -6}}};
    c.Fill(Grow(a, 3), pal::kInk);
    c.Fill(a, Linear{mid + V2{0, -40}, mid + V2{0, 40}, {{0, Rgb(0xB8FF7A)}, {1, Rgb(0x3FA82A)}}});
    c.Fill(Polygon{{mid + V2{0, -34}, mid + V2{16, -10}, mid + V2{0, -14}}}, WithA(kWhite, 0.5f));
  } else if (skel == "mapcloud") {
    Rng r(HashStr(n));
    for (int i = 0; i < 16; ++i) {
      V2 p{r.R(40, c.W() - 40), r.R(120, c.H() - 80)};
      float rr = r.R(60, 110);
      c.Fill(Circle{p + V2{0, 10}, rr}, WithA(Rgb(0xA8B6D8), 0.6f));
    }
    Rng r2(HashStr(n));
    for (int i = 0; i < 16; ++i) {
      V2 p{r2.R(40, c.W() - 40), r2.R(120, c.H() - 80)};
      float rr = r2.R(60, 110);
      c.Fill(Circle{p, rr},
             Radial{p + V2{-rr * 0.3f, -rr * 0.4f}, rr * 1.4f, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xDCE4F5)}}});
    }
  } else if (skel == "drawer") {
    PanelBox(c, Box{4, 4, c.W() - 4, c.H() - 4}, 28, pal::kCream, pal::kWood, pal::kInk);
  } else if (skel == "tree7") {
    DrawTree(c, n.back() - '0');
  } else if (skel == "mirror") {
    for (int i = 0; i < 8; ++i)
      c.Fill(Polygon{{mid, mid + Polar(i * 45.f - 6, c.W() / 2), mid + Polar(i * 45.f + 6, c.W() / 2)}},
             Radial{mid, c.W() / 2, {{0, WithA(Rgb(0xE8F4FF), 0.95f)}, {1, WithA(Rgb(0xB8C6D8), 0)}}});
    c.Fill(Circle{mid, 12}, Radial{mid, 12, {{0, kWhite}, {1, WithA(kWhite, 0)}}});
  }
}

V2 AnimSize(const std::string& skel) {
  static const std::map<std::string, V2> sizes = {
      {"elfin", {64, 64}},  {"bigElf", {96, 96}},     {"boss", {192, 192}},   {"spider", {64, 64}},
      {"dots", {64, 64}},   {"door", {64, 64}},       {"fill", {64, 64}},     {"energy", {96, 96}},
      {"flyelf", {96, 96}}, {"hudelf", {128, 128}},   {"girl", {200, 240}},   {"dot", {32, 32}},
      {"arrow", {64, 96}},  {"mapcloud", {720, 640}}, {"drawer", {300, 520}}, {"tree7", {300, 360}},
      {"mirror", {96, 96}}};
  auto it = sizes.find(skel);
  return it == sizes.end() ? V2{64, 64} : it->second;
}

}  // namespace

void RegisterCreatures() {
  for (auto& [skel, pics] : AnimPictures())
    for (const std::string& n : pics)
      AddJob("anim", [skel = skel, n](Out& o) {
        V2 sz = AnimSize(skel);
        Pic p(sz.x, sz.y);
        AnimPicture(p.c, skel, n);
        o.Png("Img/anim/" + skel + "/" + n, p.img);
      });
}

}  // namespace ag
