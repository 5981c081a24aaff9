// Interface pictures: panels, buttons, icons, HUD pieces, buckets, launcher, shop and reward art.
#include <functional>
#include <initializer_list>
#include <map>

#include "art.h"
#include "tables.h"

namespace ag {

namespace {

const Col kWhite{1, 1, 1, 1};

// Nine-slice pictures: name, size (reference px), border (reference px).
struct Slice {
  std::string name;
  V2 size;
  float border;
};
const std::vector<Slice>& Slices() {
  static const std::vector<Slice> s = {{"Img/ui/panel_main", {240, 240}, 72},
                                       {"Img/ui/panel_inner", {160, 160}, 40},
                                       {"Img/ui/panel_dark", {160, 160}, 40},
                                       {"Img/ui/panel_title", {360, 96}, 44},
                                       {"Img/ui/panel_tip", {200, 100}, 36},
                                       {"Img/ui/panel_item", {160, 180}, 40},
                                       {"Img/ui/btn_green", {240, 100}, 46},
                                       {"Img/ui/btn_orange", {240, 100}, 46},
                                       {"Img/ui/btn_blue", {240, 100}, 46},
                                       {"Img/ui/btn_red", {240, 100}, 46},
                                       {"Img/ui/btn_grey", {240, 100}, 46},
                                       {"Img/ui/btn_green_pressed", {240, 100}, 46},
                                       {"Img/ui/btn_orange_pressed", {240, 100}, 46},
                                       {"Img/hud/score_bar_frame", {300, 40}, 20},
                                       {"Img/hud/score_bar_fill", {300, 40}, 20},
                                       {"Img/hud/boss_hp_frame", {300, 40}, 20},
                                       {"Img/hud/boss_hp_fill", {300, 40}, 20},
                                       {"Img/ui/progress_frame", {300, 32}, 16},
                                       {"Img/ui/progress_fill", {300, 32}, 16},
                                       {"Img/ui/tab_on", {180, 80}, 36},
                                       {"Img/ui/tab_off", {180, 80}, 36},
                                       {"Img/ui/input_field", {300, 80}, 30},
                                       {"Img/ui/mask_dim", {64, 64}, 8}};
  return s;
}

void DrawSlice(Canvas& c, const std::string& n, V2 sz) {
  Box b{2, 2, sz.x - 2, sz.y - 2};
  auto btn = [&](Col t, bool pressed) { ButtonFace(c, b, t, pressed); };
  if (n == "Img/ui/panel_main")
    PanelBox(c, b, 56, pal::kCream, Rgb(0xF59B3A), pal::kInk);
  else if (n == "Img/ui/panel_inner") {
    RoundRect r = RRect(2, 2, sz.x - 4, sz.y - 4, 30);
    c.Fill(r, Rgb(0xE9CFA8));
    c.Fill(RRect(5, 7, sz.x - 10, sz.y - 12, 26), Rgb(0xFBEBD0));
  } else if (n == "Img/ui/panel_dark") {
    c.Fill(RRect(2, 2, sz.x - 4, sz.y - 4, 30), WithA(Rgb(0x2A1A3A), 0.75f));
  } else if (n == "Img/ui/panel_title") {
    RoundRect r = RRect(6, 10, sz.x - 12, sz.y - 24, 30);
    c.Fill(Move(Grow(r, 3), V2{0, 6}), Shade(Rgb(0xFF5A8A), 0.6f));
    c.Fill(Grow(r, 3), pal::kInk);
    c.Fill(r, Linear{{0, 10}, {0, sz.y - 14}, {{0, Rgb(0xFF9AB8)}, {1, Rgb(0xE83A6A)}}});
    c.Fill(RRect(24, 16, sz.x - 48, 16, 8), WithA(kWhite, 0.35f));
  } else if (n == "Img/ui/panel_tip")
    PanelBox(c, b, 32, Rgb(0xFFFBEF), Rgb(0x9AD0FF), pal::kInk);
  else if (n == "Img/ui/panel_item")
    PanelBox(c, b, 36, Rgb(0xFFF6E4), Rgb(0xF2C36B), pal::kInk);
  else if (n == "Img/ui/btn_green")
    btn(Rgb(0x5CCB3A), false);
  else if (n == "Img/ui/btn_orange")
    btn(Rgb(0xFF9A1F), false);
  else if (n == "Img/ui/btn_blue")
    btn(Rgb(0x3A9AF0), false);
  else if (n == "Img/ui/btn_red")
    btn(Rgb(0xF0504A), false);
  else if (n == "Img/ui/btn_grey")
    btn(Rgb(0xA8A0A0), false);
  else if (n == "Img/ui/btn_green_pressed")
    btn(Rgb(0x5CCB3A), true);
  else if (n == "Img/ui/btn_orange_pressed")
    btn(Rgb(0xFF9A1F), true);
  else if (n.find("_frame") != std::string::npos) {
    RoundRect r = RRect(2, 2, sz.x - 4, sz.y - 4, sz.y / 2 - 2);
    c.Fill(r, pal::kInk);
    c.Fill(Grow(r, -3), Rgb(0x5A3A2E));
    c.Fill(RRect(7, 7, sz.x - 14, (sz.y - 14) * 0.4f, 6), WithA(Rgb(0x000000), 0.25f));
  } else if (n.find("_fill") != std::string::npos) {
    Col t = n.find("boss") != std::string::npos    ? Rgb(0xF0504A)
            : n.find("score") != std::string::npos ? Rgb(0xFFC21F)
                                                   : Rgb(0x5CCB3A);
    RoundRect r = RRect(5, 5, sz.x - 10, sz.y - 10, sz.y / 2 - 5);
    c.Fill(r, Linear{{0, 5}, {0, sz.y - 5}, {{0, Lighter(t, 0.5f)}, {0.5f, t}, {1, Shade(t, 0.3f)}}});
    c.Fill(RRect(12, 8, sz.x - 24, (sz.y - 16) * 0.35f, 5), WithA(kWhite, 0.5f));
  } else if (n == "Img/ui/tab_on" || n == "Img/ui/tab_off") {
    bool on = n == "Img/ui/tab_on";
    RoundRect r = RRect(2, 2, sz.x - 4, sz.y + 30, 30);
    c.Fill(r, pal::kInk);
    c.Fill(
        Grow(r, -3),
        Linear{{0, 2}, {0, sz.y}, {{0, on ? Rgb(0xFFF4DC) : Rgb(0xE0B880)}, {1, on ? Rgb(0xFFE7B8) : Rgb(0xC08850)}}});
  } else if (n == "Img/ui/input_field") {
    RoundRect r = RRect(2, 2, sz.x - 4, sz.y - 4, 22);
    c.Fill(r, pal::kInk);
    c.Fill(Grow(r, -3), kWhite);
    c.Fill(RRect(6, 6, sz.x - 12, 10, 5), WithA(Rgb(0xC8B8A8), 0.5f));
  } else if (n == "Img/ui/mask_dim") {
    c.Fill(RRect(0, 0, sz.x, sz.y, 0), WithA(Rgb(0x000000), 0.6f));
  }
}

// ---------------------------------------------------------------------------------------------
// Icons

void RoundBadge(Canvas& c, V2 ctr, float r, Col tone) {
  c.Fill(Move(Circle{ctr, r + 2}, V2{0, 3}), WithA(pal::kInk, 0.35f));
  c.Fill(Circle{ctr, r + 2}, pal::kInk);
  c.Fill(Circle{ctr, r}, Linear{ctr + V2{0, -r}, ctr + V2{0, r}, {{0, Lighter(tone, 0.4f)}, {1, Shade(tone, 0.25f)}}});
  c.Fill(Ellipse{ctr + V2{0, -r * 0.45f}, r * 0.7f, r * 0.35f}, WithA(kWhite, 0.35f));
}

void Clock(Canvas& c, V2 ctr, float r) {
  RoundBadge(c, ctr, r, Rgb(0xFFFFFF));
  c.Fill(Ring(Circle{ctr, r * 0.8f}, r * 0.05f), Rgb(0x3A9AF0));
  c.Fill(Capsule{ctr, ctr + V2{0, -r * 0.55f}, r * 0.09f}, pal::kInk);
  c.Fill(Capsule{ctr, ctr + V2{r * 0.4f, 0}, r * 0.09f}, pal::kInk);
}

void Gift(Canvas& c, V2 ctr, float s, Col box, Col ribbon) {
  RoundRect body = RRect(ctr.x - s * 0.42f, ctr.y - s * 0.1f, s * 0.84f, s * 0.5f, s * 0.06f);
  RoundRect lid = RRect(ctr.x - s * 0.48f, ctr.y - s * 0.28f, s * 0.96f, s * 0.2f, s * 0.06f);
  for (auto* r : {&body, &lid}) {
    c.Fill(Grow(*r, s * 0.03f), pal::kInk);
    c.Fill(*r,
           Linear{{0, r->c.y - r->half.y}, {0, r->c.y + r->half.y}, {{0, Lighter(box, 0.3f)}, {1, Shade(box, 0.2f)}}});
  }
  c.Fill(RRect(ctr.x - s * 0.08f, ctr.y - s * 0.28f, s * 0.16f, s * 0.68f, 2), ribbon);
  for (int k = -1; k <= 1; k += 2) {
    Ellipse bow{ctr + V2{k * s * 0.16f, -s * 0.36f}, s * 0.16f, s * 0.1f};
    c.Fill(Grow(Turn(bow, bow.c, k * 25.f), s * 0.03f), pal::kInk);
    c.Fill(Turn(bow, bow.c, k * 25.f), ribbon);
  }
}

void Finger(Canvas& c, V2 ctr, float s) {
  Col skin = Rgb(0xFFE0C8);
  Capsule f{ctr + V2{0, -s * 0.4f}, ctr + V2{0, s * 0.05f}, s * 0.1f};
  RoundRect palm = RRect(ctr.x - s * 0.22f, ctr.y - s * 0.05f, s * 0.44f, s * 0.42f, s * 0.14f);
  c.Fill(Grow(f, s * 0.04f), pal::kInk);
  c.Fill(Grow(palm, s * 0.04f), pal::kInk);
  c.Fill(f, skin);
  c.Fill(palm, skin);
  c.Fill(RRect(ctr.x - s * 0.22f, ctr.y + s * 0.3f, s * 0.44f, s * 0.14f, s * 0.05f), Rgb(0x3A9AF0));
}

// The shot-change bubbles sit on the board among the round ones, so they get the same glossy
// body; the colours stay clear of the five play colours so they are never read as a match.
void ShotChangeBubble(Canvas& c, bool plus) {
  const Col body = plus ? Rgb(0x1FC9A6) : Rgb(0xE8446E);
  const Col text = plus ? Rgb(0xD8FFC8) : Rgb(0xFFE0E4);
  const V2 ctr{48, 32};
  // Two little bubbles ride along so the wide picture still reads as a bubble.
  for (auto [at, r] : {std::pair{V2{12, 46}, 7.f}, std::pair{V2{84, 18}, 5.5f}}) {
    GlossyBall(c, at, r, body, 0.9f);
  }
  // The gloss goes under the figures here: they must stay crisp at board size.
  GlossyBall(c, ctr, 29.5f, body, 0.8f);
  const std::string s = plus ? "+3" : "-3";
  const float h = 32;
  float w = 0;
  for (char g : s) w += GlyphAdvance(g, h);
  float x = ctr.x - w / 2 + 1;
  for (char g : s) {
    DrawGlyph(c, g, {x, ctr.y - h / 2 - 1}, h, kWhite, text, Shade(body, 0.7f), 0.24f);
    x += GlyphAdvance(g, h);
  }
}

// The launcher icon: a cluster of the play bubbles on a sky tile. Big shapes and few of them,
// so it still reads at 48 px.
void AppIcon(Canvas& c) {
  RoundRect tile = RRect(6, 6, 116, 116, 28);
  c.Fill(Move(tile, V2{0, 3}), WithA(pal::kInk, 0.35f));
  c.Fill(Grow(tile, 2.5f), pal::kInk);
  c.Fill(tile, Linear{{0, 6}, {0, 122}, {{0, Rgb(0xBFEBFF)}, {0.55f, pal::kSky}, {1, pal::kSkyDeep}}});
  // Soft rays from behind the cluster.
  const V2 mid{64, 70};
  for (int i = 0; i < 12; ++i)
    c.Fill(Inter(Polygon{{mid, mid + Polar(i * 30.f - 6, 90), mid + Polar(i * 30.f + 6, 90)}}, tile),
           Radial{mid, 80, {{0, WithA(kWhite, 0.45f)}, {1, WithA(kWhite, 0)}}});
  c.Fill(RRect(20, 12, 88, 16, 8), WithA(kWhite, 0.35f));
  // A pyramid of six bubbles: the five colours, crowned by a colour-changing one.
  const float r = 18.5f, row = r * 1.74f, y0 = 97;
  struct Spot {
    V2 p;
    int img;
  };
  const Spot spots[6] = {{{64 - 2 * r, y0}, 4},   {{64, y0}, 1},           {{64 + 2 * r, y0}, 3},
                         {{64 - r, y0 - row}, 5}, {{64 + r, y0 - row}, 2}, {{64, y0 - 2 * row}, 6}};
  c.Fill(Inter(Ellipse{{64, 117}, 56, 6}, tile), WithA(pal::kInk, 0.3f));
  for (const Spot& s : spots) DrawImage(c, BubbleImage(s.img), s.p, r * 2 * 64 / 59.f);
  c.Fill(StarPoly({98, 28}, 8, 2.8f, 4, 0), WithA(kWhite, 0.95f));
  c.Fill(StarPoly({28, 40}, 5.5f, 2, 4, 0), WithA(kWhite, 0.85f));
}

}  // namespace

void DrawBoosterIcon(Canvas& c, V2 ctr, float size, int k) {
  float r = size * 0.42f;
  const Col tones[7] = {Rgb(0x8FE060), Rgb(0x3AC0F0), Rgb(0xFF9A1F), Rgb(0xF0504A),
                        Rgb(0xF0504A), Rgb(0x2FC7B5), Rgb(0xC77DFF)};
  RoundBadge(c, ctr, r, tones[k]);
  float s = size / 96.f;
  switch (k) {
    case 0: DrawBucket(c, ctr + V2{0, 4} * s, 50 * s, 2); break;
    case 1: {  // long aim line
      for (int i = 0; i < 5; ++i)
        c.Fill(Circle{ctr + V2{-18.f + i * 8, 18.f - i * 9} * s, (3.5f - i * 0.3f) * s}, kWhite);
      Polygon head{{ctr + V2{24, -26} * s, ctr + V2{10, -22} * s, ctr + V2{20, -12} * s}};
      c.Fill(Grow(head, 1.5f * s), pal::kInk);
      c.Fill(head, kWhite);
      break;
    }
    case 2:  // three launcher slots
      for (int i = 0; i < 3; ++i)
        DrawImage(c, BubbleImage(1 + i * 2), ctr + V2{-18.f + i * 18, 4.f - (i == 1) * 8} * s, 26 * s);
      break;
    case 3:
    case 4: DrawImage(c, BubbleImage(40), ctr, 58 * s); break;
    case 5: DrawImage(c, BubbleImage(41), ctr, 58 * s); break;
    default: DrawImage(c, BubbleImage(42), ctr, 58 * s); break;
  }
}

void DrawBucket(Canvas& c, V2 ctr, float w, int k) {
  // A wooden bucket with a coloured band and the symbol of its booster.
  const Col band[5] = {Rgb(0x3A9AF0), Rgb(0xFF6A1F), Rgb(0xB0A8A0), Rgb(0x5CCB3A), Rgb(0x6FE3FF)};
  float s = w / 100.f;
  Polygon body{{ctr + V2{-46, -30} * s, ctr + V2{46, -30} * s, ctr + V2{36, 40} * s, ctr + V2{-36, 40} * s}};
  c.Fill(Move(Grow(body, 3 * s), V2{0, 4 * s}), WithA(pal::kInk, 0.35f));
  c.Fill(Grow(body, 3 * s), pal::kInk);
  c.Fill(body,
         Linear{ctr + V2{-46, 0} * s,
                ctr + V2{46, 0} * s,
                {{0, Shade(pal::kWood, 0.2f)}, {0.35f, Lighter(pal::kWood, 0.25f)}, {1, Shade(pal::kWood, 0.35f)}}});
  for (int i = -2; i <= 2; ++i)
    c.Fill(Capsule{ctr + V2{i * 17.f, -28} * s, ctr + V2{i * 13.5f, 38} * s, 0.9f * s}, WithA(pal::kWoodDark, 0.6f));
  for (float y : {-18.f, 26.f}) {
    float hw = 46 - (y + 30) * 10 / 70.f;
    RoundRect hoop = RRect(ctr.x - hw * s, ctr.y + (y - 4) * s, hw * 2 * s, 8 * s, 3 * s);
    c.Fill(Grow(hoop, 1.2f * s), pal::kInk);
    c.Fill(hoop, Linear{{0, hoop.c.y - 4 * s},
                        {0, hoop.c.y + 4 * s},
                        {{0, Lighter(band[k - 1], 0.4f)}, {1, Shade(band[k - 1], 0.3f)}}});
  }
  Ellipse rim{ctr + V2{0, -30} * s, 46 * s, 10 * s};
  c.Fill(Grow(rim, 2.5f * s), pal::kInk);
  c.Fill(rim, Shade(pal::kWood, 0.3f));
  c.Fill(Ellipse{ctr + V2{0, -28} * s, 40 * s, 7 * s}, Rgb(0x3A2210));
  // Booster mark: lightning, fire, none, wood, ice.
  const int mark[5] = {27, 26, 0, 29, 28};
  if (mark[k - 1])
    DrawImage(c, BubbleImage(mark[k - 1]), ctr + V2{0, 6} * s, 40 * s);
  else
    c.Fill(Circle{ctr + V2{0, 6} * s, 12 * s}, WithA(pal::kWoodDark, 0.6f));
}

namespace {

void Icon(Canvas& c, const std::string& n, V2 ctr, float sz) {
  float r = sz * 0.42f;
  if (n == "coin")
    Coin(c, ctr, r);
  else if (n == "coins") {
    Coin(c, ctr + V2{-r * 0.4f, r * 0.25f}, r * 0.6f);
    Coin(c, ctr + V2{r * 0.4f, r * 0.3f}, r * 0.6f);
    Coin(c, ctr + V2{0, -r * 0.25f}, r * 0.6f);
  } else if (n == "gem")
    Gem(c, ctr, r, Rgb(0xFF4A9A));
  else if (n == "heart")
    Heart(c, ctr, sz * 0.85f, Rgb(0xF0403C));
  else if (n == "heart_infinite") {
    Heart(c, ctr, sz * 0.85f, Rgb(0xF0403C));
    Polyline inf{{}, sz * 0.045f};
    for (int i = 0; i <= 40; ++i) {
      float t = i * kPi * 2 / 40;
      inf.v.push_back(ctr + V2{std::sin(t) * sz * 0.2f, std::sin(2 * t) * sz * 0.08f});
    }
    c.Fill(Grow(inf, sz * 0.02f), Rgb(0x8A1010));
    c.Fill(inf, kWhite);
  } else if (n == "star")
    GoldStar(c, ctr, r);
  else if (n == "star_empty")
    GoldStar(c, ctr, r, pal::kGold, true);
  else if (n == "lock") {
    c.Fill(Ring(RRect(ctr.x - r * 0.4f, ctr.y - r * 0.85f, r * 0.8f, r * 1.1f, r * 0.4f), r * 0.12f), Rgb(0x9AA4B0));
    RoundRect body = RRect(ctr.x - r * 0.65f, ctr.y - r * 0.2f, r * 1.3f, r, r * 0.2f);
    c.Fill(Grow(body, r * 0.08f), pal::kInk);
    c.Fill(body, Linear{{0, body.c.y - r * 0.5f}, {0, body.c.y + r * 0.5f}, {{0, Rgb(0xFFE27A)}, {1, Rgb(0xD08A18)}}});
    c.Fill(Circle{ctr + V2{0, r * 0.25f}, r * 0.14f}, Rgb(0x5A3A10));
  } else if (n == "check") {
    RoundBadge(c, ctr, r, Rgb(0x5CCB3A));
    c.Fill(
        Polyline{{ctr + V2{-r * 0.45f, 0}, ctr + V2{-r * 0.1f, r * 0.35f}, ctr + V2{r * 0.5f, -r * 0.35f}}, r * 0.14f},
        kWhite);
  } else if (n == "cross") {
    RoundBadge(c, ctr, r, Rgb(0xF0504A));
    c.Fill(Capsule{ctr + V2{-r * 0.4f, -r * 0.4f}, ctr + V2{r * 0.4f, r * 0.4f}, r * 0.13f}, kWhite);
    c.Fill(Capsule{ctr + V2{r * 0.4f, -r * 0.4f}, ctr + V2{-r * 0.4f, r * 0.4f}, r * 0.13f}, kWhite);
  } else if (n == "clock")
    Clock(c, ctr, r);
  else if (n == "gift")
    Gift(c, ctr, sz * 0.9f, Rgb(0xFF5A8A), Rgb(0xFFD23F));
  else if (n == "shop") {
    RoundBadge(c, ctr, r, Rgb(0xFF9A1F));
    Polygon cart{{ctr + V2{-r * 0.55f, -r * 0.35f}, ctr + V2{r * 0.6f, -r * 0.35f}, ctr + V2{r * 0.45f, r * 0.2f},
                  ctr + V2{-r * 0.4f, r * 0.2f}}};
    c.Fill(Grow(cart, r * 0.06f), pal::kInk);
    c.Fill(cart, kWhite);
    c.Fill(Circle{ctr + V2{-r * 0.28f, r * 0.45f}, r * 0.12f}, kWhite);
    c.Fill(Circle{ctr + V2{r * 0.32f, r * 0.45f}, r * 0.12f}, kWhite);
  } else if (n == "sign") {
    RoundBadge(c, ctr, r, Rgb(0x3A9AF0));
    c.Fill(RRect(ctr.x - r * 0.5f, ctr.y - r * 0.4f, r, r * 0.9f, r * 0.12f), kWhite);
    c.Fill(RRect(ctr.x - r * 0.5f, ctr.y - r * 0.4f, r, r * 0.25f, r * 0.1f), Rgb(0xF0504A));
    c.Fill(Polyline{{ctr + V2{-r * 0.25f, r * 0.15f}, ctr + V2{-r * 0.05f, r * 0.3f}, ctr + V2{r * 0.28f, -r * 0.05f}},
                    r * 0.08f},
           Rgb(0x5CCB3A));
  } else if (n == "rank") {
    RoundBadge(c, ctr, r, Rgb(0xC77DFF));
    for (int i = 0; i < 3; ++i) {
      float h = r * (i == 1 ? 0.8f : i == 0 ? 0.55f : 0.4f);
      c.Fill(RRect(ctr.x - r * 0.55f + i * r * 0.38f, ctr.y + r * 0.45f - h, r * 0.32f, h, r * 0.05f),
             i == 1 ? pal::kGold : kWhite);
    }
  } else if (n == "bag") {
    RoundBadge(c, ctr, r, Rgb(0x9A6A3A));
    c.Fill(Ring(Ellipse{ctr + V2{0, -r * 0.3f}, r * 0.25f, r * 0.2f}, r * 0.07f), kWhite);
    c.Fill(RRect(ctr.x - r * 0.5f, ctr.y - r * 0.2f, r, r * 0.7f, r * 0.2f), kWhite);
  } else if (n == "video") {
    RoundBadge(c, ctr, r, Rgb(0x5CCB3A));
    c.Fill(RRect(ctr.x - r * 0.55f, ctr.y - r * 0.35f, r * 0.75f, r * 0.7f, r * 0.12f), kWhite);
    c.Fill(Polygon{{ctr + V2{r * 0.2f, 0}, ctr + V2{r * 0.6f, -r * 0.3f}, ctr + V2{r * 0.6f, r * 0.3f}}}, kWhite);
  } else if (n == "cdkey") {
    RoundBadge(c, ctr, r, Rgb(0x2FC7B5));
    c.Fill(Ring(Circle{ctr + V2{-r * 0.25f, 0}, r * 0.25f}, r * 0.09f), kWhite);
    c.Fill(Capsule{ctr + V2{0, 0}, ctr + V2{r * 0.55f, 0}, r * 0.09f}, kWhite);
    c.Fill(Capsule{ctr + V2{r * 0.4f, 0}, ctr + V2{r * 0.4f, r * 0.22f}, r * 0.08f}, kWhite);
  } else if (n == "wheel_ticket") {
    RoundRect t = RRect(ctr.x - r * 0.8f, ctr.y - r * 0.5f, r * 1.6f, r, r * 0.15f);
    c.Fill(Grow(t, r * 0.08f), pal::kInk);
    c.Fill(t, Linear{{0, ctr.y - r * 0.5f}, {0, ctr.y + r * 0.5f}, {{0, Rgb(0xFFE27A)}, {1, Rgb(0xFF9A1F)}}});
    for (int i = 0; i < 8; ++i)
      c.Fill(ArcBand(ctr, 0, r * 0.35f, i * 45.f, i * 45.f + 45, 4), i % 2 ? Rgb(0xF0504A) : kWhite);
  } else if (n == "seed") {
    Polygon s = DropPoly(ctr, sz * 0.6f);
    c.Fill(Grow(s, sz * 0.03f), pal::kInk);
    c.Fill(s, Linear{ctr + V2{0, -sz * 0.3f}, ctr + V2{0, sz * 0.3f}, {{0, Rgb(0xE8B070)}, {1, Rgb(0x9A5A2A)}}});
    Polygon l = LeafPoly(ctr + V2{sz * 0.12f, -sz * 0.32f}, sz * 0.3f, sz * 0.16f, -30);
    c.Fill(Grow(l, sz * 0.02f), pal::kInk);
    c.Fill(l, Rgb(0x6CD94B));
  } else if (n == "water") {
    Polygon d = DropPoly(ctr, sz * 0.75f);
    c.Fill(Grow(d, sz * 0.03f), pal::kInk);
    c.Fill(d, Linear{ctr + V2{0, -sz * 0.35f}, ctr + V2{0, sz * 0.35f}, {{0, Rgb(0xBFE8FF)}, {1, Rgb(0x2E8CF0)}}});
    c.Fill(Ellipse{ctr + V2{-sz * 0.1f, sz * 0.08f}, sz * 0.05f, sz * 0.1f}, WithA(kWhite, 0.8f));
  } else if (n == "fertilizer") {
    RoundRect bag = RRect(ctr.x - r * 0.6f, ctr.y - r * 0.7f, r * 1.2f, r * 1.5f, r * 0.25f);
    c.Fill(Grow(bag, r * 0.08f), pal::kInk);
    c.Fill(bag, Linear{{0, ctr.y - r}, {0, ctr.y + r}, {{0, Rgb(0xC8F08A)}, {1, Rgb(0x5CA83A)}}});
    Polygon l = LeafPoly(ctr + V2{0, r * 0.05f}, r * 0.8f, r * 0.45f, -60);
    c.Fill(l, kWhite);
  } else if (n == "map") {
    RoundBadge(c, ctr, r, Rgb(0x8FD8FF));
    c.Fill(Polygon{{ctr + V2{-r * 0.6f, -r * 0.4f}, ctr + V2{-r * 0.2f, -r * 0.55f}, ctr + V2{r * 0.2f, -r * 0.4f},
                    ctr + V2{r * 0.6f, -r * 0.55f}, ctr + V2{r * 0.6f, r * 0.4f}, ctr + V2{r * 0.2f, r * 0.55f},
                    ctr + V2{-r * 0.2f, r * 0.4f}, ctr + V2{-r * 0.6f, r * 0.55f}}},
           Rgb(0xFFF4DC));
    c.Fill(Polyline{{ctr + V2{-r * 0.45f, r * 0.2f}, ctr + V2{-r * 0.1f, -r * 0.1f}, ctr + V2{r * 0.2f, r * 0.15f},
                     ctr + V2{r * 0.45f, -r * 0.25f}},
                    r * 0.06f},
           Rgb(0xF0504A));
  } else if (n == "menu") {
    RoundBadge(c, ctr, r, Rgb(0xFF9A1F));
    for (int i = -1; i <= 1; ++i)
      c.Fill(Capsule{ctr + V2{-r * 0.45f, i * r * 0.35f}, ctr + V2{r * 0.45f, i * r * 0.35f}, r * 0.1f}, kWhite);
  } else if (n == "ad_free") {
    RoundBadge(c, ctr, r, Rgb(0xF0504A));
    c.Fill(RRect(ctr.x - r * 0.5f, ctr.y - r * 0.3f, r, r * 0.6f, r * 0.1f), kWhite);
    c.Fill(Capsule{ctr + V2{-r * 0.6f, r * 0.6f}, ctr + V2{r * 0.6f, -r * 0.6f}, r * 0.12f}, Rgb(0xFFD23F));
  } else if (n == "red_dot") {
    c.Fill(Circle{ctr, r * 0.9f}, kWhite);
    c.Fill(Circle{ctr, r * 0.75f}, Radial{ctr + V2{-r * 0.2f, -r * 0.3f}, r, {{0, Rgb(0xFF8A80)}, {1, Rgb(0xE0201A)}}});
  } else if (n == "finger")
    Finger(c, ctr, sz);
  else if (n == "music" || n == "sound" || n == "music_off" || n == "sound_off") {
    bool off = n.find("_off") != std::string::npos;
    RoundBadge(c, ctr, r, off ? Rgb(0xA8A0A0) : Rgb(0x3A9AF0));
    if (n.rfind("music", 0) == 0) {
      c.Fill(Ellipse{ctr + V2{-r * 0.25f, r * 0.35f}, r * 0.2f, r * 0.15f}, kWhite);
      c.Fill(Capsule{ctr + V2{-r * 0.08f, r * 0.35f}, ctr + V2{-r * 0.08f, -r * 0.45f}, r * 0.06f}, kWhite);
      c.Fill(Capsule{ctr + V2{-r * 0.08f, -r * 0.45f}, ctr + V2{r * 0.35f, -r * 0.3f}, r * 0.08f}, kWhite);
    } else {
      c.Fill(Polygon{{ctr + V2{-r * 0.5f, -r * 0.18f}, ctr + V2{-r * 0.25f, -r * 0.18f}, ctr + V2{r * 0.1f, -r * 0.5f},
                      ctr + V2{r * 0.1f, r * 0.5f}, ctr + V2{-r * 0.25f, r * 0.18f}, ctr + V2{-r * 0.5f, r * 0.18f}}},
             kWhite);
      c.Fill(ArcBand(ctr + V2{r * 0.1f, 0}, r * 0.25f, r * 0.35f, -45, 45, 8), kWhite);
    }
    if (off) c.Fill(Capsule{ctr + V2{-r * 0.6f, -r * 0.6f}, ctr + V2{r * 0.6f, r * 0.6f}, r * 0.1f}, Rgb(0xF0504A));
  } else if (n.rfind("booster_", 0) == 0)
    DrawBoosterIcon(c, ctr, sz, n.back() - '0');
  else if (n == "btn_close") {
    RoundBadge(c, ctr, r, Rgb(0xF0504A));
    c.Fill(Capsule{ctr + V2{-r * 0.38f, -r * 0.38f}, ctr + V2{r * 0.38f, r * 0.38f}, r * 0.14f}, kWhite);
    c.Fill(Capsule{ctr + V2{r * 0.38f, -r * 0.38f}, ctr + V2{-r * 0.38f, r * 0.38f}, r * 0.14f}, kWhite);
  } else if (n == "btn_back" || n == "btn_left" || n == "btn_right") {
    RoundBadge(c, ctr, r, n == "btn_back" ? Rgb(0x3A9AF0) : Rgb(0xFF9A1F));
    float k = n == "btn_right" ? -1.f : 1.f;
    c.Fill(
        Polyline{{ctr + V2{k * r * 0.15f, -r * 0.45f}, ctr + V2{-k * r * 0.3f, 0}, ctr + V2{k * r * 0.15f, r * 0.45f}},
                 r * 0.15f},
        kWhite);
  } else if (n == "btn_pause") {
    RoundBadge(c, ctr, r, Rgb(0xFF9A1F));
    c.Fill(RRect(ctr.x - r * 0.35f, ctr.y - r * 0.4f, r * 0.25f, r * 0.8f, r * 0.08f), kWhite);
    c.Fill(RRect(ctr.x + r * 0.1f, ctr.y - r * 0.4f, r * 0.25f, r * 0.8f, r * 0.08f), kWhite);
  } else if (n == "btn_play") {
    RoundBadge(c, ctr, r, Rgb(0x5CCB3A));
    c.Fill(Polygon{{ctr + V2{-r * 0.25f, -r * 0.45f}, ctr + V2{r * 0.5f, 0}, ctr + V2{-r * 0.25f, r * 0.45f}}}, kWhite);
  } else if (n == "btn_settings") {
    RoundBadge(c, ctr, r, Rgb(0x8A9AB0));
    c.Fill(Sub(RegularPoly(ctr, r * 0.55f, 16), Circle{ctr, r * 0.2f}), kWhite);
    for (int i = 0; i < 8; ++i)
      c.Fill(RRect(ctr.x + std::cos(i * kPi / 4) * r * 0.55f - r * 0.1f,
                   ctr.y + std::sin(i * kPi / 4) * r * 0.55f - r * 0.1f, r * 0.2f, r * 0.2f, r * 0.05f),
             kWhite);
  } else if (n == "btn_plus") {
    RoundBadge(c, ctr, r, Rgb(0x5CCB3A));
    c.Fill(Capsule{ctr + V2{-r * 0.4f, 0}, ctr + V2{r * 0.4f, 0}, r * 0.14f}, kWhite);
    c.Fill(Capsule{ctr + V2{0, -r * 0.4f}, ctr + V2{0, r * 0.4f}, r * 0.14f}, kWhite);
  } else if (n == "btn_restart") {
    RoundBadge(c, ctr, r, Rgb(0x3A9AF0));
    c.Fill(ArcBand(ctr, r * 0.3f, r * 0.48f, -60, 230, 16), kWhite);
    c.Fill(Polygon{{ctr + V2{r * 0.15f, -r * 0.7f}, ctr + V2{r * 0.55f, -r * 0.45f}, ctr + V2{r * 0.1f, -r * 0.2f}}},
           kWhite);
  } else if (n == "btn_home") {
    RoundBadge(c, ctr, r, Rgb(0xFF9A1F));
    c.Fill(Polygon{{ctr + V2{0, -r * 0.55f}, ctr + V2{r * 0.55f, 0}, ctr + V2{r * 0.35f, 0},
                    ctr + V2{r * 0.35f, r * 0.45f}, ctr + V2{-r * 0.35f, r * 0.45f}, ctr + V2{-r * 0.35f, 0},
                    ctr + V2{-r * 0.55f, 0}}},
           kWhite);
  }
}

const std::vector<std::string>& IconNames() {
  static const std::vector<std::string> n = {
      "coin",      "coins",     "gem",          "heart",     "heart_infinite", "star",       "star_empty",  "lock",
      "check",     "cross",     "clock",        "gift",      "shop",           "sign",       "rank",        "bag",
      "video",     "cdkey",     "wheel_ticket", "seed",      "water",          "fertilizer", "map",         "menu",
      "ad_free",   "red_dot",   "finger",       "music",     "sound",          "music_off",  "sound_off",   "booster_0",
      "booster_1", "booster_2", "booster_3",    "booster_4", "booster_5",      "booster_6",  "btn_close",   "btn_back",
      "btn_left",  "btn_right", "btn_pause",    "btn_play",  "btn_settings",   "btn_plus",   "btn_restart", "btn_home"};
  return n;
}

// Reward id -> icon: 1 lives, 2 coins, 3 diamonds, 4-9 boosters 1-6, 10-12 infinite lives (1, 2, 3 h),
// 13 wheel tickets, 14-16 garden goods, 17 booster 0.
void RewardIcon(Canvas& c, int id, V2 ctr, float sz) {
  if (id == 1)
    Icon(c, "heart", ctr, sz);
  else if (id == 2)
    Icon(c, "coins", ctr, sz);
  else if (id == 3) {
    Gem(c, ctr + V2{-sz * 0.15f, sz * 0.1f}, sz * 0.3f, Rgb(0xFF4A9A));
    Gem(c, ctr + V2{sz * 0.15f, -sz * 0.05f}, sz * 0.3f, Rgb(0xFF4A9A));
  } else if (id >= 4 && id <= 9)
    DrawBoosterIcon(c, ctr, sz, id - 3);
  else if (id >= 10 && id <= 12) {
    Icon(c, "heart_infinite", ctr, sz);
    Clock(c, ctr + V2{sz * 0.28f, sz * 0.28f}, sz * 0.14f + (id - 10) * sz * 0.02f);
  } else if (id == 13)
    Icon(c, "wheel_ticket", ctr, sz);
  else if (id == 14)
    Icon(c, "seed", ctr, sz);
  else if (id == 15)
    Icon(c, "water", ctr, sz);
  else if (id == 16)
    Icon(c, "fertilizer", ctr, sz);
  else
    DrawBoosterIcon(c, ctr, sz, 0);
}

void SaleArt(Canvas& c, const std::string& key, int variant) {
  float W = c.W(), H = c.H();
  Col bg1 = Hsv(330.f + variant * 37, 0.45f, 1), bg2 = Hsv(300.f + variant * 37, 0.65f, 0.75f);
  RoundRect frame = RRect(6, 6, W - 12, H - 12, 48);
  c.Fill(Grow(frame, 4), pal::kInk);
  c.Fill(frame, Radial{{W / 2, H * 0.38f}, H * 0.7f, {{0, Lighter(bg1, 0.4f)}, {0.5f, bg1}, {1, bg2}}});
  for (int i = 0; i < 16; ++i)
    c.Fill(Inter(Polygon{{{W / 2, H * 0.38f},
                          V2{W / 2, H * 0.38f} + Polar(i * 22.5f - 5, H),
                          V2{W / 2, H * 0.38f} + Polar(i * 22.5f + 5, H)}},
                 frame),
           WithA(kWhite, 0.12f));
  Rng r(HashStr(key));
  for (int i = 0; i < 14; ++i) {
    V2 p{r.R(60, W - 60), r.R(60, H - 300)};
    c.Fill(StarPoly(p, r.R(6, 14), 3, 4, 0), WithA(kWhite, 0.8f));
  }
  // The goods: a big gift in the middle, coins, gems and boosters around it.
  V2 g{W / 2, H * 0.42f};
  c.Glow(Circle{g, 150}, 30, WithA(Rgb(0xFFF4B0), 0.8f));
  Gift(c, g, 300, Hsv(200.f + variant * 50, 0.6f, 0.95f), Rgb(0xFFD23F));
  Coin(c, g + V2{-190, 120}, 46);
  Coin(c, g + V2{-140, 160}, 40);
  Gem(c, g + V2{190, 110}, 50, Rgb(0xFF4A9A));
  DrawBoosterIcon(c, g + V2{-200, -110}, 110, 1 + variant % 6);
  DrawBoosterIcon(c, g + V2{200, -120}, 110, 1 + (variant + 2) % 6);
  Heart(c, g + V2{150, 175}, 80, Rgb(0xF0403C));
  // Price ribbon at the bottom (the label goes on top in the game).
  Polygon rib{{{40, H - 250}, {W - 40, H - 250}, {W - 80, H - 175}, {W - 40, H - 100}, {40, H - 100}, {80, H - 175}}};
  c.Fill(Grow(rib, 4), pal::kInk);
  c.Fill(rib, Linear{{0, H - 250}, {0, H - 100}, {{0, Rgb(0xFFE27A)}, {1, Rgb(0xFF9A1F)}}});
  c.Fill(RRect(100, H - 240, W - 200, 30, 15), WithA(kWhite, 0.35f));
}

// ---- the lesson pictures of the big guide panel ----
// Each shows what its lesson teaches, in the game's own pieces: the board's bubbles, the
// launcher, the buckets, the boosters and the creatures.

namespace guide {

constexpr float kCell = 50;

V2 CellAt(int row, int col) { return {40.f + col * kCell + (row % 2) * kCell / 2, 36.f + row * kCell * 0.87f}; }

// Rows of bubbles from the top; `pick` may replace the picture of a cell (0 keeps the random one,
// -1 leaves the cell empty).
void Rows(Canvas& c, int rows, Rng& rng, const std::function<int(int, int)>& pick = nullptr) {
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < 14; ++col) {
      V2 p = CellAt(row, col);
      if (p.x > c.W() - 24) continue;
      int img = 1 + rng.I(0, 4);
      if (pick) {
        int o = pick(row, col);
        if (o < 0) continue;
        if (o > 0) img = o;
      }
      DrawImage(c, BubbleImage(img), p, kCell);
    }
}

void Dots(Canvas& c, V2 from, V2 to, float gap = 18) {
  float len = Len(to - from);
  V2 d = Norm(to - from);
  for (float t = gap; t < len - gap * 0.5f; t += gap) c.Fill(Circle{from + d * t, 3.5f}, WithA(kWhite, 0.95f));
}

// The launcher with its bubble, at the bottom.
void Launcher(Canvas& c, V2 at, int img) {
  c.Fill(Grow(Ring(Circle{at, 26}, 4), 2), pal::kInk);
  c.Fill(Ring(Circle{at, 26}, 4), Rgb(0xFFD35A));
  DrawImage(c, BubbleImage(img), at, kCell);
}

void Arrow(Canvas& c, V2 tip, float deg, float size) {
  Polygon a{{tip, tip + Rot(V2{-0.5f, 0.6f}, deg) * size, tip + Rot(V2{-0.2f, 0.6f}, deg) * size,
             tip + Rot(V2{-0.2f, 1.2f}, deg) * size, tip + Rot(V2{0.2f, 1.2f}, deg) * size,
             tip + Rot(V2{0.2f, 0.6f}, deg) * size, tip + Rot(V2{0.5f, 0.6f}, deg) * size}};
  c.Fill(Grow(a, 2.5f), pal::kInk);
  c.Fill(a, Rgb(0x7CE05A));
}

void Burst(Canvas& c, V2 at, float r, Col tone) {
  c.Glow(Circle{at, r * 0.6f}, r * 0.5f, WithA(tone, 0.9f));
  c.Fill(StarPoly(at, r, r * 0.45f, 8), WithA(Lighter(tone, 0.5f), 0.9f));
}

// The five buckets along the bottom; `charged` ones glow.
void Buckets(Canvas& c, float y, std::initializer_list<int> charged) {
  const float w = c.W() / 5;
  for (int k = 1; k <= 5; ++k) {
    V2 at{w * (k - 0.5f), y};
    for (int ch : charged)
      if (ch == k) c.Glow(Circle{at, 34}, 22, WithA(Rgb(0xFFF0A0), 0.95f));
    DrawBucket(c, at, 84, k);
  }
}
V2 BucketAt(const Canvas& c, float y, int k) { return {c.W() / 5 * (k - 0.5f), y}; }

// The shot of bucket k (1 lightning, 2 fire, 4 wood, 5 ice).
int ElementShot(int k) { return k == 1 ? 27 : k == 2 ? 26 : k == 4 ? 29 : 28; }

void Backdrop(Canvas& c) {
  float W = c.W(), H = c.H();
  RoundRect r = RRect(4, 4, W - 8, H - 8, 24);
  c.Fill(Grow(r, 3), pal::kInk);
  c.Fill(r, Linear{{0, 4}, {0, H}, {{0, Rgb(0xBFE8FF)}, {1, Rgb(0x6FB8F0)}}});
}

}  // namespace guide

void GuideArt(Canvas& c, int level) {
  using namespace guide;
  const float W = c.W(), H = c.H();
  Backdrop(c);
  Rng rng(uint32_t(level) * 31u);
  const V2 launcher{W / 2, H - 36};
  switch (level) {
    case 1: {
      // Three of a colour meet: the shot goes to them along the guide and they pop.
      Rows(c, 3, rng, [](int r, int col) { return r == 2 && (col == 6 || col == 7) ? 1 : (r == 2 ? 3 + col % 2 : 0); });
      V2 target = CellAt(3, 6) + V2{kCell / 2, 0};
      for (int col : {6, 7}) c.Fill(Ring(Circle{CellAt(2, col), kCell / 2 + 2}, 2.5f), Rgb(0xFFF4B0));
      Dots(c, launcher, target);
      DrawImage(c, BubbleImage(1), target, kCell, 0.6f);
      Launcher(c, launcher, 1);
      Finger(c, launcher + V2{64, 4}, 64);
      break;
    }
    case 2: {
      // A group cut loose from the top falls away.
      Rows(c, 2, rng);
      for (int i = 0; i < 4; ++i) {
        V2 p = CellAt(3, 5 + i % 2) + V2{i / 2 * 30.f, 20.f + (i % 2) * 34.f + i * 6.f};
        DrawImage(c, BubbleImage(1 + (i * 3) % 5), p, kCell, 1, i * 12.f);
        c.Fill(Capsule{p + V2{0, -30}, p + V2{0, -50}, 2}, WithA(kWhite, 0.8f));
      }
      Burst(c, CellAt(2, 5), 22, Rgb(0xFFE27A));
      DrawText(c, "+100", {W * 0.72f, H * 0.62f}, 34, kWhite, Rgb(0xFFF07A), pal::kInk);
      Launcher(c, launcher, 4);
      break;
    }
    case 5:
    case 11:
    case 24:
    case 41: {
      // Bubbles drop into the lesson's bucket, it glows, the finger taps it, its shot is loaded.
      const int bucket = level == 5 ? 2 : level == 11 ? 4 : level == 24 ? 1 : 5;
      Rows(c, 2, rng);
      const float by = H - 46;
      Buckets(c, by, {bucket});
      V2 b = BucketAt(c, by, bucket);
      for (int i = 0; i < 3; ++i)
        DrawImage(c, BubbleImage(1 + (i + level) % 5), b + V2{-14.f + i * 14, -64.f - i * 30}, 30);
      DrawImage(c, BubbleImage(ElementShot(bucket)), b + V2{0, -8}, 34);
      Finger(c, b + V2{26, 22}, 58);
      // What the loaded shot does on the board.
      V2 hit = CellAt(1, bucket <= 2 ? 9 : 3);
      if (bucket == 2) Burst(c, hit, 40, Rgb(0xFF6A1F));
      if (bucket == 4) c.Fill(RRect(hit.x - 16, 8, 32, hit.y + 12, 14), WithA(Rgb(0x9BE870), 0.7f));
      if (bucket == 1) c.Fill(RRect(10, hit.y - 14, W - 20, 28, 14), WithA(Rgb(0xBFE8FF), 0.8f));
      if (bucket == 5) Burst(c, hit, 34, Rgb(0x9FEFFF));
      break;
    }
    case 14:
    case 27:
    case 44:
    case 81: {
      // Several charged buckets: their elements add up in one shot.
      std::initializer_list<int> two = {2, 4}, three = {1, 2, 4}, four = {1, 2, 4, 5};
      std::initializer_list<int> list = level == 14 ? two : level == 27 ? three : four;
      Rows(c, 2, rng);
      const float by = H - 46;
      Buckets(c, by, list);
      float x = W / 2 - (list.size() - 1) * 44.f;
      for (int k : list) {
        DrawImage(c, BubbleImage(ElementShot(k)), {x, H * 0.48f}, 44);
        DrawImage(c, BubbleImage(ElementShot(k)), BucketAt(c, by, k) + V2{0, -8}, 30);
        x += 88;
      }
      for (size_t i = 0; i + 1 < list.size(); ++i)
        DrawText(c, "+", {W / 2 - (list.size() - 1) * 44.f + 44 + i * 88.f, H * 0.48f}, 30, kWhite, kWhite, pal::kInk);
      if (level == 81)
        Icon(c, "booster_0", {W - 54, H * 0.48f}, 76);
      else
        Finger(c, BucketAt(c, by, *list.begin()) + V2{26, 22}, 58);
      break;
    }
    case 16: {
      // The long aim: the whole path, bounce included.
      Rows(c, 2, rng);
      V2 wall{W - 22, H * 0.5f}, end = CellAt(2, 3);
      Dots(c, launcher, wall, 14);
      Dots(c, wall, end, 14);
      DrawImage(c, BubbleImage(3), end, kCell, 0.6f);
      Launcher(c, launcher, 3);
      Icon(c, "booster_1", {60, H - 56}, 80);
      break;
    }
    case 18:
    case 36:
    case 76: {
      // A creature in the bubbles: the big elf held, the flying elf's way out, the spider.
      Rows(c, 4, rng, [level](int r, int col) {
        return level != 36 && r >= 1 && r <= 2 && col >= 5 && col <= 7 ? -1 : (level == 36 && col == 6 ? -1 : 0);
      });
      V2 mid = CellAt(2, 6) + V2{kCell / 2, -14};
      if (level == 18) DrawBigElf(c, mid, 2.0f);
      if (level == 76) {
        for (int i = 0; i < 6; ++i) c.Fill(Capsule{mid, mid + Polar(i * 60.f, 70), 1.2f}, WithA(kWhite, 0.8f));
        DrawSpider(c, mid, 1.6f);
      }
      if (level == 36) {
        V2 elf = CellAt(3, 6) + V2{0, 20};
        Dots(c, elf, {CellAt(0, 6).x, 12}, 14);
        DrawFlyElf(c, elf, 1.4f);
      }
      Launcher(c, launcher, 2);
      break;
    }
    case 21:
    case 46:
    case 56: {
      // A booster button under the board and what its shot does.
      const int icon = level == 21 ? 4 : level == 46 ? 5 : 6;
      const int shot = level == 21 ? 40 : level == 46 ? 41 : 42;
      Rows(c, 3, rng, [level](int r, int col) { return level == 46 && col == 7 && r < 3 ? -1 : 0; });
      V2 hit = CellAt(1, 7);
      if (level == 21) Burst(c, hit, 56, Rgb(0xFF8A3A));
      if (level == 46) c.Fill(Capsule{launcher, {CellAt(0, 7).x, 10}, 8}, WithA(Rgb(0xFFF07A), 0.7f));
      if (level == 56)
        for (int i = 0; i < 4; ++i) Burst(c, CellAt(1 + i % 2, 4 + i), 18, Rgb(0x9BE870));
      Launcher(c, launcher, shot);
      Icon(c, "booster_" + std::to_string(icon), {W - 66, H - 56}, 84);
      Arrow(c, {W - 66, H - 100}, 180, 34);
      break;
    }
    case 28: {
      // The extra bubble: three waiting in the launcher.
      Rows(c, 3, rng);
      Launcher(c, launcher, 5);
      DrawImage(c, BubbleImage(2), launcher + V2{-54, 10}, 34);
      DrawImage(c, BubbleImage(4), launcher + V2{-94, 18}, 34);
      Icon(c, "booster_2", {W - 66, H - 56}, 80);
      break;
    }
    case 51: {
      // Chains hang from a lock; pop the lock and they fall.
      Rows(c, 3, rng);
      V2 lock = CellAt(1, 6);
      for (int i = -2; i <= 2; ++i)
        if (i) c.Fill(Capsule{lock, CellAt(2, 6 + i), 3}, Rgb(0x8A8A9A));
      DrawImage(c, BubbleImage(14), lock, kCell + 6);
      Icon(c, "lock", lock + V2{0, 4}, 26);
      Dots(c, launcher, lock + V2{0, 20});
      Launcher(c, launcher, 3);
      break;
    }
    default: {
      // The board kinds of the later chapters among plain bubbles.
      static const std::map<int, std::vector<int>> kinds = {
          {101, {44}},     {126, {16}}, {151, {20, 44}},           {301, {6, 9}},
          {401, {13, 43}}, {501, {45}}, {601, {13, 20, 43, 44, 6}}};
      const std::vector<int> shown = kinds.count(level) ? kinds.at(level) : std::vector<int>{1};
      Rows(c, 3, rng, [&shown](int r, int col) {
        return r == 1 && col >= 4 && col < 4 + int(shown.size()) * 2 ? shown[size_t((col - 4) / 2)] : 0;
      });
      for (size_t i = 0; i < shown.size(); ++i) c.Glow(Circle{CellAt(1, 4 + int(i) * 2), 22}, 10, WithA(kWhite, 0.5f));
      Dots(c, launcher, CellAt(2, 5));
      Launcher(c, launcher, 1 + level % 5);
      Finger(c, launcher + V2{64, 4}, 64);
      break;
    }
  }
}

}  // namespace

