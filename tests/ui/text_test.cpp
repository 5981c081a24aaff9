// Text: tags, wrapping and best fit measured with the real fonts, glyph coverage of every
// language, the label's rebuild-only-on-change contract, and the effect colours in its pixels.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

TEST(RichText, TagsSplitRuns) {
  struct Case {
    const char* text;
    bool rich;
    std::vector<std::string> texts;  // each run's text
  };
  const Case cases[] = {
      {"plain", true, {"plain"}},
      {"a<color=#FF0000>red</color>b", true, {"a", "red", "b"}},
      {"<size=20>small</size><b>bold</b>", true, {"small", "bold"}},
      {"line1<BR>line2", true, {"line1\nline2"}},
      {"line1<BR>line2", false, {"line1\nline2"}},
      {"<color=#FF0000>kept</color>", false, {"<color=#FF0000>kept</color>"}},
      {"a <unknown> b", true, {"a <unknown> b"}},
      {"x<color=#zz>y", true, {"x<color=#zz>y"}},
      {"no close <b", true, {"no close <b"}},
  };
  for (const Case& c : cases) {
    auto runs = ParseRichText(c.text, c.rich);
    std::vector<std::string> got;
    for (auto& r : runs) got.push_back(U32ToUtf8(r.text));
    EXPECT_EQ(got, c.texts) << c.text;
  }
  auto runs = ParseRichText("a<color=#00FF0080><size=12><b>x</b></size></color>");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[1].hasColor);
  EXPECT_NEAR(runs[1].color.g, 1, 1e-6f);
  EXPECT_NEAR(runs[1].color.a, 128 / 255.0f, 1e-3f);
  EXPECT_EQ(runs[1].size, 12);
  EXPECT_TRUE(runs[1].bold);
}

TEST(Utf8, RoundTripsAndReplacesBrokenBytes) {
  std::string s = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
  EXPECT_EQ(U32ToUtf8(Utf8ToU32(s)), s);
  EXPECT_EQ(Utf8ToU32("a\xFF"
                      "b"),
            (std::u32string{U'a', 0xFFFD, U'b'}));
  EXPECT_EQ(Utf8ToU32("\xE4\xB8"), (std::u32string{0xFFFD}));
}

TextLayout Lay(const std::string& text, float max_width, int px = 32, const std::string& font = "Default") {
  TextLayoutParams p;
  p.font = font;
  p.px = px;
  p.maxWidth = max_width;
  return LayoutText(ParseRichText(text), p);
}

TEST(TextLayout, WrapsWithinTheWidth) {
  struct Case {
    const char* name;
    std::string text;
    float width;
    int min_lines;
    bool cut;  // a word had to be cut
  };
  const Case cases[] = {
      {"sentence", "The quick brown fox jumps over the lazy dog", 250, 3, false},
      {"no wrap width", "The quick brown fox jumps over the lazy dog", 0, 1, false},
      {"forced break", "one<BR>two<BR><BR>four", 0, 4, false},
      {"long word is split", "Supercalifragilisticexpialidocious", 150, 3, false},
      {"chinese without spaces",
       "\xe7\x8e\xa9\xe5\xae\xb6\xe5\x9c\xa8\xe8\xbf\x99\xe9\x87\x8c\xe5\x8f\x91\xe5\xb0\x84\xe6\xb3\xa1\xe6\xb3\xa1"
       "\xe6\xb6\x88\xe9\x99\xa4\xe5\x90\x8c\xe8\x89\xb2",
       130, 3, false},
      {"thai without spaces",
       "\xe0\xb8\xa2\xe0\xb8\xb4\xe0\xb8\x87\xe0\xb8\x9f\xe0\xb8\xad\xe0\xb8\x87\xe0\xb8\xaa\xe0\xb8\xb5\xe0\xb9\x80"
       "\xe0\xb8\x94\xe0\xb8\xb5\xe0\xb8\xa2\xe0\xb8\xa7\xe0\xb8\x81\xe0\xb8\xb1\xe0\xb8\x99\xe0\xb9\x80\xe0\xb8\x9e"
       "\xe0\xb8\xb7\xe0\xb9\x88\xe0\xb8\xad\xe0\xb8\x97\xe0\xb8\xb3\xe0\xb8\xa5\xe0\xb8\xb2\xe0\xb8\xa2",
       120, 2, false},
  };
  for (const Case& c : cases) {
    TextLayout l = Lay(c.text, c.width);
    EXPECT_GE(static_cast<int>(l.lines.size()), c.min_lines) << c.name;
    EXPECT_EQ(l.overflowsWidth, c.cut) << c.name;
    if (c.width > 0) {
      for (auto& ln : l.lines) EXPECT_LE(ln.width, c.width + 0.5f) << c.name;
    }
    for (size_t i = 1; i < l.lines.size(); ++i) EXPECT_GT(l.lines[i].y, l.lines[i - 1].y) << c.name;
  }
  // Wrapping drops the space at the break; the text's own leading space stays.
  TextLayout a = Lay("aaa bbb", 0), b = Lay("aaa", 0), lead = Lay(" aaa", 0);
  TextLayout wrapped = Lay("aaa bbb", b.width + 5);
  ASSERT_EQ(wrapped.lines.size(), 2u);
  EXPECT_NEAR(wrapped.lines[0].width, b.width, 0.5f);
  EXPECT_GT(lead.width, b.width);
  EXPECT_GT(a.width, 2 * b.width);
}

