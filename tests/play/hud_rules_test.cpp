// The play screen's numbers and the launcher girl's rules, without a scene.
#include <gtest/gtest.h>

#include "play/girl_rules.h"
#include "play/hud_math.h"

using namespace hexpop::play;

TEST(StarBar, FillAndStarsAroundEachThreshold) {
  struct Case {
    int score;
    float fill;
    int stars;  // earned (what the result counts)
    int lit;    // shown on the bar
  } cases[] = {
      {0, 0.0f, 0, 0},        {500, 0.24f, 0, 0},  {999, 0.47952f, 0, 0}, {1000, 0.48f, 0, 1},
      {1001, 0.48016f, 1, 1}, {2000, 0.64f, 1, 1}, {3000, 0.8f, 1, 2},    {3001, 0.80004f, 2, 2},
      {4000, 0.84f, 2, 2},    {8000, 1.0f, 2, 3},  {8001, 1.0f, 3, 3},    {50000, 1.0f, 3, 3},
  };
  for (const Case& c : cases) {
    const StarBar b = StarBarFor(c.score, 1000, 3000, 8000);
    EXPECT_NEAR(b.fill, c.fill, 1e-4) << c.score;
    EXPECT_EQ(b.stars, c.stars) << c.score;
    EXPECT_EQ(StarsLitAt(b.fill), c.lit) << c.score;
  }
}

TEST(StarBar, ZeroThresholdsNeverDivideByZero) {
  const StarBar b = StarBarFor(0, 0, 0, 0);
  EXPECT_EQ(b.stars, 0);
  EXPECT_FLOAT_EQ(b.fill, 0);
  EXPECT_EQ(StarBarFor(1, 0, 0, 0).stars, 3);
}

TEST(ScoreDisplay, DigitsAreRightAlignedWithUnitsFirst) {
  EXPECT_EQ(ScoreDigits(0), (std::array<char, 6>{'0', '0', '0', '0', '0', '0'}));
  EXPECT_EQ(ScoreDigits(1234), (std::array<char, 6>{'4', '3', '2', '1', '0', '0'}));
  EXPECT_EQ(ScoreDigits(987654), (std::array<char, 6>{'4', '5', '6', '7', '8', '9'}));
}

// The digits stand at even gaps whatever they are (a "1" is narrow), centred on the popup; big
// three-digit scores come smaller; the value is capped.
TEST(ScoreDisplay, PopupDigitsAreEvenlySpacedAndCentred) {
  struct Case {
    int value;
    size_t digits;
    float scale;
  } cases[] = {{7, 1, 1}, {40, 2, 1}, {100, 3, 1}, {111, 3, 1}, {499, 3, 1}, {500, 3, 0.6f}, {2500, 4, 1}};
  for (const Case& c : cases) {
    const auto d = ScorePopupLayout(c.value);
    ASSERT_EQ(d.size(), c.digits) << c.value;
    const float first = d.front().x - PopupDigitAdvance(d.front().digit) * c.scale / 2;
    const float last = d.back().x + PopupDigitAdvance(d.back().digit) * c.scale / 2;
    EXPECT_NEAR(first, -last, 1e-5f) << c.value;
    for (size_t i = 0; i < d.size(); ++i) {
      EXPECT_FLOAT_EQ(d[i].scale, c.scale) << c.value;
      if (i == 0) continue;
      const float gap = d[i].x - d[i - 1].x;
      EXPECT_NEAR(gap, (PopupDigitAdvance(d[i - 1].digit) + PopupDigitAdvance(d[i].digit)) * c.scale / 2, 1e-5f)
          << c.value << " digit " << i;
    }
  }
  EXPECT_LT(PopupDigitAdvance(1), PopupDigitAdvance(0));
  const auto capped = ScorePopupLayout(12345);
  ASSERT_EQ(capped.size(), 4u);
  EXPECT_EQ(capped[0].digit * 1000 + capped[1].digit * 100 + capped[2].digit * 10 + capped[3].digit, 9999);
}

TEST(ComboDisplay, OneDigitBelowTenTwoFromTen) {
  EXPECT_EQ(ComboDigitSprites(5), std::vector<std::string>{"Img/combo/game_num_combo_5"});
  EXPECT_EQ(ComboDigitSprites(12),
            (std::vector<std::string>{"Img/combo/game_num_combo_1", "Img/combo/game_num_combo_2"}));
}

TEST(Objective, IconByType) {
  EXPECT_STREQ(ObjectiveIcon(1), "Img/gameui/game_icon_elf_1");
  EXPECT_STREQ(ObjectiveIcon(0), "Img/gameui/game_icon_elf_2");
  EXPECT_STREQ(ObjectiveIcon(2), "Img/gameui/game_icon_elf_2");
}

