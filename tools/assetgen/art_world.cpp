// The 26 map backgrounds (each its own landscape), their overview thumbnails and the play
// background. Landscapes are layered ridges rendered column by column (cheap at 1440 × 2560)
// with scattered props drawn as shapes on top.
#include "art.h"

namespace ag {

namespace {

// Shape of a layer's skyline. RidgeY turns each value into a formula for the ridge height; apart
// from Water, which also gets ripples instead of mottling in RenderMap, the choice affects the
// outline only.
enum class Ridge { Hills, Peaks, Dunes, Water, Terraces, Spires, Flat, Volcano };
// What DrawProp can stand on a layer. A new value needs a case there, and the number of random
// draws it makes affects what RenderMap places after it.
enum class Prop {
  None,
  RoundTree,
  Pine,
  Palm,
  Bamboo,
  Blossom,
  Flower,
  Tulip,
  Rock,
  Mushroom,
  Crystal,
  House,
  Cactus,
  Pumpkin,
  Coral,
  Reed,
  Snowman,
  Lavender,
  Castle,
  Tower
};

// One band of ground, filled from its ridge down to the bottom of the picture, so nearer layers
// overlap farther ones. Heights grow downwards: a smaller base sits higher, and for most ridge
// kinds amp is subtracted to lift the crest above base.
struct Layer {
  Ridge ridge;
  float base;       // ridge height (reference px from the top) of this layer
  float amp, freq;  // height variation, features per 720 px
  Col top, bottom;  // colour at the ridge and 600 px below it
  Prop prop = Prop::None;
  // Nominal count. RenderMap places up to half as many again in integer arithmetic, so 5 asks for
  // 7 while 1 stays 1, and some of those are dropped where a nearer hill would hide their foot.
  int props = 0;
};

// Everything that distinguishes one map. Both RenderMap and PlayBackground read it, and the latter
// takes the first and last layer, so layers must not be empty. The order far to near is also the
// painting order.
struct Theme {
  Col sky0, sky1;  // top and horizon
  // In RenderMap the value 3 gives moon and stars as well as the aurora. PlayBackground draws
  // stars for 1 only.
  int sun = 0;     // 0 sun, 1 moon and stars, 2 none, 3 aurora
  bool clouds = true;
  std::vector<Layer> layers;  // far to near
  // Colours the crystals, castle roofs and some mushroom caps, and the soft light in
  // PlayBackground.
  Col accent;
};

// Looks up the theme by map number. The braces fill Theme by position (sky0, sky1, sun, clouds,
// layers, accent), so a field added in the middle would shift the values in each case. Numbers
// without a case of their own, 26 among them, get the default theme.
Theme ThemeFor(int n) {
  // Shorthand for one layer: ridge kind, base, amp, freq, colour at the ridge, colour lower down,
  // then optionally a prop and its count.
  auto L = [](Ridge r, float base, float amp, float freq, uint32_t a, uint32_t b, Prop p = Prop::None, int k = 0) {
    return Layer{r, base, amp, freq, Rgb(a), Rgb(b), p, k};
  };
  switch (n) {
    case 1:
      return {Rgb(0x7FC8FF),
              Rgb(0xDDF4FF),
              0,
              true,
              {L(Ridge::Hills, 420, 60, 2, 0x9FD88A, 0x6FB85A),
               L(Ridge::Hills, 640, 70, 2.5f, 0x7FCC5A, 0x4FA83A, Prop::RoundTree, 8),
               L(Ridge::Hills, 900, 60, 3, 0x6CC048, 0x3F9A2A, Prop::Flower, 24),
               L(Ridge::Hills, 1120, 40, 2, 0x5CB83A, 0x2F8A1E, Prop::RoundTree, 4)},
              Rgb(0xFFE27A)};
    case 2:
      return {Rgb(0x8FD0F0),
              Rgb(0xE8F8E0),
              0,
              true,
              {L(Ridge::Peaks, 380, 90, 3, 0x6A9A7A, 0x4A7A5A, Prop::Pine, 14),
               L(Ridge::Hills, 620, 60, 3, 0x4F9A4A, 0x2F6A2A, Prop::Pine, 16),
               L(Ridge::Hills, 880, 50, 3, 0x3F8A3A, 0x1F5A1E, Prop::Mushroom, 10),
               L(Ridge::Hills, 1110, 40, 2, 0x4A9A3A, 0x2A6A1A, Prop::Pine, 6)},
              Rgb(0xFF8A5A)};
    // Water and land alternate here. Because each layer fills down to the bottom edge, the land at
    // 760 cuts off the first sheet of water and the second sheet at 960 cuts off that land.
    case 3:
      return {Rgb(0x5FC0FF),
              Rgb(0xCFF2FF),
              0,
              true,
              {L(Ridge::Water, 520, 6, 6, 0x3FA8E0, 0x1F78C0),
               L(Ridge::Hills, 760, 30, 1.5f, 0xFFE6A8, 0xF0C878, Prop::Palm, 6),
               L(Ridge::Water, 960, 8, 5, 0x4FC8E8, 0x2F98D0),
               L(Ridge::Dunes, 1100, 30, 1.5f, 0xFFEAB8, 0xE8C07A, Prop::Rock, 6)},
              Rgb(0xFF7F9A)};
    case 4:
      return {Rgb(0xFFC070),
              Rgb(0xFFF0C8),
              0,
              false,
              {L(Ridge::Dunes, 460, 70, 1.5f, 0xF0C07A, 0xD8A050),
               L(Ridge::Dunes, 700, 80, 1.8f, 0xF5B860, 0xD89040, Prop::Cactus, 6),
               L(Ridge::Dunes, 950, 70, 2, 0xFFC870, 0xE09A40, Prop::Rock, 6),
               L(Ridge::Dunes, 1140, 50, 1.5f, 0xFFD488, 0xE8A850, Prop::Cactus, 3)},
              Rgb(0x5FC0E0)};
    case 5:
      return {Rgb(0x8FC0F0),
              Rgb(0xF0F8FF),
              0,
              true,
              {L(Ridge::Peaks, 360, 200, 2.5f, 0xF4F8FF, 0xA8B8D8),
               L(Ridge::Peaks, 640, 140, 3, 0xE8F0FF, 0x98A8C8, Prop::Pine, 10),
               L(Ridge::Hills, 920, 50, 2, 0xFFFFFF, 0xC8D8F0, Prop::Snowman, 3),
               L(Ridge::Hills, 1120, 40, 2, 0xF4F8FF, 0xB8C8E8, Prop::Pine, 5)},
              Rgb(0xFF5A5A)};
    case 6:
      return {Rgb(0xFFB8E0),
              Rgb(0xFFF0F8),
              0,
              true,
              {L(Ridge::Hills, 440, 80, 2.5f, 0xFFC8E8, 0xF098C8),
               L(Ridge::Hills, 680, 70, 3, 0xC8F0FF, 0x88C8F0, Prop::Mushroom, 10),
               L(Ridge::Hills, 920, 60, 3, 0xFFE8A0, 0xF0B860, Prop::Flower, 16),
               L(Ridge::Hills, 1120, 40, 2.5f, 0xFF9AC8, 0xE068A0, Prop::Mushroom, 5)},
              Rgb(0x8F5AFF)};
    case 7:
      return {Rgb(0x9FCFF0),
              Rgb(0xFFF0D8),
              0,
              true,
              {L(Ridge::Hills, 430, 70, 2, 0xE0B070, 0xC08850),
               L(Ridge::Hills, 660, 70, 2.5f, 0xF0A050, 0xC87830, Prop::RoundTree, 9),
               L(Ridge::Hills, 900, 60, 3, 0xD88A3A, 0xA85A1E, Prop::Pumpkin, 8),
               L(Ridge::Hills, 1120, 40, 2, 0xC87A30, 0x8A4A18, Prop::RoundTree, 4)},
              Rgb(0xFF4A3A)};
    case 8:
      return {Rgb(0x6FC0F0),
              Rgb(0xE0F6FF),
              0,
              true,
              {L(Ridge::Peaks, 380, 120, 2, 0x7A9AB0, 0x5A7A90), L(Ridge::Water, 620, 5, 5, 0x5FB8F0, 0x2F88D0),
               L(Ridge::Hills, 800, 50, 2.5f, 0x6CC048, 0x3F9A2A, Prop::Reed, 14),
               L(Ridge::Hills, 1080, 50, 2, 0x5CB83A, 0x2F8A1E, Prop::RoundTree, 5)},
              Rgb(0xFFFFFF)};
    // The first layer has to be the volcano: RenderMap looks up its crater height through
    // layers[0] to place glow, lava and smoke. With base 420 and amp 300 the crater lies near 120.
    case 9:
      return {Rgb(0x3A1A2A),
              Rgb(0xFF7A3A),
              2,
              false,
              {L(Ridge::Volcano, 420, 300, 1, 0x6A3A34, 0x3A2020),
               L(Ridge::Peaks, 700, 90, 3, 0x4A2A2A, 0x2A1414, Prop::Rock, 8),
               L(Ridge::Hills, 950, 50, 3, 0x3A2424, 0x1E1010, Prop::Crystal, 8),
               L(Ridge::Hills, 1140, 40, 2, 0x5A3030, 0x301818)},
              Rgb(0xFF6A1F)};
    case 10:
      return {Rgb(0x7FA890),
              Rgb(0xD8E8C8),
              2,
              true,
              {L(Ridge::Hills, 430, 50, 2.5f, 0x6A8A5A, 0x4A6A3A), L(Ridge::Water, 640, 4, 4, 0x5A8A6A, 0x3A6A4A),
               L(Ridge::Hills, 800, 50, 3, 0x5A7A3A, 0x3A5A20, Prop::Mushroom, 14),
               L(Ridge::Hills, 1080, 50, 2, 0x4A6A2A, 0x2A4A14, Prop::Reed, 10)},
              Rgb(0xC8FF5A)};
    case 11:
      return {Rgb(0x7FC8FF),
              Rgb(0xFFE8C8),
              0,
              false,
              {L(Ridge::Spires, 380, 220, 2.5f, 0xE07A4A, 0xB04A2A), L(Ridge::Spires, 620, 160, 3, 0xD06A3A, 0x9A3A1E),
               L(Ridge::Terraces, 880, 80, 2, 0xE88A50, 0xB05A2A, Prop::Cactus, 5),
               L(Ridge::Dunes, 1120, 40, 2, 0xF0A060, 0xC07030, Prop::Rock, 5)},
              Rgb(0x5FC0E0)};
    case 12:
      return {Rgb(0x0A1A4A),
              Rgb(0x3A4A9A),
              1,
              false,
              {L(Ridge::Hills, 460, 80, 2, 0x2A3A7A, 0x1A2A5A),
               L(Ridge::Hills, 700, 70, 2.5f, 0x22306A, 0x141E4A, Prop::Pine, 10),
               L(Ridge::Hills, 940, 60, 3, 0x1A2860, 0x0E1840, Prop::House, 3),
               L(Ridge::Hills, 1140, 40, 2, 0x142250, 0x0A1230)},
              Rgb(0xFFE27A)};
    // The light shafts, fish and bubbles are not part of the theme; RenderMap adds them by testing
    // for this map number. The same goes for the extras of 9, 10, 12, 16 and 21.
    case 13:
      return {Rgb(0x1A6AB0),
              Rgb(0x5FC8F0),
              2,
              false,
              {L(Ridge::Hills, 480, 50, 3, 0x2A7AB8, 0x1A5A98, Prop::Coral, 8),
               L(Ridge::Hills, 720, 60, 3, 0xE8C88A, 0xC8A060, Prop::Coral, 12),
               L(Ridge::Hills, 960, 50, 3, 0xF0D898, 0xD0B070, Prop::Rock, 8),
               L(Ridge::Hills, 1140, 40, 2, 0xF8E0A8, 0xD8B878, Prop::Coral, 5)},
              Rgb(0xFF7F9A)};
    case 14:
      return {Rgb(0xB8E8D0),
              Rgb(0xF0FFF0),
              0,
              true,
              {L(Ridge::Peaks, 400, 140, 2.5f, 0x9AC8A8, 0x7AA888),
               L(Ridge::Hills, 660, 60, 3, 0x7AC060, 0x4A9A3A, Prop::Bamboo, 14),
               L(Ridge::Hills, 920, 50, 3, 0x6AB050, 0x3A8A2A, Prop::Bamboo, 10),
               L(Ridge::Hills, 1120, 40, 2, 0x5AA040, 0x2A7A1E, Prop::Rock, 4)},
              Rgb(0xFF6A6A)};
    case 15:
      return {Rgb(0x8FD0FF),
              Rgb(0xFFF8E0),
              0,
              true,
              {L(Ridge::Hills, 440, 50, 2, 0x9AD87A, 0x6AB84A, Prop::House, 2),
               L(Ridge::Hills, 660, 50, 2, 0xFF7A9A, 0xE04A6A, Prop::Tulip, 20),
               L(Ridge::Hills, 880, 50, 2, 0xFFD23F, 0xE0A020, Prop::Tulip, 20),
               L(Ridge::Hills, 1100, 40, 2, 0xC87AFF, 0x9A4AD8, Prop::Tulip, 14)},
              Rgb(0xFFFFFF)};
    // Flat ignores amp, hence the 0. The single castle stays single after the 3/2 scaling, while a
    // count of 2 towers becomes 3.
    case 16:
      return {Rgb(0x5FA8FF),
              Rgb(0xCFE8FF),
              0,
              true,
              {L(Ridge::Flat, 520, 0, 1, 0xFFFFFF, 0xD8E4FF),
               L(Ridge::Hills, 700, 40, 4, 0xF4F8FF, 0xC8D8F8, Prop::Castle, 1),
               L(Ridge::Hills, 940, 40, 5, 0xFFFFFF, 0xD0DCF8, Prop::Tower, 2),
               L(Ridge::Hills, 1130, 30, 5, 0xF8FAFF, 0xC0D0F0, Prop::Tower, 2)},
              Rgb(0xFFC933)};
    case 17:
      return {Rgb(0x2A6A9A),
              Rgb(0xA8E8FF),
              2,
              false,
              {L(Ridge::Spires, 420, 200, 3, 0xBFF0FF, 0x6FB8E0, Prop::Crystal, 8),
               L(Ridge::Peaks, 700, 120, 3, 0xA8E0FF, 0x5FA0D0),
               L(Ridge::Hills, 940, 50, 3, 0xE0F8FF, 0x9AD0F0, Prop::Crystal, 8),
               L(Ridge::Hills, 1130, 40, 2, 0xF0FAFF, 0xB0D8F0)},
              Rgb(0x5FE0FF)};
    case 18:
      return {Rgb(0x8FD8C0),
              Rgb(0xE8FFE0),
              0,
              true,
              {L(Ridge::Hills, 420, 80, 3, 0x4AA060, 0x2A7A40, Prop::Palm, 10),
               L(Ridge::Hills, 660, 70, 3.5f, 0x3A9048, 0x1E6A2A, Prop::Palm, 12),
               L(Ridge::Hills, 900, 60, 4, 0x2F8038, 0x145A1E, Prop::Flower, 14),
               L(Ridge::Hills, 1110, 50, 3, 0x3A8A30, 0x1A5A14, Prop::Reed, 10)},
              Rgb(0xFF5A8A)};
    case 19:
      return {Rgb(0xC8B8FF),
              Rgb(0xFFF0F8),
              0,
              true,
              {L(Ridge::Hills, 440, 50, 1.5f, 0xA8C890, 0x88A870, Prop::House, 1),
               L(Ridge::Hills, 660, 50, 2, 0xA87AD8, 0x7A4AB0, Prop::Lavender, 26),
               L(Ridge::Hills, 900, 50, 2, 0x9A6AD0, 0x6A3AA0, Prop::Lavender, 26),
               L(Ridge::Hills, 1120, 40, 2, 0x8A5AC8, 0x5A2A90, Prop::Lavender, 18)},
              Rgb(0xFFE27A)};
    case 20:
      return {Rgb(0x9FD8FF),
              Rgb(0xF0FFF0),
              0,
              true,
              {L(Ridge::Peaks, 380, 120, 2, 0x8AB8A0, 0x6A9880), L(Ridge::Terraces, 620, 120, 2, 0x9AD86A, 0x6AA840),
               L(Ridge::Terraces, 860, 100, 2.5f, 0x8ACC5A, 0x5A9A30, Prop::House, 2),
               L(Ridge::Terraces, 1090, 60, 2, 0x7AC04A, 0x4A8A20)},
              Rgb(0xFF8A5A)};
    case 21:
      return {Rgb(0x1A0A3A),
              Rgb(0x4A2A7A),
              2,
              false,
              {L(Ridge::Spires, 420, 180, 3, 0x5A3A9A, 0x3A1A6A, Prop::Crystal, 10),
               L(Ridge::Hills, 700, 60, 3, 0x4A2A80, 0x2A1458, Prop::Crystal, 10),
               L(Ridge::Hills, 940, 60, 3, 0x3A2070, 0x1E0E48, Prop::Crystal, 8),
               L(Ridge::Hills, 1130, 40, 2, 0x2E1A5A, 0x180A38)},
              Rgb(0xFF7FE8)};
    case 22:
      return {Rgb(0xFF9A5A),
              Rgb(0xFFE0A0),
              0,
              false,
              {L(Ridge::Flat, 560, 0, 1, 0xE8A860, 0xC88840),
               L(Ridge::Hills, 720, 40, 1.5f, 0xD8A050, 0xB07A30, Prop::RoundTree, 3),
               L(Ridge::Hills, 950, 40, 2, 0xC89040, 0x9A6A20, Prop::Rock, 4),
               L(Ridge::Hills, 1140, 30, 2, 0xB88030, 0x8A5A18)},
              Rgb(0xFFFFFF)};
    case 23:
      return {Rgb(0x5A6AAA),
              Rgb(0xFFB870),
              1,
              false,
              {L(Ridge::Hills, 440, 70, 2, 0x6A5A6A, 0x4A3A4A, Prop::House, 2),
               L(Ridge::Hills, 680, 60, 2.5f, 0x8A6A3A, 0x5A4220, Prop::Pumpkin, 8),
               L(Ridge::Hills, 920, 50, 3, 0xA07A3A, 0x6A4A1E, Prop::Pumpkin, 10),
               L(Ridge::Hills, 1130, 40, 2, 0x8A6030, 0x5A3A14)},
              Rgb(0xFF9A1F)};
    case 24:
      return {Rgb(0xFFD8E8),
              Rgb(0xFFF6FA),
              0,
              true,
              {L(Ridge::Peaks, 400, 150, 1.5f, 0xE8D0E8, 0xC8A8C8),
               L(Ridge::Hills, 660, 60, 2.5f, 0x9AD88A, 0x6AB85A, Prop::Blossom, 8),
               L(Ridge::Hills, 900, 50, 3, 0x8ACC7A, 0x5AA84A, Prop::Blossom, 6),
               L(Ridge::Hills, 1120, 40, 2, 0x7AC06A, 0x4A9A3A, Prop::Flower, 12)},
              Rgb(0xFF7FB6)};
    // The only theme with the aurora. RenderMap tints the sky pixels for it first and then draws
    // stars and moon on top.
    case 25:
      return {Rgb(0x0A2A4A),
              Rgb(0x2A6A8A),
              3,
              false,
              {L(Ridge::Peaks, 460, 120, 2, 0x3A5A7A, 0x2A4A6A),
               L(Ridge::Hills, 700, 50, 2, 0xD8E8F8, 0x98B0D0, Prop::Pine, 8),
               L(Ridge::Hills, 940, 50, 2.5f, 0xE8F0FF, 0xA8B8D8, Prop::Rock, 5),
               L(Ridge::Hills, 1130, 40, 2, 0xF0F6FF, 0xB8C8E0)},
              Rgb(0x5AFFB0)};
    // Serves map 26 as well as any number outside the list, so a lookup cannot come back without
    // layers.
    default:
      return {Rgb(0x7FB8FF),
              Rgb(0xFFE8D0),
              0,
              true,
              {L(Ridge::Peaks, 400, 160, 2, 0x8A9AB8, 0x6A7A98, Prop::Tower, 1),
               L(Ridge::Hills, 640, 70, 2, 0x7ABF5A, 0x4A9A3A, Prop::Castle, 1),
               L(Ridge::Hills, 900, 60, 3, 0x6AB04A, 0x3A8A2A, Prop::RoundTree, 8),
               L(Ridge::Hills, 1120, 40, 2, 0x5AA03A, 0x2A7A1E, Prop::Flower, 12)},
              Rgb(0xFFC933)};
  }
}

// Height of a layer's skyline at x, in reference pixels from the top. The same layer, x and seed
// must give the same answer, since the ground fill, the prop placement and the lava each call it
// separately and have to agree on where the ridge is.
float RidgeY(const Layer& l, float x, uint32_t seed) {
  // Position counted in features: with freq 2 it runs from 0 to 2 across the 720 px width.
  float u = x / 720.f * l.freq;
  switch (l.ridge) {
    // Half a regular wave, half noise, so hills roll evenly without looking repeated. The seed's
    // remainder shifts the wave's phase, which keeps layers with equal freq from lining up.
    case Ridge::Hills: return l.base - l.amp * (0.5f * std::sin(u * kPi * 2 + seed % 7) + 0.5f * Fbm(u, 0.5f, seed, 3));
    case Ridge::Peaks: {
      // Stretches the middle of the noise, 0.28 to 0.72, over 0 to 1. The next line folds that at
      // 0.5: noise of 0.5 gives a crest at full amp, 0.28 or 0.72 gives the base line. The fold is
      // what makes the summits sharp.
      float f = Clamp01((Fbm(u * 1.5f, 1.5f, seed, 5) - 0.28f) / 0.44f);
      return l.base - l.amp * (1 - std::fabs(f * 2 - 1));
    }
    case Ridge::Dunes: {
      // The noise bends the spacing so dunes differ in width. The fraction t then climbs slowly
      // over 70% of each dune and drops over the last 30%; both branches reach 1 at t = 0.7, so
      // the crest has no jump. The height tops out at 0.8 of amp.
      float p = u + 0.2f * Fbm(u, 3, seed, 2);
      float t = p - std::floor(p);
      return l.base - l.amp * (t < 0.7f ? t / 0.7f : (1 - t) / 0.3f) * 0.8f;
    }
    // Here base is the mean level, and waves swing amp above and below it.
    case Ridge::Water: return l.base + l.amp * std::sin(u * kPi * 2);
    case Ridge::Terraces: {
      // The wave, brought to 0..1, is cut into quarters to make steps. With amp 80 a step is 20
      // px: h = 0.6 gives floor(2.4) / 4 = 0.5, a terrace 40 px above base.
      float h = 0.5f + 0.5f * std::sin(u * kPi * 2 + seed % 5);
      return l.base - l.amp * std::floor(h * 4) / 4;
    }
    case Ridge::Spires: {
      // Noise below about 0.22 leaves flat ground between the spires, and the power narrows what
      // rises above it. The max with 0 is required, as a negative number raised to 1.6 is NaN.
      // Noise above roughly 0.68 lifts a spire higher than amp.
      float f = Fbm(u * 2, 2.5f, seed, 4);
      return l.base - l.amp * std::pow(std::max(0.f, f * 1.6f - 0.35f), 1.6f) * 1.6f;
    }
    // A fixed swell of 8 px either way, regardless of amp.
    case Ridge::Flat: return l.base + 8 * std::sin(u * 11 + seed);
    case Ridge::Volcano: {
      // A cone with a flat crater in the middle of the picture.
      float d = std::fabs(x - 360) / 330.f;
      // The clamp at 1 forms the crater: it holds for d up to 0.125, about 41 px each side of x =
      // 360. The slope then falls to 0 at about 316 px from the centre. The noise on the next line
      // only roughens the outline.
      float h = std::min(1.f, std::max(0.f, 1.15f - d * 1.2f));
      return l.base - l.amp * h + 10 * Fbm(u * 8, 0.3f, seed, 2);
    }
  }
  // Each listed ridge kind returns inside the switch; this covers a value outside the enum.
  return l.base;
}

// Draws one prop standing on the point at, in units scaled by s, with negative y going up.
// Outlines come from filling a slightly larger shape in a dark colour and then the real one over
// it, so the order of each pair matters. Random draws come from the caller's generator: changing
// how many a prop takes moves everything the caller draws later.
void DrawProp(Canvas& c, Prop p, V2 at, float s, Rng& r, Col accent) {
  const Col ink = Rgb(0x3A2A1E);
  // Called before the crown is drawn, so that the foliage hides the top of the trunk. Both h and w
  // are expected to be scaled by s already.
  auto trunk = [&](float h, float w) {
    c.Fill(Grow(Capsule{at, at + V2{0, -h}, w}, 1.5f * s), ink);
    c.Fill(Capsule{at, at + V2{0, -h}, w}, pal::kWood);
  };
  switch (p) {
    case Prop::RoundTree: {
      trunk(30 * s, 4 * s);
      Col leaf = Hsv(r.R(80, 130), 0.6f, r.R(0.6f, 0.8f));
      for (int i = 0; i < 3; ++i) {
        // Three puffs at -12, 0 and 12; the middle one is larger and sits 10 units higher, which
        // rounds off the crown.
        Circle cr{at + V2{(i - 1) * 12.f, -40.f - (i == 1) * 10} * s, (i == 1 ? 22.f : 17.f) * s};
        c.Fill(Grow(cr, 1.5f * s), ink);
        c.Fill(cr, Radial{cr.c + V2{-6, -8} * s, 30 * s, {{0, Lighter(leaf, 0.3f)}, {1, Shade(leaf, 0.3f)}}});
      }
      break;
    }
    case Prop::Pine: {
      trunk(14 * s, 3 * s);
      for (int i = 0; i < 3; ++i) {
        // Three tiers from the bottom up, starting at 14, 30 and 46 units with half widths 26, 20
        // and 14. Each triangle is 26 tall but the step is 16, so a tier covers the top 10 units
        // of the one below.
        float y = -14.f - i * 16, w = 26.f - i * 6;
        Polygon t{{at + V2{-w, y} * s, at + V2{w, y} * s, at + V2{0, y - 26} * s}};
        c.Fill(Grow(t, 1.5f * s), ink);
        c.Fill(t, Linear{at + V2{-w, 0} * s, at + V2{w, 0} * s, {{0, Rgb(0x4A9A5A)}, {1, Rgb(0x2A6A3A)}}});
      }
      break;
    }
    case Prop::Palm: {
      std::vector<V2> tr;
      // The trunk ends at (8, -80), the same point the leaves below are spread around; move both
      // together.
      BezierTo(tr, at, at + V2{6, -30} * s, at + V2{-4, -60} * s, at + V2{8, -80} * s, 12);
      c.Fill(Polyline{tr, 5 * s}, ink);
      c.Fill(Polyline{tr, 3.5f * s}, Rgb(0xB8864E));
      for (int i = 0; i < 6; ++i) {
        Polygon lf = LeafPoly(at + V2{8, -80} * s + Polar(i * 60.f + 15, 18 * s), 40 * s, 12 * s, i * 60.f + 15);
        c.Fill(Grow(lf, 1.2f * s), ink);
        c.Fill(lf, Rgb(0x4AB84A));
      }
      break;
    }
    case Prop::Bamboo:
      for (int k = 0; k < 3; ++k) {
        V2 b = at + V2{k * 10.f - 10, 0} * s;
        // This height already contains s, so the joints and the leaf below use it without scaling
        // again. Joints sit every 22 units from 20 up: an 80 unit cane gets them at 20, 42 and 64.
        float h = r.R(80, 140) * s;
        c.Fill(Grow(Capsule{b, b + V2{0, -h}, 3.5f * s}, 1.2f * s), ink);
        c.Fill(Capsule{b, b + V2{0, -h}, 3.5f * s}, Rgb(0x8AD86A));
        for (float y = 20 * s; y < h; y += 22 * s)
          c.Fill(Capsule{b + V2{-3.5f * s, -y}, b + V2{3.5f * s, -y}, 1 * s}, Rgb(0x4A8A3A));
        c.Fill(LeafPoly(b + V2{8, -h * 0.8f}, 20 * s, 6 * s, -20), Rgb(0x6AC84A));
      }
      break;
    case Prop::Blossom: {
      trunk(34 * s, 4 * s);
      for (int i = 0; i < 5; ++i) {
        // Position and size vary per puff, and each is outlined before the next is drawn, so later
        // puffs cut across earlier ones and give the crown its inner lines.
        Circle cr{at + V2{r.R(-18, 18), r.R(-62, -36)} * s, r.R(12, 18) * s};
        c.Fill(Grow(cr, 1.5f * s), Rgb(0xC0507A));
        c.Fill(cr, Radial{cr.c + V2{-4, -5} * s, 20 * s, {{0, Rgb(0xFFE0EC)}, {1, Rgb(0xFF8FB8)}}});
      }
      break;
    }
    case Prop::Flower: {
      c.Fill(Capsule{at, at + V2{0, -14} * s, 1.2f * s}, Rgb(0x2E7A1E));
      Col pet = Hsv(r.R(0, 360), 0.55f, 1);
      // Petals 72 degrees apart; the yellow centre comes after them to cover where they meet.
      for (int i = 0; i < 5; ++i) c.Fill(Circle{at + V2{0, -16} * s + Polar(i * 72.f, 4.5f * s), 3.5f * s}, pet);
      c.Fill(Circle{at + V2{0, -16} * s, 2.5f * s}, Rgb(0xFFD23F));
      break;
    }
    case Prop::Tulip: {
      c.Fill(Capsule{at, at + V2{0, -16} * s, 1.3f * s}, Rgb(0x2E7A1E));
      Polygon t{{at + V2{-5, -16} * s, at + V2{-6, -26} * s, at + V2{-2, -22} * s, at + V2{0, -28} * s,
                 at + V2{2, -22} * s, at + V2{6, -26} * s, at + V2{5, -16} * s}};
      // The hue range runs past 360 so that one even draw can span both sides of red.
      c.Fill(t, Hsv(r.R(330, 400), 0.7f, 1));
      break;
    }
    case Prop::Rock: {
      // The centre is a fixed 8 units up while the half height is 8 to 12, so a rock just touches
      // the ground or sinks up to 4 units into it.
      Ellipse e{at + V2{0, -8} * s, r.R(14, 24) * s, r.R(8, 12) * s};
      c.Fill(Grow(e, 1.5f * s), ink);
      c.Fill(e, Radial{e.c + V2{-5, -5} * s, 26 * s, {{0, Rgb(0xD0C8C0)}, {1, Rgb(0x7A706A)}}});
      break;
    }
    case Prop::Mushroom: {
      c.Fill(Grow(RRect(at.x - 5 * s, at.y - 18 * s, 10 * s, 18 * s, 4 * s), 1.4f * s), ink);
      c.Fill(RRect(at.x - 5 * s, at.y - 18 * s, 10 * s, 18 * s, 4 * s), Rgb(0xFFF4DC));
      Polygon cap = SmoothClosed({at + V2{-18, -14} * s, at + V2{0, -34} * s, at + V2{18, -14} * s}, 6);
      // One draw decides between red and the theme's accent, each for about half of the mushrooms.
      Col t = r.F() < 0.5f ? Rgb(0xF0504A) : accent;
      c.Fill(Grow(cap, 1.5f * s), ink);
      c.Fill(cap, t);
      for (int i = 0; i < 3; ++i)
        c.Fill(Circle{at + V2{-8.f + i * 8, -22.f + (i == 1) * -4} * s, 2.5f * s}, Rgb(0xFFFFFF));
      break;
    }
    case Prop::Crystal: {
      // A tall shard between two short ones. They are 12 units wide but 10 apart, so neighbours
      // overlap a little.
      for (int k = -1; k <= 1; ++k) {
        float h = (k == 0 ? 40.f : 26.f) * s;
        // A pentagon with shoulders at three quarters of the height. As h is scaled already, the
        // height offsets are added outside the part multiplied by s.
        Polygon cr{{at + V2{k * 10.f - 6, 0} * s, at + V2{k * 10.f - 6, 0} * s + V2{0, -h * 0.75f},
                    at + V2{k * 10.f, 0} * s + V2{0, -h}, at + V2{k * 10.f + 6, 0} * s + V2{0, -h * 0.75f},
                    at + V2{k * 10.f + 6, 0} * s}};
        // The glow goes first, so that the outline and the body stay crisp on top of it.
        c.Glow(cr, 4 * s, WithA(accent, 0.6f));
        c.Fill(Grow(cr, 1.2f * s), Shade(accent, 0.6f));
        c.Fill(cr, Linear{at + V2{k * 10.f - 6, 0} * s,
                          at + V2{k * 10.f + 6, 0} * s,
                          {{0, Lighter(accent, 0.6f)}, {1, accent}}});
      }
      break;
    }
    case Prop::House: {
      RoundRect wall = RRect(at.x - 20 * s, at.y - 30 * s, 40 * s, 30 * s, 3 * s);
      c.Fill(Grow(wall, 1.5f * s), ink);
      c.Fill(wall, Rgb(0xFFF0D8));
      // The eaves reach 2 units below the top of the wall, which leaves no gap between them.
      Polygon roof{{at + V2{-26, -28} * s, at + V2{0, -52} * s, at + V2{26, -28} * s}};
      c.Fill(Grow(roof, 1.5f * s), ink);
      c.Fill(roof, Rgb(0xE05A3A));
      c.Fill(RRect(at.x - 5 * s, at.y - 16 * s, 10 * s, 16 * s, 2 * s), pal::kWood);
      c.Fill(RRect(at.x + 8 * s, at.y - 24 * s, 8 * s, 8 * s, 1 * s), Rgb(0xFFE27A));
      break;
    }
    case Prop::Cactus: {
      Col g = Rgb(0x5AA84A);
      c.Fill(Grow(Capsule{at, at + V2{0, -50} * s, 7 * s}, 1.5f * s), ink);
      c.Fill(Capsule{at, at + V2{0, -50} * s, 7 * s}, g);
      // The step of 2 skips 0 and gives just the left and the right arm. Each arm starts at the
      // stem's centre line and so joins it.
      for (int k = -1; k <= 1; k += 2) {
        Polyline arm{{at + V2{0, -26} * s, at + V2{k * 14.f, -26} * s, at + V2{k * 14.f, -40} * s}, 4 * s};
        c.Fill(Grow(arm, 1.5f * s), ink);
        c.Fill(arm, g);
      }
      break;
    }
    case Prop::Pumpkin: {
      // Three overlapping ribs, each 12 units in half height and centred 12 up, so they rest
      // exactly on the ground.
      for (int k = -1; k <= 1; ++k) {
        Ellipse e{at + V2{k * 7.f, -12} * s, 10 * s, 12 * s};
        c.Fill(Grow(e, 1.5f * s), ink);
        c.Fill(e, Radial{e.c + V2{-3, -4} * s, 16 * s, {{0, Rgb(0xFFC070)}, {1, Rgb(0xE06A1A)}}});
      }
      c.Fill(Capsule{at + V2{0, -22} * s, at + V2{3, -30} * s, 2 * s}, Rgb(0x3A7A1E));
      break;
    }
    case Prop::Coral: {
      Col t = Hsv(r.R(330, 390), 0.6f, 1);
      std::vector<Polyline> br = {{{at, at + V2{0, -30} * s, at + V2{-10, -46} * s}, 4 * s},
                                  {{at + V2{0, -20} * s, at + V2{12, -38} * s}, 3.5f * s},
                                  {{at + V2{0, -30} * s, at + V2{6, -52} * s}, 3 * s}};
      // All outlines are drawn before any fill. Doing branch by branch would leave dark lines
      // across the joints.
      for (auto& b : br) {
        c.Fill(Grow(b, 1.4f * s), Shade(t, 0.5f));
      }
      for (auto& b : br) c.Fill(b, t);
      break;
    }
    case Prop::Reed:
      for (int k = 0; k < 4; ++k) {
        V2 b = at + V2{k * 5.f - 8, 0} * s;
        float h = r.R(30, 50) * s;
        c.Fill(Capsule{b, b + V2{r.R(-4, 4) * s, -h}, 1.4f * s}, Rgb(0x4A7A2A));
        // Only the odd stalks, two of the four, carry a brown head.
        if (k % 2) c.Fill(Capsule{b + V2{0, -h + 4 * s}, b + V2{0, -h - 6 * s}, 2.6f * s}, Rgb(0x8A5A2A));
      }
      break;
    case Prop::Snowman: {
      for (int k = 0; k < 2; ++k) {
        // Body first, then head. The body reaches 28 units up and the head starts at 24, an
        // overlap of 4 that joins the two.
        Circle b{at + V2{0, k ? -34.f : -14.f} * s, (k ? 10.f : 14.f) * s};
        c.Fill(Grow(b, 1.5f * s), Rgb(0x8A9AB8));
        c.Fill(b, Radial{b.c + V2{-3, -4} * s, 18 * s, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xD0DCF0)}}});
      }
      c.Fill(Polygon{{at + V2{0, -35} * s, at + V2{10, -33} * s, at + V2{0, -31} * s}}, pal::kOrange);
      c.Fill(Circle{at + V2{-4, -38} * s, 1.5f * s}, ink);
      c.Fill(Circle{at + V2{3, -38} * s, 1.5f * s}, ink);
      break;
    }
    case Prop::Lavender:
      for (int k = 0; k < 3; ++k) {
        V2 b = at + V2{k * 6.f - 6, 0} * s;
        c.Fill(Capsule{b, b + V2{0, -22} * s, 1 * s}, Rgb(0x4A7A3A));
        // Blossoms at 14, 17.5, 21 and 24.5 units, the last one rising above the stem's end at 22.
        for (int i = 0; i < 4; ++i) c.Fill(Circle{b + V2{0, -14.f - i * 3.5f} * s, 2.4f * s}, Rgb(0x9A6AE0));
      }
      break;
    case Prop::Castle:
    case Prop::Tower: {
      // A tower is the castle at 0.6 size: the same three turrets, with the middle one 66 units
      // high instead of 110. The window further down keeps its width and height in both.
      float k = p == Prop::Castle ? 1.f : 0.6f;
      for (int i = -1; i <= 1; ++i) {
        float h = (i == 0 ? 110.f : 80.f) * k, w = 26 * k;
        RoundRect t = RRect(at.x + i * 40 * k * s - w / 2 * s, at.y - h * s, w * s, h * s, 2 * s);
        c.Fill(Grow(t, 1.5f * s), ink);
        c.Fill(t, Linear{{t.c.x - w / 2 * s, 0}, {t.c.x + w / 2 * s, 0}, {{0, Rgb(0xF0E8F8)}, {1, Rgb(0xB8A8D0)}}});
        // The roof's half width is 0.7 of the turret's width against 0.5 for the wall, so it
        // overhangs by a fifth of the width on each side.
        Polygon roof{{V2{t.c.x - w * 0.7f * s, at.y - h * s}, V2{t.c.x, at.y - (h + 34 * k) * s},
                      V2{t.c.x + w * 0.7f * s, at.y - h * s}}};
        c.Fill(Grow(roof, 1.5f * s), ink);
        c.Fill(roof, accent);
        c.Fill(RRect(t.c.x - 4 * s, at.y - h * 0.6f * s, 8 * s, 12 * s, 4 * s), Rgb(0x5A4A7A));
      }
      break;
    }
    case Prop::None: break;
  }
}