// Japanese and Thai mark their phrases with zero-width spaces: lines then break only between
// phrases, the marks take no room, and a word split between its letters is reported.
TEST(TextLayout, PhraseMarksAreTheOnlyBreaksOfAMarkedText) {
  const std::string mark = "\xe2\x80\x8b";
  // "バブルを" "発射して、" "同じ色を" "つなげよう"
  const std::vector<std::string> phrases = {"\xe3\x83\x90\xe3\x83\x96\xe3\x83\xab\xe3\x82\x92",
                                            "\xe7\x99\xba\xe5\xb0\x84\xe3\x81\x97\xe3\x81\xa6\xe3\x80\x81",
                                            "\xe5\x90\x8c\xe3\x81\x98\xe8\x89\xb2\xe3\x82\x92",
                                            "\xe3\x81\xa4\xe3\x81\xaa\xe3\x81\x92\xe3\x82\x88\xe3\x81\x86"};
  std::string marked, plain;
  float widest = 0;
  for (const std::string& ph : phrases) {
    marked += (marked.empty() ? "" : mark) + ph;
    plain += ph;
    widest = std::max(widest, Lay(ph, 0, 32, "CJK").width);
  }
  EXPECT_NEAR(Lay(marked, 0, 32, "CJK").width, Lay(plain, 0, 32, "CJK").width, phrases.size())
      << "the marks take no room (a pixel of rounding per phrase)";
  const float width = widest * 1.5f;
  TextLayout l = Lay(marked, width, 32, "CJK");
  ASSERT_GE(l.lines.size(), 2u);
  std::vector<std::string> lines(l.lines.size());
  for (const TextPiece& pc : l.pieces) lines[static_cast<size_t>(pc.line)] += pc.utf8;
  for (const std::string& line : lines) {
    // Every line is whole phrases.
    std::string rest = line;
    for (const std::string& ph : phrases)
      if (rest.rfind(ph, 0) == 0) rest = rest.substr(ph.size());
    EXPECT_TRUE(rest.empty()) << "a line ends inside a phrase: " << line;
  }
  EXPECT_FALSE(l.wordsCut);
  EXPECT_GE(Lay(plain, width, 32, "CJK").lines[0].width, l.lines[0].width)
      << "unmarked, the same text breaks anywhere and packs its first line at least as full";

  EXPECT_TRUE(Lay("Supercalifragilisticexpialidocious", 150).wordsCut);
  EXPECT_FALSE(Lay("The quick brown fox", 150).wordsCut);
  EXPECT_TRUE(Lay(phrases[0] + phrases[1] + mark + phrases[2], widest * 0.6f, 32, "CJK").wordsCut)
      << "a phrase longer than the line is cut, and says so";
}

TEST(TextLayout, LineSpacingScalesTheAdvance) {
  TextLayoutParams p;
  p.px = 30;
  TextLayout one = LayoutText(ParseRichText("a<BR>b<BR>c"), p);
  p.lineSpacing = 1.5f;
  TextLayout wide = LayoutText(ParseRichText("a<BR>b<BR>c"), p);
  ASSERT_EQ(one.lines.size(), 3u);
  EXPECT_NEAR(wide.lines[2].y, one.lines[2].y * 1.5f, 1.0f);
}