TEST(Girl, AnimationChoiceTable) {
  using Q = std::vector<GirlStep>;
  // `now` is a literal rather than a GirlStep: for a std::string member of this table, GCC 12
  // at -O3 warns falsely that it may be used uninitialized (-Wmaybe-uninitialized).
  struct Step {
    const char* name = "";
    bool loop = false;
  };
  struct Case {
    const char* current;
    const char* request;
    bool loop;
    int combo, shots;
    bool set;
    Step now;
    Q queued;
    const char* voice;
  } cases[] = {
      {"start", "to_static", true, 0, 10, false, {}, {{"static", true}}, ""},
      {"start", "to_static", true, 5, 10, false, {}, {}, ""},  // on a combo streak she stays lively
      {"start", "to_static", true, 0, 4, false, {}, {}, ""},   // few shots: no idle pose
      {"start", "to_start", false, 0, 10, false, {}, {}, ""},
      {"happy1", "fire", false, 0, 10, false, {}, {}, ""},  // the win pose holds
      {"cry", "happy2", false, 0, 10, false, {}, {}, ""},   // so does the fail pose
      {"worry", "start_to_static", false, 0, 10, false, {}, {}, ""},
      {"fire", "start_to_static", false, 0, 10, false, {}, {}, ""},
      {"start", "start_to_static", false, 0, 10, true, {"start_to_static", false}, {{"static", true}}, ""},
      {"fire", "fire_to_start", false, 0, 10, false, {}, {{"fire_to_start", false}, {"start", true}}, ""},
      {"start", "fire_to_start", false, 0, 10, true, {"fire_to_start", false}, {{"start", true}}, ""},
      {"start", "fire", false, 0, 10, true, {"fire", false}, {}, "shoot"},
      {"start", "happy2", false, 0, 10, true, {"happy2", false}, {{"start", true}}, ""},
      {"start", "loser", false, 0, 10, true, {"loser", false}, {{"start", true}}, "vo_role_despond"},
      {"start", "change", false, 0, 10, true, {"change", false}, {{"start", true}}, ""},
      {"ready", "ready_to_start", false, 0, 10, true, {"ready_to_start", false}, {{"start", true}}, ""},
      {"start", "ready", true, 0, 10, true, {"ready", true}, {}, ""},
      {"start", "happy1", true, 0, 10, true, {"happy1", true}, {}, ""},
      {"start", "cry", false, 0, 10, true, {"cry", false}, {}, "role_girl_cry"},
      {"start", "worry", true, 0, 10, true, {"worry", true}, {}, ""},
  };
  for (const Case& c : cases) {
    const GirlChoice g = ChooseGirlAnimation(c.current, c.request, c.loop, c.combo, c.shots);
    const std::string what = std::string(c.current) + " <- " + c.request;
    EXPECT_EQ(g.set, c.set) << what;
    if (c.set) {
      EXPECT_EQ(g.now, (GirlStep{c.now.name, c.now.loop})) << what;
    }
    EXPECT_EQ(g.queued, c.queued) << what;
    EXPECT_EQ(g.voice, c.voice) << what;
  }
}

TEST(Girl, ShootingVoiceNeverOnTheThirdAndSixthShot) {
  EXPECT_EQ(ShootVoiceChance(2), 0);
  EXPECT_EQ(ShootVoiceChance(5), 0);
  EXPECT_EQ(ShootVoiceChance(0), 79);
  EXPECT_EQ(ShootVoiceChance(1), 29);
  EXPECT_EQ(ShootVoiceChance(3), 49);
  EXPECT_EQ(ShootVoiceChance(4), 49);
}

TEST(ScreenFit, NarrowAndTallScreens) {
  const ScreenFit design = FitScreen(720, 1280, 6.4f, true);
  EXPECT_FLOAT_EQ(design.referenceHeight, 1280);
  EXPECT_FLOAT_EQ(design.halfHeight, 6.4f);
  EXPECT_FLOAT_EQ(design.launcherRaise, 0);
  const ScreenFit tall = FitScreen(1080, 2340, 6.4f, true);
  EXPECT_NEAR(tall.referenceHeight, 1506.0f, 0.1f);
  EXPECT_NEAR(tall.halfHeight, 7.530f, 0.001f);
  EXPECT_NEAR(tall.launcherRaise, 1.130f, 0.001f);
  // Without the tall rule only the width is kept: 7.2 units across.
  const ScreenFit narrow = FitScreen(1080, 2340, 6.4f, false);
  EXPECT_NEAR(2 * narrow.halfHeight * 1080.0f / 2340.0f, 7.2f, 1e-4);
  EXPECT_FLOAT_EQ(narrow.referenceHeight, 1280);
  // A wide screen (3:4) sees the design's height: the board is as wide as the canvas on it.
  const ScreenFit wide = FitScreen(960, 1280, 4.8f, true);
  EXPECT_FLOAT_EQ(wide.halfHeight, 6.4f);
  EXPECT_FLOAT_EQ(wide.referenceHeight, 1280);
}

TEST(ScreenFit, TheBoardHangsClearOfTheTopBar) {
  // The design screen: the bar's 150 px reach 1.5 units down from the view's top at 7.04.
  EXPECT_NEAR(BoardDropUnderBar(150, 1280, 6.4f, 0.64f, 0.65f), 0.90f, 1e-4);
  // A notch pushes the bar 65 px further down, and the board with it.
  EXPECT_NEAR(BoardDropUnderBar(215, 1280, 6.4f, 0.64f, 0.65f), 1.55f, 1e-4);
  // A tall screen has room to spare: the usual drop stands.
  EXPECT_FLOAT_EQ(BoardDropUnderBar(150, 1506, 7.53f, 0.64f, 0.65f), 0.65f);
  EXPECT_FLOAT_EQ(BoardDropUnderBar(150, 0, 6.4f, 0.64f, 0.65f), 0.65f);
}
