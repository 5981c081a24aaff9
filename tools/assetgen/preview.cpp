// A mock play screen built from the generated pictures, to judge how they read together
// (hexpop-assetgen --out DIR --preview FILE.png). Not part of the game's assets.
#include "art.h"

namespace ag {

Image PreviewPlayScreen(const std::filesystem::path& root) {
  (void)root;
  Pic p(720, 1280);
  Canvas& c = p.c;
  // Background: the play picture is 1000 wide; the canvas shows its middle.
  Image bg = PlayBackgroundImage();
  DrawImage(c, bg, {360, 640}, 1000);
  Rng r(7);
  const float cell = 64;
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 11 - (row % 2); ++col) {
      V2 at{32.f + col * cell + (row % 2) * cell / 2, 200.f + row * cell * 0.866f};
      int img = 1 + r.I(0, 4);
      int roll = r.I(0, 99);
      if (roll < 6)
        img = 12 + r.I(0, 8);
      else if (roll < 9)
        img = 26 + r.I(0, 3);
      else if (roll < 11)
        img = 53;
      DrawImage(c, BubbleImage(img), at, cell);
      if (img == 53) DrawSmallElf(c, at, 1.0f);
    }
  // Overlays and glows on a few cells, at the sizes the effect rows give them.
  struct Over {
    const char* tex;
    float size;
    int row, col;
  };
  const Over overs[] = {{"cloud", 1.25f, 1, 2}, {"chain", 1.1f, 2, 6},      {"lock", 1.0f, 3, 4},
                        {"web", 1.15f, 4, 8},   {"aura_fire", 1.35f, 5, 1}, {"energy_2", 1.3f, 6, 5},
                        {"dots", 1.0f, 7, 9},   {"door", 1.05f, 8, 3}};
  for (auto& ov : overs) {
    V2 at{32.f + ov.col * cell + (ov.row % 2) * cell / 2, 200.f + ov.row * cell * 0.866f};
    Image t = FxTexture(ov.tex);
    DrawImage(c, t, at, cell * ov.size * (t.w() / kScale) / (t.w() / kScale));
  }
  for (int k = 1; k <= 5; ++k) DrawBucket(c, {72.f + (k - 1) * 144, 1180}, 110, k);
  DrawImage(c, BubbleImage(3), {360, 1010}, 64);
  DrawImage(c, BubbleImage(5), {250, 1050}, 48);
  for (int i = 1; i <= 8; ++i) c.Fill(Circle{V2{360, 1010} + V2{i * 14.f, -i * 50.f}, 4}, WithA(Rgb(0xFFFFFF), 0.9f));
  return std::move(p.img);
}

}  // namespace ag