TEST(TextLayout, BestFitShrinksUntilItFitsAndNoFurther) {
  std::string long_text = "Collect all the stars in this level to unlock the next map and win a prize";
  TextLayoutParams p;
  p.px = 48;
  p.maxWidth = 300;
  auto runs = ParseRichText(long_text);
  TextLayout fit = LayoutBestFit(runs, p, 10, 300, 120);
  EXPECT_LT(fit.fontPx, 48);
  EXPECT_LE(fit.height, 120.5f);
  TextLayoutParams bigger = p;
  bigger.px = fit.fontPx + 1;
  bigger.runScale = static_cast<float>(fit.fontPx + 1) / 48;
  EXPECT_GT(LayoutText(runs, bigger).height, 120.5f)
      << "one size up would not fit: the largest fitting size was chosen";

  TextLayout small = LayoutBestFit(ParseRichText("OK"), p, 10, 300, 120);
  EXPECT_EQ(small.fontPx, 48) << "a text that fits keeps its size";
  TextLayout floor = LayoutBestFit(runs, p, 20, 300, 10);
  EXPECT_EQ(floor.fontPx, 20) << "never below the minimum";
}

TEST(Fonts, EveryLanguageRendersWithoutMissingGlyphs) {
  struct Case {
    const char* lang;
    const char* style;
    const char* text;
  };
  const Case cases[] = {
      {"zh-Hans", "MFYueYuan_Noncommercial-Regular SDF",
       "\xe5\xbc\x80\xe5\xa7\x8b\xe6\xb8\xb8\xe6\x88\x8f\xef\xbc\x81 \xe7\xac\xac 12 \xe5\x85\xb3"},
      {"en", "English_GROBOLD_SDF", "Level 12 - Get 3 Stars!"},
      {"fr", "fadexipue SDF",
       "Niveau r\xc3\xa9ussi ! \xc3\x80 bient\xc3\xb4t, \xc3\xa7"
       "a \xc3\xa9"
       "clate"},
      {"de", "fadexipue SDF",
       "Gr\xc3\xb6\xc3\x9f"
       "e \xc3\x9c"
       "bung: Sch\xc3\xbc"
       "sse \xc3\xa4ndern"},
      {"ja", "hanyu SDF", "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0\xe3\x82\x92\xe5\xa7\x8b\xe3\x82\x81\xe3\x82\x8b"},
      {"ko", "MFYueYuan_Noncommercial-Regular SDF", "\xea\xb2\x8c\xec\x9e\x84 \xec\x8b\x9c\xec\x9e\x91"},
      {"es", "fadexipue SDF",
       "\xc2\xa1"
       "Nivel completado! \xc3\xb1"
       "and\xc3\xba"},
      {"pt", "fadexipue SDF",
       "Voc\xc3\xaa ganhou moedas, n\xc3\xa3o \xc3\xa9 f\xc3\xa1"
       "cil"},
      {"ru", "fadexipue SDF", "\xd0\x9d\xd0\xb0\xd1\x87\xd0\xb0\xd1\x82\xd1\x8c \xd0\xb8\xd0\xb3\xd1\x80\xd1\x83"},
      {"th", "taiyu SDF",
       "\xe0\xb9\x80\xe0\xb8\xa3\xe0\xb8\xb4\xe0\xb9\x88\xe0\xb8\xa1\xe0\xb9\x80\xe0\xb8\x81\xe0\xb8\xa1"},
      {"zh-Hant", "fadexipue SDF", "\xe9\x96\x8b\xe5\xa7\x8b\xe9\x81\x8a\xe6\x88\xb2 \xe9\x97\x9c\xe5\x8d\xa1"},
  };
  for (const Case& c : cases) {
    Fonts::SetLanguage(c.lang);
    TextLayout l = Lay(c.text, 0, 32, c.style);
    EXPECT_EQ(U32ToUtf8(MissingGlyphs(l)), "") << c.lang;
    EXPECT_GT(l.width, 0) << c.lang;
  }
  Fonts::SetLanguage("zh-Hans");
}

TEST(Fonts, HanCharactersTakeTheLanguagesOwnFace) {
  struct Case {
    const char* lang;
    int cjk_index;  // face in the Noto CJK collection: JP 0, KR 1, SC 2, TC 3
  };
  for (Case c : {Case{"Japanese", 0}, Case{"ko", 1}, Case{"zh-Hans", 2}, Case{"Traditional_Chinese", 3}}) {
    Fonts::SetLanguage(c.lang);
    const auto& chain = Fonts::Chain("MFYueYuan_Noncommercial-Regular SDF");
    ASSERT_FALSE(chain.empty());
    EXPECT_NE(chain[0].file.find("CJK"), std::string::npos) << c.lang;
    EXPECT_EQ(chain[0].index, c.cjk_index) << c.lang;
  }
  Fonts::SetLanguage("zh-Hans");
}

