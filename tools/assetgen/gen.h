#pragma once
// Shared pieces of the asset generator: output, jobs, cached renders, the palette and the
// drawing helpers that every picture family uses so the whole game keeps one style.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "raster.h"

namespace ag {

// Texture pixels per reference pixel; must match eng::kArtScale.
constexpr float kScale = 2.0f;

// ---------------------------------------------------------------------------------------------
// Output

class Out {
 public:
  explicit Out(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& root() const { return root_; }
  // "Img/bubble/bubble_1" -> <root>/Img/bubble/bubble_1.png
  void Png(const std::string& name, const Image& img, bool opaque = false);
  void Wav(const std::string& name, const std::vector<float>& mono);  // 44.1 kHz, 16-bit
  void Text(const std::string& file, const std::string& text);        // file with extension
  // Every name written, with its kind and size ("png 128 128", "wav", "txt").
  std::map<std::string, std::string> Written() const;
  // Keep copies of the pictures whose names start with one of these (for a contact sheet).
  void KeepPictures(std::vector<std::string> prefixes) { keep_prefixes_ = std::move(prefixes); }
  std::vector<std::pair<std::string, Image>> Kept() const;

 private:
  void Record(const std::string& name, const std::string& what);
  std::filesystem::path root_;
  mutable std::mutex mu_;
  std::map<std::string, std::string> written_;
  std::vector<std::string> keep_prefixes_;
  std::vector<std::pair<std::string, Image>> kept_;
};

// A job writes one or more files. Jobs run in parallel and must not depend on each other's
// output; shared renders go through Memo.
using Job = std::function<void(Out&)>;
void AddJob(std::string label, Job job);
struct JobEntry {
  std::string label;
  Job job;
};
std::vector<JobEntry>& Jobs();

// Renders shared by several pictures (bubbles drawn into guide pictures, backgrounds shrunk to
// thumbnails): computed once by the first caller, thread-safe.
const Image& Memo(const std::string& key, const std::function<Image()>& make);

// ---------------------------------------------------------------------------------------------
// Picture helpers

struct Pic {
  Image img;
  Canvas c;
  Pic(float wRef, float hRef)
      : img(int(std::lround(wRef * kScale)), int(std::lround(hRef * kScale))), c(img, View{kScale, {0, 0}}) {}
  Pic(const Pic&) = delete;
};

// Bilinear draw of `src` (premultiplied) centred at `centre` (design units), `width` units wide.
void DrawImage(Canvas& c, const Image& src, V2 centre, float width, float opacity = 1, float rotDeg = 0);
Image Resize(const Image& src, int w, int h);

// The palette: five bubble colours, warm outline ink, UI tones.
namespace pal {
extern const Col kBubble[5];  // red, yellow, green, blue, purple
extern const Col kInk;        // outlines
extern const Col kCream;      // panel faces
extern const Col kWood, kWoodDark;
extern const Col kGold, kGoldDark;
extern const Col kSky, kSkyDeep;
extern const Col kPink, kTeal, kOrange;
}  // namespace pal

// Building blocks in the house style.
// A glossy sphere: body gradient, inner rim shade, bounce light, specular highlight.
void GlossyBall(Canvas& c, V2 ctr, float r, Col base, float gloss = 1);
void Highlight(Canvas& c, V2 ctr, float r, float strength = 1);
// Colour symbol of bubble colour index 0..4, drawn embossed at ctr with size (diameter).
void ColourSymbol(Canvas& c, int colour, V2 ctr, float size, Col tone);
Polygon SymbolShape(int colour, V2 ctr, float size);
// A five-point star with outline and gloss.
void GoldStar(Canvas& c, V2 ctr, float r, Col face = pal::kGold, bool dim = false);
void Coin(Canvas& c, V2 ctr, float r);
void Gem(Canvas& c, V2 ctr, float r, Col tone);
void Heart(Canvas& c, V2 ctr, float size, Col tone);
// A rounded cartoon panel (nine-slice friendly: its corners fit in `corner` units).
void PanelBox(Canvas& c, Box b, float corner, Col face, Col rim, Col ink);
// Glossy pill button face.
void ButtonFace(Canvas& c, Box b, Col tone, bool pressed = false);
// Chunky digit/glyph drawing without fonts: strokes through a glyph's control points.
// `glyph` one of 0-9 + - x / : % or letters in a small set; box is width×height design units.
void DrawGlyph(Canvas& c, char glyph, V2 topLeft, float h, Col face, Col face2, Col ink, float weight = 0.16f);
float GlyphAdvance(char glyph, float h);
void DrawText(Canvas& c, const std::string& s, V2 centre, float h, Col face, Col face2, Col ink);

// Random helpers for the detail textures.
inline Rng SeededRng(const std::string& what) { return Rng(HashStr(what)); }

// Names of the effect rows and of the animations per skeleton (for the manifest).
std::vector<std::string> EffectNames();
std::vector<std::pair<std::string, std::vector<std::string>>> AnimationNames();

// Picture families, each registering its jobs.
void RegisterBubbles();
void RegisterEffects();
void RegisterUi();
void RegisterWorld();
void RegisterCreatures();
void RegisterTables();
void RegisterSounds();

}  // namespace ag