// Paints a map from back to front: sky pixels, sky objects, ground, props, then the extras. The
// ground writes straight into the image that the canvas also draws on, so anything drawn before it
// is hidden below the ridges and anything after it lies on top. A single generator feeds the
// drawing, so an added or removed draw changes what follows.
Image RenderMap(int n) {
  Theme th = ThemeFor(n);
  const float W = 720, H = 1280;
  Image img(int(W * kScale), int(H * kScale));
  // PlayBackground computes the same seed, which is how its far ridge keeps the shape of this
  // map's first layer.
  const uint32_t seed = uint32_t(n) * 7919u;
  const int pw = img.w(), ph = img.h();
  for (int y = 0; y < ph; ++y) {
    float uy = (y + 0.5f) / kScale;
    // The gradient is complete at 55% of the height, 704 px; below that the sky keeps its horizon
    // colour. The blend is eased at both ends: t = 0.25 mixes in about 16% rather than 25%.
    float t = Clamp01(uy / (H * 0.55f));
    for (int x = 0; x < pw; ++x) {
      float ux = (x + 0.5f) / kScale;
      Col c = Mix(th.sky0, th.sky1, t * t * (3 - 2 * t));
      if (th.sun == 3) {  // aurora bands
        // The wave a swings between -1 and 1, moving the band's centre between 220 and 380 px. The
        // light falls off within 90 px of that centre, fades out by 600 px and tints at most half
        // of the colour.
        float a = std::sin(ux * 0.01f + uy * 0.004f + Fbm(ux * 0.004f, uy * 0.003f, seed, 2) * 4);
        float band = Clamp01(1 - std::fabs(uy - 300 - 80 * a) / 90) * Clamp01(1 - uy / 600);
        c = Mix(c, Rgb(0x5AFFB0), band * 0.5f);
      }
      float* p = img.at(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 1;
    }
  }
  Canvas cv(img, View{kScale, {0, 0}});
  Rng r(seed);
  // Sky objects.
  if (th.sun == 0) {
    // The braces evaluate in order, so x takes the first draw and y the second.
    V2 s{r.R(120, 600), r.R(110, 200)};
    cv.Glow(Circle{s, 50}, 30, WithA(Rgb(0xFFF4B0), 0.8f));
    cv.Fill(Circle{s, 46}, Radial{s + V2{-10, -12}, 60, {{0, Rgb(0xFFFBE0)}, {1, Rgb(0xFFD860)}}});
  } else if (th.sun == 1 || th.sun == 3) {
    for (int i = 0; i < 120; ++i) {
      V2 p{r.R(0, W), r.R(0, 600)};
      float rr = r.R(0.8f, 2.4f);
      // Every ninth is a four pointed star, the others are dots. Both are wrapped in Shape because
      // the two branches of the conditional need one common type. The moon comes later and so
      // covers stars behind it.
      cv.Fill(i % 9 == 0 ? Shape(StarPoly(p, rr * 3, rr, 4, 0)) : Shape(Circle{p, rr}),
              WithA({1, 1, 1, 1}, r.R(0.5f, 1)));
    }
    V2 m{r.R(120, 600), r.R(120, 220)};
    cv.Glow(Circle{m, 40}, 24, WithA(Rgb(0xE8F0FF), 0.6f));
    cv.Fill(MoonPoly(m, 40, 22), Rgb(0xFFF8D8));
  }
  if (th.clouds)
    for (int i = 0; i < 5; ++i) {
      V2 p{r.R(-40, W + 40), r.R(60, 420)};
      float s = r.R(0.6f, 1.3f);
      // Puffs in a row, the odd ones larger and a bit higher, for a bumpy top. Centres may lie 40
      // px outside the picture, so clouds can be cut by the edge.
      for (int k = 0; k < 4; ++k)
        cv.Fill(Circle{p + V2{(k - 1.5f) * 34 * s, (k % 2) * -14 * s}, (k % 2 ? 34.f : 26.f) * s},
                WithA(Rgb(0xFFFFFF), 0.85f));
    }
  // Scenery behind all ground layers.
  if (n == 16) {
    // Rainbow and floating islands in the cloud kingdom.
    for (int k = 0; k < 6; ++k)
      cv.Fill(ArcBand({360, 760}, 430.f - k * 16, 446.f - k * 16, 200, 340, 48), WithA(Hsv(k * 50.f, 0.55f, 1), 0.45f));
    for (int k = 0; k < 3; ++k) {
      V2 at{140.f + k * 220, 330.f + (k % 2) * 90};
      Polygon rock{{at + V2{-70, 0}, at + V2{70, 0}, at + V2{30, 60}, at + V2{0, 95}, at + V2{-35, 55}}};
      cv.Fill(Grow(rock, 2), pal::kInk);
      cv.Fill(rock, Linear{at, at + V2{0, 95}, {{0, Rgb(0xB08A6A)}, {1, Rgb(0x6A4A3A)}}});
      RoundRect grass = RRect(at.x - 74, at.y - 12, 148, 22, 11);
      cv.Fill(Grow(grass, 2), pal::kInk);
      cv.Fill(grass, Linear{{0, at.y - 12}, {0, at.y + 10}, {{0, Rgb(0x9FE07A)}, {1, Rgb(0x5CB83A)}}});
      // Each island has its own generator, so its prop leaves the shared one untouched and the
      // rest of the scene does not depend on it.
      Rng pr(uint32_t(k) + 5);
      DrawProp(cv, k == 1 ? Prop::House : Prop::RoundTree, at + V2{pr.R(-30, 30), -8}, 0.8f, pr, th.accent);
    }
  }
  // Seven slanted shafts of light, 40 px wide at the surface and 80 px at depth 900, where they
  // have faded to nothing. The ground covers their lower part.
  if (n == 13)
    for (int k = 0; k < 7; ++k) {
      float x = 60.f + k * 100;
      cv.Fill(Polygon{{{x - 20, 0}, {x + 20, 0}, {x + 120, 900}, {x + 40, 900}}},
              Linear{{0, 0}, {0, 900}, {{0, WithA(Rgb(0xFFFFFF), 0.22f)}, {1, WithA(Rgb(0xFFFFFF), 0)}}});
    }
  // Value noise for the ground mottling from a small per-layer lattice (cheaper than hashing
  // every pixel).
  const int gw = int(W * 0.025f) + 3, gh = int(H * 0.025f) + 3;
  // One grid per layer, with a point every 40 px: 21 by 35 points for 720 x 1280. The extra 3 each
  // way leave room for the right and lower neighbours that mottle reads at the edges.
  std::vector<float> lattice(th.layers.size() * size_t(gw) * gh);
  for (size_t i = 0; i < th.layers.size(); ++i)
    for (int gy = 0; gy < gh; ++gy)
      for (int gx = 0; gx < gw; ++gx)
        lattice[(i * gh + gy) * gw + gx] = Noise2(float(gx), float(gy), seed + uint32_t(i));
  // Blends the four grid points around a position given in grid units. The position must be
  // non-negative and inside the grid, as the cast to int truncates and nothing is checked here.
  auto mottle = [&](size_t i, float x, float y) {
    int xi = int(x), yi = int(y);
    float fx = x - xi, fy = y - yi;
    // Easing the fractions makes the slope zero at the grid points, so the square cells do not
    // show as creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float* row0 = &lattice[(i * gh + yi) * gw + xi];
    const float* row1 = row0 + gw;
    return Mixf(Mixf(row0[0], row0[1], fx), Mixf(row1[0], row1[1], fx), fy);
  };
  // Ground layers over the sky.
  std::vector<float> ridge(th.layers.size());
  // Columns are the outer loop so that each ridge is computed once per column, not once per pixel:
  // with four layers and 1440 columns that is 5760 calls.
  for (int x = 0; x < pw; ++x) {
    float ux = (x + 0.5f) / kScale;
    // The offset of 101 per layer gives each its own skyline. The prop code below repeats this
    // seed formula and has to be changed along with it.
    for (size_t i = 0; i < th.layers.size(); ++i) ridge[i] = RidgeY(th.layers[i], ux, seed + uint32_t(i) * 101u);
    for (int y = 0; y < ph; ++y) {
      float uy = (y + 0.5f) / kScale;
      float* p = img.at(x, y);
      Col c{p[0], p[1], p[2], 1};
      // Start at the nearest layer that covers this pixel fully; the ones behind it can't show.
      size_t first = 0;
      // Counts down from the nearest layer; testing before the decrement keeps the unsigned index
      // from wrapping. The limit of half a device pixel is exactly where the coverage below
      // reaches 1. If no layer qualifies, first stays 0 and all are blended over the sky.
      for (size_t i = th.layers.size(); i-- > 0;)
        if ((uy - ridge[i]) * kScale >= 0.5f) {
          first = i;
          break;
        }
      for (size_t i = first; i < th.layers.size(); ++i) {
        const Layer& l = th.layers[i];
        float d = uy - ridge[i];
        // Above the ridge by more than the soft edge, so the layer adds nothing here and its
        // colour need not be worked out.
        if (d < -0.6f) continue;
        // Smooths the ridge over one device pixel: a pixel centre exactly on it gets half
        // coverage.
        float cov = Clamp01(d * kScale + 0.5f);
        float depth = Clamp01(d / 600.f);
        Col lc = Mix(l.top, l.bottom, depth);
        // Texture: soft mottling and a lit rim along the ridge.
        float m = mottle(i, ux * 0.025f, uy * 0.025f) - 0.5f;
        // Water gets thin bright ripples, as only the part of the sine above 0.6 counts,
        // brightening by 0.2 at most. Land is mixed with a lighter or darker tone, more strongly
        // the further the noise is from its middle value.
        lc = l.ridge == Ridge::Water ? Lighter(lc, std::max(0.f, std::sin(ux * 0.08f + uy * 0.4f) * 0.5f - 0.3f))
                                     : Mix(lc, m > 0 ? Lighter(lc, 0.15f) : Shade(lc, 0.15f), std::fabs(m) * 1.2f);
        // The rim starts at a quarter lighter and is gone 6 px below the ridge.
        if (d < 6) lc = Lighter(lc, 0.25f * (1 - d / 6));
        // Far layers fade towards the sky.
        float haze = 0.35f * (1 - float(i) / th.layers.size());
        // With four layers the haze is 0.35, 0.26, 0.175 and 0.09 from far to near, so even the
        // nearest keeps a trace of it.
        lc = Mix(lc, th.sky1, haze);
        c = Mix(c, lc, cov);
      }
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 1;
    }
  }
  // Props on each layer, far ones smaller.
  for (size_t i = 0; i < th.layers.size(); ++i) {
    const Layer& l = th.layers[i];
    // With four layers the sizes run 0.7, 0.81, 0.93 and 1.04.
    float s = 0.7f + 0.45f * float(i) / th.layers.size();
    // Without props this is 0 and the loop does not run, so the division by count below is never
    // reached with zero.
    const int count = l.props * 3 / 2;
    for (int k = 0; k < count; ++k) {
      // The width is split into equal slots with one prop in the middle 70% of each, which spreads
      // them irregularly without clumps. With 12 props a slot is 60 px and the first lands between
      // 9 and 51.
      float x = (k + r.R(0.15f, 0.85f)) * W / count;
      float top = RidgeY(l, x, seed + uint32_t(i) * 101u);
      // Vertical room until the next layer's base, or until the bottom edge for the nearest layer.
      // The next line uses three quarters of it, with a minimum of 12 that keeps the random range
      // from turning upside down. A span of 220 puts the foot 6 to 165 px below the ridge.
      float span = i + 1 < th.layers.size() ? th.layers[i + 1].base - l.base : H - l.base;
      float y = top + r.R(6, std::max(12.f, span * 0.75f));
      // Props are drawn over the finished ground, so one whose foot lies below the next ridge
      // would seem to stand on the wrong hill. It is dropped, not moved, so the count is an upper
      // limit.
      if (i + 1 < th.layers.size() && y > RidgeY(th.layers[i + 1], x, seed + uint32_t(i + 1) * 101u)) continue;
      DrawProp(cv, l.prop, {x, y}, s, r, th.accent);
    }
  }
  // Lava glow, bubbles under water, fireflies: a few theme touches.
  if (n == 9) {
    // Crater glow, lava streams down the cone and a plume of smoke.
    float top = RidgeY(th.layers[0], 360, seed);
    // The ridge height at the cone's centre is the anchor for glow, lava and smoke, so they follow
    // if the volcano's base or amp changes.
    cv.Glow(Ellipse{{360, top + 6}, 70, 14}, 18, WithA(Rgb(0xFF8A2A), 0.9f));
    // Three streams that fan out to x = 200, 360 and 520; for k = 0 the curve runs straight down.
    // The glow lies under the bright core.
    for (int k = -1; k <= 1; ++k) {
      std::vector<V2> lava;
      BezierTo(lava, {360.f + k * 30, top + 8}, {360.f + k * 60, top + 90}, {360.f + k * 120, top + 160},
               {360.f + k * 160, top + 260}, 16);
      cv.Glow(Polyline{lava, 6}, 8, WithA(Rgb(0xFF6A1F), 0.8f));
      cv.Fill(Polyline{lava, 4}, Linear{{0, top}, {0, top + 260}, {{0, Rgb(0xFFE070)}, {1, Rgb(0xE0401A)}}});
    }
    // Each puff is 55 px higher, 9 px larger and a little thinner than the last, from 0.55 down to
    // 0.25 opacity. The upper ones leave the picture.
    for (int k = 0; k < 7; ++k)
      cv.Fill(Circle{{360.f + std::sin(k * 1.3f) * 30 + k * 8, top - 40.f - k * 55}, 30.f + k * 9},
              WithA(Rgb(0x5A4A4A), 0.55f - k * 0.05f));
    for (int k = 0; k < 6; ++k) cv.Glow(Circle{{r.R(0, W), r.R(800, 1250)}, 12}, 20, WithA(Rgb(0xFF6A1F), 0.8f));
  }
  if (n == 13)
    for (int k = 0; k < 5; ++k) {
      // Little fish.
      V2 at{r.R(60, W - 60), r.R(200, 650)};
      Col t = Hsv(r.R(0, 60), 0.8f, 1);
      Ellipse body{at, 18, 10};
      // The tail is on the right and the eye on the left, so the fish all face left. The body is
      // drawn later and covers the joint.
      Polygon tail{{at + V2{14, 0}, at + V2{28, -10}, at + V2{28, 10}}};
      cv.Fill(Grow(tail, 1.5f), pal::kInk);
      cv.Fill(tail, t);
      cv.Fill(Grow(body, 1.5f), pal::kInk);
      cv.Fill(body, Linear{at + V2{0, -10}, at + V2{0, 10}, {{0, Lighter(t, 0.4f)}, {1, t}}});
      cv.Fill(Circle{at + V2{-9, -2}, 2.2f}, pal::kInk);
    }
  if (n == 13)
    for (int k = 0; k < 40; ++k)
      cv.Fill(Ring(Circle{{r.R(0, W), r.R(0, 1200)}, r.R(3, 9)}, 1.2f), WithA(Rgb(0xFFFFFF), 0.6f));
  // Small lights over the lower half of the picture, drawn last so that neither ground nor props
  // hide them.
  if (n == 12 || n == 10 || n == 21)
    for (int k = 0; k < 30; ++k) cv.Glow(Circle{{r.R(0, W), r.R(500, 1250)}, 2.5f}, 4, WithA(Rgb(0xFFF07A), 0.9f));
  return img;
}

// Builds a framed miniature from a finished map: cut a band at full width, shrink it, round its
// corners with a mask, then lay it on a dark frame and add a light line around it.
Image Thumbnail(const Image& map) {
  // 137 × 115 reference: a band of the map in a rounded frame.
  const int tw = int(137 * kScale), th = int(115 * kScale);
  // The band has the thumbnail's proportions, so resizing does not distort it. A map 1440 wide
  // gives a band 1208 high.
  int cw = map.w(), ch = int(map.w() * float(th) / tw);
  Image crop(cw, ch);
  // The band from the far ridges down to the middle ground shows each theme best.
  int oy = std::min(map.h() - ch, int(230 * kScale));
  // The start row is limited to the map's height minus the band's, so for a map at least as tall
  // as the band the copy stays inside the image. Four floats are copied per pixel.
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) std::copy_n(map.at(x, y + oy), 4, crop.at(x, y));
  Image small = Resize(crop, tw, th);
  Pic p(137, 115);
  RoundRect frame = RRect(1, 1, 135, 113, 16);
  p.c.Fill(frame, pal::kInk);
  Image inner(p.img.w(), p.img.h());
  Canvas ic(inner, View{kScale, {0, 0}});
  // Only the coverage of this shape matters: it is the mask that clips the picture. Its rectangle
  // is the same as the ring's below, and it lies 3 px inside the dark frame, which shows as a
  // border.
  ic.Fill(RRect(4, 4, 129, 107, 13), Col{1, 1, 1, 1});
  Image pic = small;
  ClipTo(pic, inner);
  Over(p.img, pic);
  p.c.Fill(Ring(RRect(4, 4, 129, 107, 13), 1.2f), WithA(Rgb(0xFFFFFF), 0.7f));
  // p.img is a member of a local, which a plain return would copy; the move avoids that.
  return std::move(p.img);
}