TEST(Fonts, UnknownStyleFallsBackToTheDefaultFace) {
  int before = Log::Count(LogLevel::Error);
  TextLayout l = Lay("Score 100", 0, 32, "Font/NoSuchFace SDF");
  EXPECT_GT(l.width, 0);
  EXPECT_EQ(U32ToUtf8(MissingGlyphs(l)), "");
  EXPECT_GT(Log::Count(LogLevel::Error), before) << "the unknown style is named in an error";
  EXPECT_TRUE(Fonts::FindFile("DejaVuSans-Bold.ttf").has_value());
  EXPECT_FALSE(Fonts::FindFile("NoSuchFace.ttf").has_value());
}

class LabelTest : public test::UiTest {
 protected:
  Label* MakeLabel(const std::string& text, Vec2 size = {400, 100}) {
    GameObject* go = CreateUiObject("Label", canvas_obj, size);
    auto* l = go->AddComponent<Label>();
    l->text = text;
    l->fontSize = 40;
    return l;
  }
};

TEST_F(LabelTest, UnchangedLabelIsNotRebuilt) {
  Label* l = MakeLabel("Score 100");
  Draw();
  EXPECT_EQ(l->buildCount(), 1);
  EXPECT_EQ(l->textureUploads(), 1);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool rebuilds;
  };
  const Step steps[] = {
      {"nothing", [] {}, false},
      {"same text assigned", [&] { l->text = "Score 100"; }, false},
      {"moved",
       [&] {
         l->gameObject()->SetLocalPosition({50, 20, 0});
       },
       false},
      {"pressed scale", [&] { l->gameObject()->SetLocalScale(0.9f); }, false},
      {"alpha fade", [&] { l->color.a = 0.5f; }, false},
      {"new text", [&] { l->text = "Score 101"; }, true},
      {"colour", [&] { l->color = Color(1, 0, 0, 0.5f); }, true},
      {"outline", [&] { l->SetOutline(Color::Black(), 3); }, true},
      {"wrap width",
       [&] {
         l->gameObject()->GetComponent<RectTransform>()->sizeDelta = {300, 100};
       },
       true},
  };
  for (const Step& s : steps) {
    int builds = l->buildCount();
    s.change();
    Draw();
    Draw();
    EXPECT_EQ(l->buildCount() - builds, s.rebuilds ? 1 : 0) << s.what;
  }
  EXPECT_GT(dev.drawn.size(), 0u);
  // A smaller window draws the canvas at a smaller scale: the text is rasterised again, once.
  test::FakeDevice small(540, 960);
  int builds = l->buildCount();
  UiSystem::Draw(small);
  UiSystem::Draw(small);
  EXPECT_EQ(l->buildCount() - builds, 1);
  EXPECT_EQ(small.creates, 1);
  UiForgetDevice(&small);
}

TEST_F(LabelTest, TextIsRasterisedAtTheWindowsResolution) {
  Label* l = MakeLabel("Score 100");
  l->SetOutline(Color::Black(), 2);
  Draw();
  int w1 = l->bitmap().width;
  auto quad1 = dev.drawn.at(0).quad;
  test::FakeDevice big(720, 1280, 2);  // the canvas shown on a window twice its size
  big.Clear(Color::Clear());
  UiSystem::Draw(big);
  EXPECT_NEAR(l->bitmap().width, 2 * w1, 3) << "twice the pixels";
  ASSERT_EQ(big.drawn.size(), 1u);
  EXPECT_NEAR(big.drawn[0].quad.corners[0].x, quad1.corners[0].x, 1) << "in the same place";
  EXPECT_NEAR(big.drawn[0].quad.corners[2].x, quad1.corners[2].x, 1) << "at the same size";
  UiForgetDevice(&big);
}

TEST_F(LabelTest, BestFitLabelShrinksToItsRect) {
  Label* l = MakeLabel("A very long reward description that will never fit at this size", {300, 80});
  l->fontSize = 60;
  l->bestFit = true;
  l->minFontSize = 8;
  Draw();
  EXPECT_LT(l->shownFontSize(), 60);
  EXPECT_LE(l->layout().height, 80.5f);
}

TEST_F(LabelTest, FitToContentSizesTheRect) {
  Label* l = MakeLabel("Hello", {10, 10});
  l->fitToContent = true;
  Draw();
  Vec2 s = l->gameObject()->GetComponent<RectTransform>()->size();
  EXPECT_NEAR(s.x, l->layout().width, 1.5f);
  EXPECT_GT(s.y, 30);
}

