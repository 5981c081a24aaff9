// Textures of the effect rows: particles, glows of special bubbles and the board overlays.
// Particles are drawn white or near white where the effect tints them; overlays in colour.
#include "art.h"
#include "tables.h"

namespace ag {

namespace {

constexpr V2 kC{32, 32};
const Col kWhite{1, 1, 1, 1};

// Aura ring around a bubble (drawn on a 96-unit picture so the glow has room).
void Aura(Canvas& c, Col tone, int spikes, uint32_t seed) {
  V2 ctr{48, 48};
  c.Glow(Ring(Circle{ctr, 34}, 3), 6, WithA(tone, 0.9f));
  c.Fill(Ring(Circle{ctr, 34}, 1.6f), WithA(Lighter(tone, 0.6f), 0.9f));
  Rng r(seed);
  for (int i = 0; i < spikes; ++i) {
    float a = i * 360.f / spikes + r.R(-8, 8);
    V2 p = ctr + Polar(a, 36);
    c.Fill(StarPoly(p, r.R(3, 5.5f), 1.2f, 4, a), WithA(Lighter(tone, 0.7f), 0.95f));
  }
}

void Particle(Canvas& c, const std::string& n) {
  if (n == "spark") {
    c.Glow(Circle{kC, 8}, 6, WithA(kWhite, 0.8f));
    c.Fill(StarPoly(kC, 28, 4, 4, 0), kWhite);
    c.Fill(Circle{kC, 6}, kWhite);
  } else if (n == "glow") {
    c.Fill(Circle{kC, 31}, Radial{kC, 31, {{0, WithA(kWhite, 1)}, {0.3f, WithA(kWhite, 0.6f)}, {1, WithA(kWhite, 0)}}});
  } else if (n == "star") {
    c.Glow(StarPoly(kC, 24, 11, 5), 5, WithA(kWhite, 0.6f));
    GoldStar(c, kC, 22, Rgb(0xFFF8E0));
  } else if (n == "ring") {
    c.Glow(Ring(Circle{kC, 24}, 2.5f), 3, WithA(kWhite, 0.8f));
    c.Fill(Ring(Circle{kC, 24}, 2.5f), kWhite);
  } else if (n == "smoke") {
    Rng r(3);
    for (int i = 0; i < 7; ++i) {
      V2 p = kC + Polar(r.R(0, 360), r.R(0, 10));
      c.Fill(Circle{p, r.R(10, 16)}, Radial{p, 16, {{0, WithA(kWhite, 0.55f)}, {1, WithA(Rgb(0xE8E8F0), 0)}}});
    }
  } else if (n == "flame") {
    Polygon f = FlamePoly(kC, 56);
    c.Glow(f, 4, WithA(Rgb(0xFFD070), 0.8f));
    c.Fill(f, Linear{kC + V2{0, -28}, kC + V2{0, 28}, {{0, Rgb(0xFFFFFF)}, {0.5f, Rgb(0xFFF2C0)}, {1, Rgb(0xFFE0A0)}}});
  } else if (n == "bolt_row") {
    // Spans a whole board row: drawn 720 × 96 reference.
  } else if (n == "shard_ice" || n == "shard_stone" || n == "shard_metal") {
    Col t = n == "shard_ice" ? Rgb(0xEFFBFF) : n == "shard_stone" ? Rgb(0xD8CFC6) : Rgb(0xE4EAF0);
    Polygon s{{kC + V2{-6, -24}, kC + V2{14, -8}, kC + V2{8, 22}, kC + V2{-12, 12}}};
    c.Fill(Grow(s, 1.5f), Shade(t, 0.5f));
    c.Fill(s, Linear{kC + V2{-10, -20}, kC + V2{10, 20}, {{0, Lighter(t, 0.6f)}, {1, Shade(t, 0.2f)}}});
    c.Fill(Polygon{{kC + V2{-6, -24}, kC + V2{14, -8}, kC + V2{0, -2}}}, WithA(kWhite, 0.6f));
  } else if (n == "leaf") {
    Polygon l = LeafPoly(kC, 52, 26, -30);
    c.Fill(Grow(l, 1.5f), Rgb(0xB8C8A8));
    c.Fill(l, Rgb(0xFFFFFF));
    c.Fill(Capsule{kC + Rot({-22, 0}, -30), kC + Rot({20, 0}, -30), 1.2f}, Rgb(0xC8D8B8));
  } else if (n == "drop") {
    Polygon d = DropPoly(kC, 50);
    c.Fill(d, Radial{kC + V2{-5, 2}, 26, {{0, kWhite}, {1, Rgb(0xDDDDDD)}}});
    c.Fill(Ellipse{kC + V2{-6, 4}, 4, 7}, WithA(kWhite, 0.9f));
  } else if (n == "bubble_bit") {
    c.Fill(Ring(Circle{kC, 20}, 3), kWhite);
    c.Fill(Ellipse{kC + V2{-7, -8}, 6, 3.5f}, kWhite);
  } else if (n == "web_bit") {
    c.Fill(Polyline{{kC + V2{-24, -10}, kC + V2{0, 0}, kC + V2{22, -14}}, 1.5f}, kWhite);
    c.Fill(Polyline{{kC + V2{0, 0}, kC + V2{4, 24}}, 1.5f}, kWhite);
  } else if (n == "chain_link") {
    c.Fill(Ring(RRect(14, 22, 36, 20, 10), 3.5f), Rgb(0xF4F6F8));
  } else if (n == "splash") {
    Polygon d = DropPoly(kC, 44);
    c.Fill(d, WithA(kWhite, 0.95f));
  } else if (n == "sweat") {
    Polygon d = DropPoly(kC, 44);
    c.Fill(Grow(d, 2), Rgb(0x3C8FE0));
    c.Fill(d, Linear{kC + V2{0, -22}, kC + V2{0, 22}, {{0, Rgb(0xE6F7FF)}, {1, Rgb(0x8FD8FF)}}});
  } else if (n == "thread") {
    c.Fill(Capsule{{32, 0}, {32, 64}, 1.2f}, kWhite);
  } else if (n == "dot_fly") {
    c.Glow(Circle{kC, 14}, 6, WithA(Rgb(0xFFE070), 0.9f));
    GlossyBall(c, kC, 14, Rgb(0xFFC933));
  } else if (n == "shine") {
    for (int i = 0; i < 12; ++i)
      c.Fill(Polygon{{kC, kC + Polar(i * 30.f - 6, 31), kC + Polar(i * 30.f + 6, 31)}},
             Radial{kC, 31, {{0, WithA(kWhite, 0.8f)}, {1, WithA(kWhite, 0)}}});
    c.Fill(Circle{kC, 12}, Radial{kC, 12, {{0, WithA(kWhite, 0.9f)}, {1, WithA(kWhite, 0)}}});
  } else if (n == "beam") {
    c.Fill(RRect(26, 0, 12, 64, 6),
           Linear{{26, 0}, {38, 0}, {{0, WithA(kWhite, 0)}, {0.5f, kWhite}, {1, WithA(kWhite, 0)}}});
  }
}

// Overlays and glows drawn in their own colours.
bool Overlay(Canvas& c, const std::string& n) {
  if (n == "aura_fire")
    Aura(c, Rgb(0xFF7A1F), 10, 1);
  else if (n == "aura_zap")
    Aura(c, Rgb(0x5FA8FF), 12, 2);
  else if (n == "aura_ice")
    Aura(c, Rgb(0x8FE8FF), 8, 3);
  else if (n == "aura_wood")
    Aura(c, Rgb(0x7DDB4A), 8, 4);
  else if (n == "aura_laser")
    Aura(c, Rgb(0xFF3C8A), 12, 5);
  else if (n == "aura_triple")
    Aura(c, Rgb(0xFFD23F), 14, 6);
  else if (n == "aura_quad")
    Aura(c, Rgb(0xD08CFF), 16, 7);
  else if (n == "aura_arrow")
    Aura(c, Rgb(0x2FE0C8), 8, 8);
  else if (n == "aura_elf")
    Aura(c, Rgb(0xFFA8F0), 10, 9);
  else if (n == "aura_bomb")
    Aura(c, Rgb(0xFFB02E), 10, 10);
  else if (n == "magic_light") {
    V2 ctr{48, 48};
    for (int i = 0; i < 16; ++i)
      c.Fill(Polygon{{ctr, ctr + Polar(i * 22.5f - 4, 47), ctr + Polar(i * 22.5f + 4, 47)}},
             Radial{ctr, 47, {{0, WithA(Rgb(0xFFF4C0), 0.7f)}, {1, WithA(Rgb(0xFFF4C0), 0)}}});
  } else if (n == "select_ring") {
    V2 ctr{48, 48};
    c.Glow(Ring(Circle{ctr, 36}, 3), 4, WithA(Rgb(0xFF7FE8), 0.9f));
    for (int i = 0; i < 8; ++i) c.Fill(ArcBand(ctr, 33, 39, i * 45.f, i * 45.f + 28, 8), Rgb(0xFFD8F6));
  } else if (n == "mirror_ring" || n == "dye_ring") {
    V2 ctr{48, 48};
    for (int i = 0; i < 24; ++i) {
      Col h = n == "dye_ring" ? Hsv(i * 15.f, 0.7f, 1) : Mix(Rgb(0xFFFFFF), Rgb(0x9FB4CC), (i % 3) / 2.f);
      c.Fill(ArcBand(ctr, 33, 38, i * 15.f, i * 15.f + 12, 4), h);
    }
    c.Glow(Ring(Circle{ctr, 35.5f}, 2), 3, WithA(kWhite, 0.6f));
  } else if (n == "prop_bomb" || n == "prop_arrow" || n == "prop_elf") {
    Col t = n == "prop_bomb" ? Rgb(0xFF9A2E) : n == "prop_arrow" ? Rgb(0x2FE0C8) : Rgb(0xE08CFF);
    V2 ctr{48, 48};
    c.Fill(Circle{ctr, 46}, Radial{ctr, 46, {{0.55f, WithA(t, 0.0f)}, {0.75f, WithA(t, 0.55f)}, {1, WithA(t, 0)}}});
    for (int i = 0; i < 6; ++i) c.Fill(StarPoly(ctr + Polar(i * 60.f, 40), 5, 1.5f, 4, 0), Lighter(t, 0.7f));
  } else if (n == "cloud") {
    V2 ctr{48, 50};
    std::vector<Circle> puffs = {{ctr + V2{-20, 6}, 18},
                                 {ctr + V2{0, -8}, 24},
                                 {ctr + V2{22, 4}, 19},
                                 {ctr + V2{4, 14}, 20},
                                 {ctr + V2{-10, -18}, 14}};
    Shape s(
        [puffs](V2 p) {
          float d = 1e9f;
          for (auto& q : puffs) d = std::min(d, q(p));
          return d;
        },
        Box{4, 4, 92, 92});
    c.Shadow(s, {0, 3}, 3, WithA(Rgb(0x6F7FA8), 0.45f));
    c.Fill(Grow(s, 1.5f), Rgb(0xA8B6D8));
    c.Fill(s, Linear{ctr + V2{0, -32}, ctr + V2{0, 32}, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xD6E0F5)}}});
    c.Fill(Circle{ctr + V2{-4, -14}, 9}, WithA(kWhite, 0.8f));
  } else if (n == "chain") {
    V2 ctr{48, 48};
    for (int k = 0; k < 2; ++k) {
      float ang = k ? 45.f : -45.f;
      for (int i = -2; i <= 2; ++i) {
        V2 p = ctr + Rot({i * 15.f, 0}, ang);
        RoundRect link{p, {9, 5.5f}, 5.5f};
        auto l = Turn(Ring(link, 2.4f), p, ang + (i % 2 ? 0.f : 0.f));
        c.Fill(Grow(l, 1.2f), Rgb(0x2E3440));
        c.Fill(l, Linear{p + V2{0, -6}, p + V2{0, 6}, {{0, Rgb(0xF2F5F8)}, {1, Rgb(0x7D8895)}}});
      }
    }
  } else if (n == "lock") {
    V2 ctr{32, 36};
    c.Fill(Ring(RRect(21, 10, 22, 28, 11), 3.5f), Rgb(0x3A2A14));
    c.Fill(Ring(RRect(21, 10, 22, 28, 11), 2.2f), Rgb(0xC9CDD6));
    RoundRect body = RRect(14, 26, 36, 28, 6);
    c.Fill(Grow(body, 1.6f), Rgb(0x3A2A14));
    c.Fill(body, Linear{{0, 26}, {0, 54}, {{0, Rgb(0xFFE27A)}, {1, Rgb(0xD08A18)}}});
    c.Fill(Circle{ctr + V2{0, 3}, 4}, Rgb(0x5A3A10));
    c.Fill(Capsule{ctr + V2{0, 4}, ctr + V2{0, 11}, 1.8f}, Rgb(0x5A3A10));
    c.Fill(RRect(17, 28, 30, 5, 2.5f), WithA(kWhite, 0.45f));
  } else if (n == "web") {
    V2 ctr{48, 48};
    for (int i = 0; i < 8; ++i) c.Fill(Capsule{ctr, ctr + Polar(i * 45.f + 10, 44), 0.9f}, WithA(kWhite, 0.9f));
    for (int k = 1; k <= 4; ++k) {
      Polyline l{{}, 0.8f};
      for (int i = 0; i <= 8; ++i) {
        V2 a = ctr + Polar(i * 45.f + 10, k * 10.5f);
        if (i > 0) l.v.push_back(Lerp((l.v.back() + a) * 0.5f, ctr, 0.1f));
        l.v.push_back(a);
      }
      c.Fill(l, WithA(kWhite, 0.85f));
    }
  } else if (n == "dots") {
    for (int i = 0; i < 6; ++i) {
      V2 p = kC + Polar(i * 60.f, 20);
      c.Glow(Circle{p, 4}, 2, WithA(Rgb(0xFFE070), 0.8f));
      GlossyBall(c, p, 4.5f, Rgb(0xFFC933), 0.8f);
    }
  } else if (n == "door") {
    RoundRect d = RRect(8, 6, 48, 54, 20);
    c.Fill(Grow(d, 2), Rgb(0x3A2210));
    c.Fill(d, Linear{{0, 6}, {0, 60}, {{0, Rgb(0xC98B4E)}, {1, Rgb(0x8A5A2E)}}});
    for (int i = 1; i < 4; ++i) c.Fill(Capsule{{8.f + i * 12, 12}, {8.f + i * 12, 58}, 0.8f}, Rgb(0x6A4020));
    c.Fill(Circle{{46, 36}, 3}, pal::kGold);
  } else if (n == "fill_frame") {
    c.Fill(Ring(Circle{kC, 28}, 2.5f), Rgb(0xFFE8B0));
    for (int i = 0; i < 12; ++i) c.Fill(Circle{kC + Polar(i * 30.f, 28), 2.2f}, pal::kGold);
  } else if (n == "spider")
    DrawSpider(c, kC, 1);
  else if (n == "elfin")
    DrawSmallElf(c, kC, 1);
  else if (n == "bigelf")
    DrawBigElf(c, kC, 1);
  else if (n == "boss")
    DrawBoss(c, kC + V2{1, 4}, 0.84f);
  else if (n == "flyelf")
    DrawFlyElf(c, kC, 1);
  else if (n == "bglight") {
    for (int i = 0; i < 10; ++i)
      c.Fill(Polygon{{kC, kC + Polar(i * 36.f - 8, 31), kC + Polar(i * 36.f + 8, 31)}},
             Radial{kC, 31, {{0, WithA(kWhite, 0.7f)}, {1, WithA(kWhite, 0)}}});
  } else if (n.rfind("energy_", 0) == 0) {
    int k = n.back() - '1';
    const Col tones[4] = {Rgb(0x5FA8FF), Rgb(0xFF8A3D), Rgb(0x8FE060), Rgb(0x8FF3FF)};
    V2 ctr{48, 48};
    // A ring of light around the bubble; the middle stays clear so the bubble shows through.
    c.Glow(Ring(Circle{ctr, 34}, 4), 6, WithA(tones[k], 0.9f));
    c.Fill(Circle{ctr, 31}, Radial{ctr, 31, {{0.6f, WithA(tones[k], 0)}, {1, WithA(Lighter(tones[k], 0.3f), 0.45f)}}});
    c.Fill(Ring(Circle{ctr, 33}, 2.5f), Lighter(tones[k], 0.5f));
    for (int i = 0; i < 4; ++i) c.Fill(StarPoly(ctr + Polar(i * 90.f + 45, 33), 6, 1.8f, 4, 0), kWhite);
  } else if (n == "combo_flash" || n == "complete_burst" || n == "levelup") {
    // Banner backgrounds: wide ribbons with rays.
    float W = c.W(), H = c.H();
    V2 ctr{W / 2, H / 2};
    for (int i = 0; i < 18; ++i)
      c.Fill(Polygon{{ctr, ctr + Polar(i * 20.f - 4, W / 2), ctr + Polar(i * 20.f + 4, W / 2)}},
             Radial{ctr, W / 2, {{0, WithA(Rgb(0xFFF4B0), 0.6f)}, {1, WithA(Rgb(0xFFF4B0), 0)}}});
    Col rib = n == "combo_flash" ? Rgb(0xFF5A8A) : n == "levelup" ? Rgb(0x2FC7B5) : Rgb(0xFF8A2A);
    Polygon ribbon{{{W * 0.08f, H * 0.38f},
                    {W * 0.92f, H * 0.38f},
                    {W * 0.86f, H * 0.5f},
                    {W * 0.92f, H * 0.62f},
                    {W * 0.08f, H * 0.62f},
                    {W * 0.14f, H * 0.5f}}};
    c.Fill(Grow(ribbon, 2), pal::kInk);
    c.Fill(ribbon, Linear{{0, H * 0.38f}, {0, H * 0.62f}, {{0, Lighter(rib, 0.35f)}, {1, Shade(rib, 0.3f)}}});
    for (int i = 0; i < 3; ++i) GoldStar(c, {W * (0.35f + i * 0.15f), H * 0.5f}, H * (i == 1 ? 0.13f : 0.1f));
    if (n == "levelup") {
      Polygon up{{{W * 0.5f, H * 0.08f},
                  {W * 0.62f, H * 0.3f},
                  {W * 0.55f, H * 0.3f},
                  {W * 0.55f, H * 0.36f},
                  {W * 0.45f, H * 0.36f},
                  {W * 0.45f, H * 0.3f},
                  {W * 0.38f, H * 0.3f}}};
      c.Fill(Grow(up, 2), pal::kInk);
      c.Fill(up, Linear{{0, H * 0.08f}, {0, H * 0.36f}, {{0, Rgb(0xFFF07A)}, {1, Rgb(0xFFA020)}}});
    }
  } else {
    return false;
  }
  return true;
}

