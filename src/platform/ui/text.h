#pragma once
// Text on SDL2_ttf: font styles mapped to the system's fonts with a fallback chain per
// language, the rich-text tags labels understand, line layout (wrapping, alignment, best fit)
// and rasterising a laid-out text with outline, shadow and gradient into RGBA pixels.
//
// All layout here is in raster pixels (reference px × the canvas scale), so the text is drawn
// at the screen's own resolution and wraps exactly as it is drawn.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace eng {

// ---- fonts ----

struct FontFace {
  std::string file;
  int index = 0;  // face inside a collection (.ttc)
  bool operator==(const FontFace&) const = default;
};

struct FontHandle;  // an opened face at one pixel size (a TTF_Font)

class Fonts {
 public:
  // The face chain for a style name ("English_GROBOLD_SDF", "Font/hanyu SDF", "Title", ...):
  // the style's own face first, then faces covering Latin, Cyrillic, CJK and Thai, ordered for
  // the current language so that shared Han characters take the language's own forms. An
  // unknown style logs an error naming it and uses the default display face; a face whose file
  // is missing logs an error naming the file and is left out.
  static const std::vector<FontFace>& Chain(std::string_view style);
  // Language code: zh-Hans, en, fr, de, ja, ko, es, pt, ru, th, zh-Hant (or the column name,
  // "Simplified_Chinese" ... "Traditional_Chinese").
  static void SetLanguage(std::string_view code);
  static const std::string& language();
  // Bumped when the language changes, so labels know to lay out again.
  static uint32_t generation();
  // The file behind a known font file name under the system font folders, if installed.
  static std::optional<std::string> FindFile(std::string_view file_name);
  // Opens (cached) a face at a pixel size; nullptr when it can't be opened.
  static FontHandle* Open(const FontFace& face, int px, bool bold);
};

// ---- rich text ----

struct TextRun {
  std::u32string text;
  float size = 0;  // reference px; 0 = the label's size
  Color color;
  bool hasColor = false;
  bool bold = false;
};

// Splits text into runs by the tags <color=#RRGGBB[AA]>…</color>, <size=N>…</size>, <b>…</b>.
// "<BR>" is a line break in any case; with rich off, other tags stay as they are written.
std::vector<TextRun> ParseRichText(std::string_view text, bool rich = true);

std::u32string Utf8ToU32(std::string_view s);
std::string U32ToUtf8(std::u32string_view s);

// ---- layout ----

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextPiece {
  FontHandle* font = nullptr;
  std::string utf8;
  float x = 0;  // from the line's left edge
  float width = 0;
  int line = 0;
  Color color;
  bool hasColor = false;
};

struct TextLine {
  float y = 0;       // top, from the block's top
  float ascent = 0;  // baseline below the top
  float height = 0;  // advance to the next line
  float width = 0;   // without trailing spaces
};

struct TextLayout {
  std::vector<TextPiece> pieces;
  std::vector<TextLine> lines;
  float width = 0, height = 0;  // of the block
  int fontPx = 0;               // the base size used (after best fit)
  bool overflowsWidth = false;  // a word wider than the wrap width had to be cut
  bool wordsCut = false;        // a word longer than a line was broken between two of its letters
};

struct TextLayoutParams {
  std::string font = "Default";
  int px = 32;  // base size, raster px
  bool bold = false;
  float maxWidth = 0;  // wrap width in raster px; 0 = no wrapping
  float lineSpacing = 1;
  float runScale = 1;  // raster px per reference px (for <size=N>)
};

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutParams& p);

// Largest size in [min_px, p.px] whose layout fits max_height (and max width when not wrapping).
TextLayout LayoutBestFit(const std::vector<TextRun>& runs, TextLayoutParams p, int min_px, float max_width,
                         float max_height);

// Characters of a layout that its fonts don't have (they would show as boxes).
std::u32string MissingGlyphs(const TextLayout& layout);

// ---- rasterising ----

struct TextEffects {
  Color color = Color::White();  // for runs without a colour tag
  bool gradient = false;         // vertical gradient replaces every run's colour
  Color gradientTop = Color::White(), gradientBottom = Color::Black();
  Color outlineColor = Color::Black();
  Vec2 outline{};  // outline reach (x, y) in raster px; 0 = none
  Color shadowColor = Color(0, 0, 0, 0.5f);
  Vec2 shadow{};  // shadow offset in raster px (x right, y down); 0 = none
};

struct TextBitmap {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBBAA, top row first
  Vec2 origin{};                 // where the block's top-left lies in the bitmap
};

// block_width: the width lines are aligned in (usually the layout's own width).
TextBitmap RasterizeText(const TextLayout& layout, TextAlign align, float block_width, const TextEffects& fx);

// Counts for tests and benchmarks: measurements and glyph renders that missed the caches.
struct TextCacheStats {
  uint64_t measureMisses = 0, renderMisses = 0;
};
TextCacheStats& TextStats();

}  // namespace eng