TEST_F(LabelTest, OutlineShadowAndGradientColoursShowInItsPixels) {
  TextLayoutParams p;
  p.px = 60;
  TextLayout lay = LayoutText(ParseRichText("H"), p);
  TextEffects fx;
  fx.color = Color(1, 0, 0);
  fx.outlineColor = Color(0, 0, 1);
  fx.outline = {4, 4};
  TextBitmap bm = RasterizeText(lay, TextAlign::MiddleCenter, lay.width, fx);
  ASSERT_GT(bm.width, 0);
  int red = 0, blue = 0;
  for (uint32_t px : bm.pixels) {
    Color c = test::UnpackColor(px);
    if (c.a > 0.9f && c.r > 0.9f && c.b < 0.1f) ++red;
    if (c.a > 0.9f && c.b > 0.9f && c.r < 0.1f) ++blue;
  }
  EXPECT_GT(red, 50) << "the face keeps its colour";
  EXPECT_GT(blue, 50) << "the outline rings it";

  TextEffects g;
  g.gradient = true;
  g.gradientTop = Color(1, 1, 0);
  g.gradientBottom = Color(0, 1, 1);
  TextBitmap gb = RasterizeText(lay, TextAlign::MiddleCenter, lay.width, g);
  // First and last opaque rows: yellow at the top, cyan at the bottom.
  Color top{}, bottom{};
  bool found_top = false;
  for (int y = 0; y < gb.height; ++y)
    for (int x = 0; x < gb.width; ++x) {
      Color c = test::UnpackColor(gb.pixels[static_cast<size_t>(y * gb.width + x)]);
      if (c.a < 0.99f) continue;
      if (!found_top) {
        top = c;
        found_top = true;
      }
      bottom = c;
    }
  ASSERT_TRUE(found_top);
  EXPECT_GT(top.r, bottom.r);
  EXPECT_LT(top.b, bottom.b);

  TextEffects sh;
  sh.shadowColor = Color(0, 1, 0, 1);
  sh.shadow = {5, 5};
  TextBitmap sb = RasterizeText(lay, TextAlign::MiddleCenter, lay.width, sh);
  int green = 0;
  for (uint32_t px : sb.pixels) {
    Color c = test::UnpackColor(px);
    if (c.a > 0.9f && c.g > 0.9f && c.r < 0.1f) ++green;
  }
  EXPECT_GT(green, 20) << "the shadow shows beside the face";

  // A colour tag colours its own characters only.
  TextLayout tagged = LayoutText(ParseRichText("HH<color=#00FF00>HH</color>"), p);
  TextEffects plain;
  plain.color = Color::White();
  TextBitmap tb = RasterizeText(tagged, TextAlign::MiddleCenter, tagged.width, plain);
  int white_left = 0, green_right = 0, white_right = 0;
  for (int y = 0; y < tb.height; ++y)
    for (int x = 0; x < tb.width; ++x) {
      Color c = test::UnpackColor(tb.pixels[static_cast<size_t>(y * tb.width + x)]);
      if (c.a < 0.95f) continue;
      bool right = x > tb.width / 2 + 2, left = x < tb.width / 2 - 2;
      bool white = c.r > 0.95f && c.g > 0.95f && c.b > 0.95f, grn = c.g > 0.95f && c.r < 0.05f;
      white_left += left && white;
      green_right += right && grn;
      white_right += right && white;
    }
  EXPECT_GT(white_left, 50);
  EXPECT_GT(green_right, 50);
  EXPECT_EQ(white_right, 0);
}

TEST_F(LabelTest, LabelIsDrawnInsideItsRectByAlignment) {
  Label* l = MakeLabel("Hi", {400, 100});
  l->color = Color(1, 0, 0);
  l->alignment = TextAlign::MiddleLeft;
  Draw();
  ASSERT_EQ(dev.drawn.size(), 1u);
  const auto& q = dev.drawn[0].quad;
  // The rect spans x 160..560 and y 590..690 on the 720×1280 screen (y down).
  EXPECT_NEAR(q.corners[0].x, 160, 3) << "left-aligned";
  float mid = (q.corners[0].y + q.corners[3].y) / 2;
  EXPECT_NEAR(mid, 640, 3) << "vertically centred";
  int red = 0;
  for (int y = 590; y < 690; ++y)
    for (int x = 160; x < 260; ++x)
      if (dev.Pixel(x, y).r > 0.9f && dev.Pixel(x, y).a > 0.9f) ++red;
  EXPECT_GT(red, 50);
}

}  // namespace