std::vector<std::pair<std::string, std::array<int, 4>>> NineSlices() {
  std::vector<std::pair<std::string, std::array<int, 4>>> v;
  for (auto& s : Slices()) {
    // Thin bars keep a stretchable middle row too.
    int bx = int(std::min(s.border, s.size.x / 2 - 2) * kScale),
        by = int(std::min(s.border, s.size.y / 2 - 2) * kScale);
    v.push_back({s.name, {bx, by, bx, by}});
  }
  return v;
}

void RegisterUi() {
  for (auto& s : Slices())
    AddJob("ui", [s](Out& o) {
      Pic p(s.size.x, s.size.y);
      DrawSlice(p.c, s.name, s.size);
      o.Png(s.name, p.img);
    });
  for (auto& n : IconNames())
    AddJob("ui", [n](Out& o) {
      Pic p(96, 96);
      Icon(p.c, n, {48, 48}, 92);
      o.Png("Img/icon/" + n, p.img);
    });
  // The desktop launcher icon (the install rule takes it as the 256 px app icon).
  AddJob("ui", [](Out& o) {
    Pic p(128, 128);
    AppIcon(p.c);
    o.Png("Img/icon/app", p.img);
  });
  // Pre-level and play boosters on the play screen (112 × 110).
  const int prop[4] = {1, 2, 3, 0};  // play_icon_prop_1..4: aim line, three slots, bomb shot, fill buckets
  for (int k = 1; k <= 4; ++k)
    AddJob("ui", [k, prop](Out& o) {
      Pic p(112, 110);
      DrawBoosterIcon(p.c, {56, 55}, 104, prop[k - 1]);
      o.Png("Img/skillicon/play_icon_prop_" + std::to_string(k), p.img);
    });
  // The large booster picture of the booster shop, by booster kind 0..6.
  for (int k = 0; k <= 6; ++k)
    AddJob("ui", [k](Out& o) {
      Pic p(240, 240);
      p.c.Glow(Circle{{120, 120}, 90}, 18, WithA(Rgb(0xFFF4B0), 0.8f));
      for (int i = 0; i < 12; ++i)
        p.c.Fill(
            Polygon{{{120, 120}, V2{120, 120} + Polar(i * 30.f - 5, 118), V2{120, 120} + Polar(i * 30.f + 5, 118)}},
            Radial{{120, 120}, 118, {{0, WithA(Rgb(0xFFF4B0), 0.7f)}, {1, WithA(Rgb(0xFFF4B0), 0)}}});
      DrawBoosterIcon(p.c, {120, 120}, 190, k);
      o.Png("Img/skill/skill_main_" + std::to_string(k), p.img);
    });
  // The prize wheel: board of eight slots, the pointer and the centre button.
  AddJob("ui", [](Out& o) {
    Pic w(560, 560);
    V2 c{280, 280};
    w.c.Fill(Move(Circle{c, 272}, V2{0, 6}), WithA(pal::kInk, 0.4f));
    w.c.Fill(Circle{c, 272}, pal::kInk);
    w.c.Fill(Circle{c, 266}, Linear{c + V2{0, -266}, c + V2{0, 266}, {{0, Rgb(0xFFE27A)}, {1, pal::kGoldDark}}});
    for (int i = 0; i < 8; ++i) {
      Col t = i % 2 ? Rgb(0xFFF4DC) : Rgb(0xFF8FB0);
      w.c.Fill(ArcBand(c, 0, 238, -90 - 22.5f + i * 45.f, -90 + 22.5f + i * 45.f, 16),
               Radial{c, 238, {{0, Lighter(t, 0.4f)}, {1, t}}});
      w.c.Fill(Capsule{c, c + Polar(-90 - 22.5f + i * 45.f, 238), 2.5f}, Rgb(0xFFFFFF));
    }
    for (int i = 0; i < 24; ++i) {
      V2 p = c + Polar(i * 15.f, 252);
      w.c.Glow(Circle{p, 5}, 3, WithA(Rgb(0xFFFFFF), 0.8f));
      w.c.Fill(Circle{p, 5}, i % 2 ? Rgb(0xFFFFFF) : Rgb(0xFFF07A));
    }
    o.Png("Img/wheel/wheel_board", w.img);
    Pic ptr(80, 110);
    Polygon arrow{{{40, 104}, {10, 40}, {16, 14}, {40, 4}, {64, 14}, {70, 40}}};
    Polygon sa = SmoothClosed(arrow.v, 4);
    ptr.c.Fill(Grow(sa, 3), pal::kInk);
    ptr.c.Fill(sa, Linear{{0, 4}, {0, 104}, {{0, Rgb(0xFF9AB8)}, {1, Rgb(0xD02A5A)}}});
    ptr.c.Fill(Circle{{40, 34}, 10}, Rgb(0xFFF4DC));
    o.Png("Img/wheel/wheel_pointer", ptr.img);
    Pic btn(180, 180);
    btn.c.Fill(Circle{{90, 94}, 84}, Shade(Rgb(0xFF6A1F), 0.5f));
    GlossyBall(btn.c, {90, 88}, 80, Rgb(0xFF6A1F));
    GoldStar(btn.c, {90, 88}, 40);
    o.Png("Img/wheel/wheel_button", btn.img);
  });
  for (int id = 1; id <= 17; ++id)
    AddJob("ui", [id](Out& o) {
      Pic p(100, 100);
      RewardIcon(p.c, id, {50, 50}, 92);
      o.Png("Img/SigninUI/signin_icon_" + std::to_string(id), p.img);
    });
  for (int k = 1; k <= 5; ++k)
    AddJob("ui", [k](Out& o) {
      Pic p(160, 140);
      Rng r{uint32_t(k)};
      int n = k * 2 + 1;
      for (int i = 0; i < n; ++i) {
        V2 q{80 + r.R(-12.f - k * 8, 12.f + k * 8), 96 - r.R(0, 10.f + k * 8)};
        Gem(p.c, q, 22 + k * 1.5f, Rgb(0xFF4A9A));
      }
      if (k >= 4) Gem(p.c, {80, 56}, 38, Rgb(0x4AC8FF));
      o.Png("Img/payiconcn/buygem_gem_" + std::to_string(k), p.img);
    });
  AddJob("ui", [](Out& o) {
    for (int on = 0; on < 2; ++on) {
      Pic a(100, 100), b(100, 100);
      Icon(a.c, on ? "sound" : "sound_off", {50, 50}, 96);
      Icon(b.c, on ? "music" : "music_off", {50, 50}, 96);
      // The plain name is the switched-off look, "_1" the switched-on one ("sound" is the
      // music switch, "effect" the sound-effects switch).
      o.Png(std::string("Img/setting/setting_btn_sound") + (on ? "_1" : ""), b.img);
      o.Png(std::string("Img/setting/setting_btn_effect") + (on ? "_1" : ""), a.img);
    }
  });
  for (int k = 0; k <= 3; ++k)
    AddJob("ui", [k](Out& o) {
      // Star jar filling up with the map's stars.
      Pic p(96, 96);
      RoundRect jar = RRect(20, 24, 56, 64, 20);
      p.c.Fill(Grow(jar, 2.5f), pal::kInk);
      p.c.Fill(jar, WithA(Rgb(0xDFF4FF), 0.9f));
      if (k > 0) {
        float top = 84 - 56 * (k / 3.f);
        p.c.Fill(Inter(jar, RoundRect{{48, (top + 88) / 2}, {30, (88 - top) / 2}, 0}),
                 Linear{{0, top}, {0, 88}, {{0, Rgb(0xFFE27A)}, {1, Rgb(0xFF9A1F)}}});
        for (int i = 0; i < k * 2; ++i) GoldStar(p.c, {32.f + (i % 3) * 16, 78.f - (i / 3) * 14}, 7);
      }
      p.c.Fill(RRect(26, 30, 8, 40, 4), WithA(kWhite, 0.6f));
      p.c.Fill(Grow(RRect(24, 14, 48, 14, 5), 2), pal::kInk);
      p.c.Fill(RRect(24, 14, 48, 14, 5), pal::kWood);
      if (k == 3) GoldStar(p.c, {48, 12}, 12);
      o.Png("Img/levelmap/level_starcatcher_" + std::to_string(k), p.img);
    });
  AddJob("ui", [](Out& o) {
    // Level buttons and path dots of the map.
    for (int st = 0; st < 3; ++st) {
      Pic p(100, 100);
      Col t = st == 0 ? Rgb(0xA8A0A0) : st == 1 ? Rgb(0xFF9A1F) : Rgb(0x5CCB3A);
      p.c.Fill(Move(Circle{{50, 50}, 40}, V2{0, 6}), Shade(t, 0.6f));
      GlossyBall(p.c, {50, 48}, 40, t);
      if (st == 0) Icon(p.c, "lock", {50, 48}, 52);
      o.Png(std::string("Img/levelmap/level_btn_") + (st == 0 ? "locked" : st == 1 ? "open" : "current"), p.img);
    }
    for (int passed = 0; passed < 2; ++passed) {
      Pic p(24, 24);
      GlossyBall(p.c, {12, 12}, 9, passed ? Rgb(0xFFC933) : Rgb(0xE8DCC8), 0.8f);
      o.Png(std::string("Img/levelmap/path_dot") + (passed ? "_passed" : ""), p.img);
    }
    Pic s(32, 32), se(32, 32);
    GoldStar(s.c, {16, 16}, 13);
    GoldStar(se.c, {16, 16}, 13, pal::kGold, true);
    o.Png("Img/levelmap/star_small", s.img);
    o.Png("Img/levelmap/star_small_empty", se.img);
    Pic banner(400, 90);
    DrawSlice(banner.c, "Img/ui/panel_title", {400, 90});
    o.Png("Img/levelmap/map_name_banner", banner.img);
  });
  for (int k = 1; k <= 4; ++k)
    for (int un = 0; un < 2; ++un)
      AddJob("ui", [k, un](Out& o) {
        bool max = k == 4;
        Pic p(max ? 268 : 134, max ? 292 : 146);
        float s = max ? 2 : 1;
        V2 ctr{67 * s, 80 * s};
        if (!un) p.c.Glow(Circle{ctr, 44 * s}, 10 * s, WithA(Rgb(0xFFF0A0), 0.9f));
        // A treasure chest; the "un" version is the still-locked look.
        Col wood = un ? Rgb(0x9A8A7A) : pal::kWood;
        RoundRect body = RRect(ctr.x - 50 * s, ctr.y - 10 * s, 100 * s, 56 * s, 8 * s);
        RoundRect lid = RRect(ctr.x - 54 * s, ctr.y - 42 * s, 108 * s, 36 * s, 16 * s);
        for (auto* r : {&body, &lid}) {
          p.c.Fill(Grow(*r, 3 * s), pal::kInk);
          p.c.Fill(*r, Linear{{0, r->c.y - r->half.y},
                              {0, r->c.y + r->half.y},
                              {{0, Lighter(wood, 0.3f)}, {1, Shade(wood, 0.3f)}}});
        }
        Col metal = un ? Rgb(0xB8B8B8) : (k == 1 ? Rgb(0xD0D8E0) : k == 2 ? pal::kGold : Rgb(0xFF6AB8));
        for (float x : {-40.f, 40.f})
          p.c.Fill(RRect(ctr.x + (x - 6) * s, ctr.y - 42 * s, 12 * s, 88 * s, 3 * s), metal);
        p.c.Fill(RRect(ctr.x - 10 * s, ctr.y - 14 * s, 20 * s, 22 * s, 5 * s), metal);
        p.c.Fill(Circle{ctr + V2{0, -2} * s, 3.5f * s}, pal::kInk);
        if (un) Icon(p.c, "lock", ctr + V2{34, 34} * s, 44 * s);
        std::string name = max ? "box_max" : "box_" + std::to_string(k);
        o.Png("Img/mapicon/" + name + (un ? "_un" : ""), p.img);
      });
  const char* sale[9] = {"Bubble_LB1", "Bubble_LB2", "Bubble_LB3", "Bubble_LB4",         "Bubble_LB5",
                         "Bubble_LB6", "Bubble_LB7", "Bubble_LB8", "SaleAdUILoginReward"};
  for (int i = 0; i < 9; ++i)
    AddJob("sale", [i, sale](Out& o) {
      Pic p(684, 836);
      SaleArt(p.c, sale[i], i);
      o.Png(std::string("Img/sale_ad/") + sale[i], p.img);
    });
  for (int n = 1; n <= 8; ++n)
    AddJob("ui", [n](Out& o) {
      // Face textures for styled labels: vertical bands a label samples across its height.
      Pic p(128, 32);
      Col a = Hsv(n * 45.f, 0.25f, 1), b = Hsv(n * 45.f + 20, 0.85f, 0.95f);
      p.c.Fill(RRect(0, 0, 128, 32, 0),
               Linear{{0, 0}, {0, 32}, {{0, kWhite}, {0.45f, a}, {0.55f, b}, {1, Shade(b, 0.3f)}}});
      o.Png("Img/fontstyle/" + std::to_string(n), p.img, true);
    });
  for (int lv :
       {1, 2, 5, 11, 16, 18, 21, 24, 27, 28, 36, 41, 44, 46, 51, 56, 76, 81, 101, 126, 151, 301, 401, 501, 601})
    AddJob("ui", [lv](Out& o) {
      // As the big guide panel shows it; level 2's picture is taller.
      Pic p(592, lv == 2 ? 311 : 283);
      GuideArt(p.c, lv);
      o.Png("Img/guide/guide_bubble_level" + std::to_string(lv), p.img);
    });
  AddJob("ui", [](Out& o) {
    for (int plus = 0; plus < 2; ++plus) {
      Pic p(96, 64);
      ShotChangeBubble(p.c, plus != 0);
      o.Png(plus ? "Img/bubble_add3_3" : "Img/bubble_minus3_3", p.img);
    }
    // The goal icons: small elves, big elves, the winged elf, the boss.
    for (int k = 1; k <= 4; ++k) {
      Pic p(64, 64);
      static const uint32_t kBadge[] = {0x9FE8C8, 0xFFD59A, 0xBFE0FF, 0xF0B0B0};
      RoundBadge(p.c, {32, 32}, 28, Rgb(kBadge[k - 1]));
      if (k == 1)
        DrawSmallElf(p.c, {32, 32}, 1.5f);
      else if (k == 2)
        DrawBigElf(p.c, {32, 33}, 0.95f);
      else if (k == 3)
        DrawFlyElf(p.c, {32, 32}, 0.9f);
      else
        DrawBoss(p.c, {33, 35}, 0.7f);
      o.Png("Img/gameui/game_icon_elf_" + std::to_string(k), p.img);
    }
  });
  // HUD pieces of the play screen.
  AddJob("hud", [](Out& o) {
    for (int boss = 0; boss < 2; ++boss) {
      Pic p(720, 150);
      Col t = boss ? Rgb(0x7A4AB0) : Rgb(0x3A9AF0);
      Polygon bar{{{0, 0}, {720, 0}, {720, 110}, {560, 120}, {460, 146}, {260, 146}, {160, 120}, {0, 110}}};
      Polygon sb = SmoothClosed(bar.v, 6);
      p.c.Fill(Move(sb, V2{0, 5}), WithA(pal::kInk, 0.4f));
      p.c.Fill(Grow(sb, 3), pal::kInk);
      p.c.Fill(sb, Linear{{0, 0}, {0, 146}, {{0, Lighter(t, 0.3f)}, {1, Shade(t, 0.3f)}}});
      p.c.Fill(RRect(30, 8, 660, 18, 9), WithA(kWhite, 0.25f));
      o.Png(boss ? "Img/hud/topbar_boss" : "Img/hud/topbar", p.img);
    }
    Pic badge(120, 120);
    badge.c.Fill(Circle{{60, 60}, 54}, pal::kInk);
    badge.c.Fill(Circle{{60, 60}, 50}, Radial{{50, 45}, 70, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xBFE8FF)}}});
    badge.c.Fill(Ring(Circle{{60, 60}, 44}, 3), Rgb(0x3A9AF0));
    o.Png("Img/hud/shots_badge", badge.img);
    Pic star(48, 48);
    GoldStar(star.c, {24, 24}, 20);
    o.Png("Img/hud/score_star", star.img);
    Pic stare(48, 48);
    GoldStar(stare.c, {24, 24}, 20, pal::kGold, true);
    o.Png("Img/hud/score_star_empty", stare.img);
    Pic tip(260, 80);
    DrawSlice(tip.c, "Img/ui/panel_tip", {260, 80});
    DrawImage(tip.c, BubbleImage(4), {40, 40}, 50);
    o.Png("Img/hud/tip_bubbles", tip.img);
    Pic buy(140, 120);
    ButtonFace(buy.c, {6, 20, 134, 110}, Rgb(0x5CCB3A));
    DrawText(buy.c, "+5", {70, 60}, 40, kWhite, Rgb(0xFFF07A), pal::kInk);
    DrawImage(buy.c, BubbleImage(4), {24, 22}, 40);
    o.Png("Img/hud/buy5", buy.img);
    Pic slot(128, 128);
    slot.c.Fill(Circle{{64, 66}, 58}, pal::kInk);
    slot.c.Fill(Circle{{64, 64}, 54}, Radial{{54, 50}, 80, {{0, Rgb(0xFFF4DC)}, {1, Rgb(0xE9B878)}}});
    o.Png("Img/hud/skill_slot", slot.img);
    Pic cnt(44, 44), nul(44, 44);
    cnt.c.Fill(Circle{{22, 22}, 20}, pal::kInk);
    cnt.c.Fill(Circle{{22, 22}, 17}, Radial{{18, 16}, 22, {{0, Rgb(0xFF8A80)}, {1, Rgb(0xE0201A)}}});
    nul.c.Fill(Circle{{22, 22}, 20}, pal::kInk);
    nul.c.Fill(Circle{{22, 22}, 17}, Radial{{18, 16}, 22, {{0, Rgb(0xA8F08A)}, {1, Rgb(0x3FA82A)}}});
    nul.c.Fill(Capsule{{22, 14}, {22, 30}, 3}, kWhite);
    nul.c.Fill(Capsule{{14, 22}, {30, 22}, 3}, kWhite);
    o.Png("Img/hud/skill_count_bg", cnt.img);
    o.Png("Img/hud/skill_null_bg", nul.img);
    Pic locked(128, 128);
    locked.c.Fill(Circle{{64, 66}, 58}, pal::kInk);
    locked.c.Fill(Circle{{64, 64}, 54}, Rgb(0xB8B0A8));
    Icon(locked.c, "lock", {64, 64}, 70);
    o.Png("Img/hud/skill_locked", locked.img);
    Pic tl(48, 48);
    Clock(tl.c, {24, 24}, 20);
    o.Png("Img/hud/timelimit", tl.img);
    Pic combo(360, 140);
    Polygon rib{{{10, 30}, {350, 30}, {330, 75}, {350, 120}, {10, 120}, {30, 75}}};
    combo.c.Fill(Grow(rib, 3), pal::kInk);
    combo.c.Fill(rib, Linear{{0, 30}, {0, 120}, {{0, Rgb(0xFF9AB8)}, {1, Rgb(0xD02A5A)}}});
    combo.c.Fill(RRect(40, 36, 280, 14, 7), WithA(kWhite, 0.35f));
    o.Png("Img/hud/combo_banner", combo.img);
    Pic line(720, 24);
    for (int i = 0; i < 24; ++i) line.c.Fill(RRect(6.f + i * 30, 6, 20, 12, 6), i % 2 ? Rgb(0xF0504A) : kWhite);
    o.Png("Img/hud/deadline", line.img);
  });
  AddJob("hud", [](Out& o) {
    for (int k = 1; k <= 5; ++k) {
      Pic p(120, 110);
      DrawBucket(p.c, {60, 60}, 108, k);
      o.Png("Img/game/bucket_" + std::to_string(k), p.img);
    }
    Pic glow(140, 140);
    glow.c.Fill(Circle{{70, 70}, 68},
                Radial{{70, 70}, 68, {{0, WithA(Rgb(0xFFF4B0), 0.9f)}, {1, WithA(Rgb(0xFFF4B0), 0)}}});
    o.Png("Img/game/bucket_glow", glow.img);
    // Launcher: a slingshot cradle on a wooden stand, with a socket for the next bubble.
    Pic l(200, 200);
    V2 c{100, 100};
    l.c.Fill(Move(Ellipse{c + V2{0, 70}, 80, 18}, V2{0, 4}), WithA(pal::kInk, 0.3f));
    Polygon stand{{c + V2{-60, 74}, c + V2{60, 74}, c + V2{38, 20}, c + V2{-38, 20}}};
    l.c.Fill(Grow(stand, 3), pal::kInk);
    l.c.Fill(stand,
             Linear{c + V2{-60, 0},
                    c + V2{60, 0},
                    {{0, Shade(pal::kWood, 0.2f)}, {0.4f, Lighter(pal::kWood, 0.3f)}, {1, Shade(pal::kWood, 0.4f)}}});
    l.c.Fill(Grow(Ring(Circle{c, 42}, 7), 2.5f), pal::kInk);
    l.c.Fill(Ring(Circle{c, 42}, 7), Linear{c + V2{0, -48}, c + V2{0, 48}, {{0, Rgb(0xFFE27A)}, {1, pal::kGoldDark}}});
    for (int i = 0; i < 8; ++i) l.c.Fill(Circle{c + Polar(i * 45.f, 42), 2.5f}, Rgb(0xFFF6D0));
    o.Png("Img/game/launcher", l.img);
    Pic swap(64, 64);
    swap.c.Fill(ArcBand({32, 32}, 18, 24, 200, 340, 16), pal::kInk);
    swap.c.Fill(ArcBand({32, 32}, 19.5f, 22.5f, 202, 338, 16), kWhite);
    swap.c.Fill(ArcBand({32, 32}, 18, 24, 20, 160, 16), pal::kInk);
    swap.c.Fill(ArcBand({32, 32}, 19.5f, 22.5f, 22, 158, 16), kWhite);
    swap.c.Fill(Polygon{{{52, 22}, {60, 36}, {44, 34}}}, kWhite);
    swap.c.Fill(Polygon{{{12, 42}, {4, 28}, {20, 30}}}, kWhite);
    o.Png("Img/game/swap", swap.img);
  });
}

}  // namespace ag
