#pragma once
// Pictures that several families share (drawn once, reused).
#include "gen.h"

namespace ag {

int BubbleSpriteCount();
// BubbleSprite picture by 1-based "img" number (128×128, the multi-cell one 384×384).
const Image& BubbleImage(int img);

// Characters drawn into a canvas, centred at ctr, `s` = scale (1 = in-bubble size).
void DrawSmallElf(Canvas& c, V2 ctr, float s, int pose = 0);
void DrawBigElf(Canvas& c, V2 ctr, float s, int pose = 0);
void DrawFlyElf(Canvas& c, V2 ctr, float s, float wing = 0);
void DrawBoss(Canvas& c, V2 ctr, float s, int pose = 0);
void DrawSpider(Canvas& c, V2 ctr, float s, int pose = 0);
// Bucket k (1..5) at ctr, width w.
void DrawBucket(Canvas& c, V2 ctr, float w, int k);
// Booster icon k (1..6): 1 bomb, 2 magic arrow, 3 magic elf, 4 +shots, 5 colour swap, 6 aim line.
void DrawBoosterIcon(Canvas& c, V2 ctr, float size, int k);

// An effect texture by name (under Img/fx/).
Image FxTexture(const std::string& name);
// The play background (1000 × 1280 reference), rendered afresh.
Image PlayBackgroundImage();
// A mock play screen from the generated pictures (for looking at the art together).
Image PreviewPlayScreen(const std::filesystem::path& root);

}  // namespace ag