// Computes sky, far ridge and two hills in one pass over the pixels, each painted over the last,
// and then draws bubbles, stars or clouds and a light on top.
Image PlayBackground(int n) {
  // 1000 x 1280: the sky of map n's theme, its far ridge in haze, its near hills low at the
  // bottom, soft light bubbles drifting. Paler and quieter than the map, so the board reads well
  // on top of it; a player still knows by the colours which map the level belongs to.
  const Theme th = ThemeFor(n);
  // Both references point into th, so it must stay alive for the whole function.
  const Layer& far = th.layers.front();
  const Layer& near = th.layers.back();
  const uint32_t seed = uint32_t(n) * 7919u;
  const float W = 1000, H = 1280;
  const Col white = Rgb(0xFFFFFF);
  const Col sky0 = Mix(th.sky0, white, 0.18f), sky1 = Mix(th.sky1, white, 0.3f);
  Image img(int(W * kScale), int(H * kScale));
  for (int y = 0; y < img.h(); ++y) {
    float uy = y / kScale;
    for (int x = 0; x < img.w(); ++x) {
      float ux = x / kScale;
      float t = Clamp01(uy / (H * 0.8f));
      Col c = Mix(sky0, sky1, t * t * (3 - 2 * t));
      // The far ridge, as the map draws it but lower and lost in the haze.
      float ridge = RidgeY(far, ux * 0.72f, seed) * 0.35f + 820;
      // The factor 0.72 fits the map's full 720 px of ridge into the 1000 px width. Heights shrink
      // to 0.35 and move down: a crest at 380 on the map comes out at 953. It is blended in at 80%
      // at most, on top of being mixed with the sky.
      if (uy > ridge) c = Mix(c, Mix(far.top, sky1, 0.55f), Clamp01((uy - ridge) * kScale) * 0.8f);
      // Two waves of different length keep the hill from looking regular, and n shifts the first
      // one so maps differ. The line stays between 1040 and 1200.
      float hill = 1120 - 50 * std::sin(ux * 0.006f + n) - 30 * std::sin(ux * 0.017f + 1);
      if (uy > hill)
        c = Mix(c, Mix(Mix(near.top, white, 0.25f), near.top, Clamp01((uy - hill) / 160)),
                Clamp01((uy - hill) * kScale));
      // The front hill varies between 1160 and 1220 and is painted last, so it covers the one
      // behind wherever they cross.
      float hill2 = 1190 - 30 * std::sin(ux * 0.009f + 2 + n);
      if (uy > hill2) c = Mix(c, near.bottom, Clamp01((uy - hill2) * kScale));
      float* p = img.at(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 1;
    }
  }
  Canvas cv(img, View{kScale, {0, 0}});
  // Separate from the map's generator, so changes to the map's scenery leave these bubbles where
  // they are.
  Rng r(2024 + uint32_t(n));
  for (int i = 0; i < 26; ++i) {
    V2 p{r.R(0, W), r.R(40, 1050)};
    float rr = r.R(14, 60);
    // The gradient grows more opaque towards the rim, from 0.05 to 0.3, which makes a hollow
    // bubble. The small ellipse to the upper left is its highlight.
    cv.Fill(Circle{p, rr},
            Radial{p, rr, {{0, WithA(white, 0.05f)}, {0.8f, WithA(white, 0.14f)}, {1, WithA(white, 0.3f)}}});
    cv.Fill(Ellipse{p + V2{-rr * 0.35f, -rr * 0.4f}, rr * 0.25f, rr * 0.12f}, WithA(white, 0.35f));
  }
  // Stars and clouds exclude each other here. Themes without either, such as the aurora one, get
  // just the bubbles. The accent light at the end has zero opacity for themes without a sun.
  if (th.sun == 1) {
    // A night map: a few stars instead of clouds.
    for (int i = 0; i < 40; ++i) cv.Glow(Circle{{r.R(0, W), r.R(20, 700)}, 2}, 4, WithA(white, 0.8f));
  } else if (th.clouds) {
    for (int i = 0; i < 4; ++i) {
      V2 p{r.R(0, W), r.R(80, 500)};
      for (int k = 0; k < 4; ++k)
        cv.Fill(Circle{p + V2{(k - 1.5f) * 40, (k % 2) * -16.f}, k % 2 ? 40.f : 30.f}, WithA(white, 0.55f));
    }
  }
  // The theme's accent as a soft light high in the sky.
  cv.Glow(Circle{{W * 0.78f, 150}, 50}, 60, WithA(th.accent, th.sun == 2 ? 0.0f : 0.35f));
  return img;
}

}  // namespace

// Gives other files access to the first background, since PlayBackground itself is local to this
// one.
Image PlayBackgroundImage() { return PlayBackground(1); }

// Queues two jobs per map, 52 in total. Each lambda copies n, so a job does not depend on the loop
// variable still existing when it runs.
void RegisterWorld() {
  for (int n = 1; n <= 26; ++n) {
    AddJob("world", [n](Out& o) { o.Png("Img/bg/game_img_" + std::to_string(n), PlayBackground(n), true); });
    AddJob("world", [n](Out& o) {
      // Map and thumbnail share a job so that the costly render happens once and both show the
      // same picture.
      Image map = RenderMap(n);
      o.Png("Img/map/map_" + std::to_string(n), map, true);
      o.Png("Img/mapChina/" + std::to_string(n), Thumbnail(map));
    });
  }
}

}  // namespace ag