// Picture size (reference px) of each texture.
V2 TextureSize(const std::string& n) {
  if (n == "bolt_row") return {720, 96};
  if (n == "combo_flash" || n == "complete_burst" || n == "levelup") return {360, 200};
  if (n.rfind("aura_", 0) == 0 || n.rfind("prop_", 0) == 0 || n.rfind("energy_", 0) == 0 || n == "magic_light" ||
      n == "select_ring" || n == "mirror_ring" || n == "dye_ring" || n == "cloud" || n == "chain" || n == "web")
    return {96, 96};
  return {64, 64};
}

void BoltRow(Canvas& c) {
  Rng r(41);
  for (int pass = 0; pass < 3; ++pass) {
    Polyline l{{}, pass == 0 ? 6.f : pass == 1 ? 3.f : 1.4f};
    float y = 48;
    for (float x = 0; x <= 720; x += 24) {
      l.v.push_back({x, y});
      y = 48 + r.R(-24, 24);
    }
    Col t = pass == 0 ? WithA(Rgb(0x5FA8FF), 0.5f) : pass == 1 ? Rgb(0xBFE0FF) : kWhite;
    if (pass == 0) c.Glow(l, 8, WithA(Rgb(0x5FA8FF), 0.8f));
    c.Fill(l, t);
  }
}

}  // namespace

Image FxTexture(const std::string& n) {
  V2 sz = TextureSize(n);
  Pic p(sz.x, sz.y);
  if (n == "bolt_row")
    BoltRow(p.c);
  else if (!Overlay(p.c, n))
    Particle(p.c, n);
  return std::move(p.img);
}

void RegisterEffects() {
  for (const std::string& n : EffectTextures()) AddJob("fx", [n](Out& o) { o.Png("Img/fx/" + n, FxTexture(n)); });
}

}  // namespace ag
