#include "platform/ui/text.h"

// Rasterising runs per pixel of every changed label: let the compiler vectorise it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace eng {

struct FontHandle {
  TTF_Font* font = nullptr;
  int ascent = 0, lineskip = 0;
  std::unordered_map<std::string, int> widths;  // measured strings
};

namespace {

// ---------------------------------------------------------------- font files

struct FontState {
  std::string language = "zh-Hans";
  uint32_t generation = 1;
  std::map<std::string, std::vector<FontFace>, std::less<>> chains;
  std::map<const std::vector<FontFace>*, std::unordered_map<char32_t, int>> glyph_face;
  std::map<std::string, std::unique_ptr<FontHandle>> open;
  std::optional<std::map<std::string, std::string>> scanned;  // file name -> path
  bool ttf_ready = false;
};

// Opened fonts live as long as the process: never torn down at exit, when SDL_ttf may be gone.
FontState& FS() {
  static FontState* s = new FontState;
  return *s;
}

const char* const kFontDirs[] = {"/usr/share/fonts", "/usr/local/share/fonts"};

// Families of the game's styles. "cjk" picks the Noto CJK face of the current language.
constexpr const char* kDisplay = "DejaVuSans-Bold.ttf";
constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kLatinBold = "NotoSans-Bold.ttf";
constexpr const char* kCjk = "NotoSansCJK-Bold.ttc";
constexpr const char* kThai = "Waree-Bold.ttf";
constexpr const char* kThaiNoto = "NotoSansThai-Bold.ttf";

struct StyleEntry {
  const char* name;
  const char* file;
};
// The game's font style names (and a few plain ones for engine texts) mapped to the look each
// asks for: a heavy display face for titles and numbers, the CJK face for the Asian texts,
// tlwg for Thai.
const StyleEntry kStyles[] = {
    {"English_GROBOLD_SDF", kDisplay},
    {"fadexipue SDF", kLatinBold},
    {"hanyu SDF", kCjk},
    {"taiyu SDF", kThai},
    {"MFYueYuan_Noncommercial-Regular SDF", kCjk},
    {"Default", kDisplay},
    {"Title", kDisplay},
    {"Number", kDisplay},
    {"Display", kDisplay},
    {"Bold", kDisplay},
    {"Regular", kRegular},
    {"Body", kRegular},
    {"CJK", kCjk},
    {"Thai", kThai},
};

int CjkIndex(const std::string& lang) {
  // Face order inside NotoSansCJK-*.ttc: JP, KR, SC, TC, HK.
  if (lang == "ja") return 0;
  if (lang == "ko") return 1;
  if (lang == "zh-Hant") return 3;
  return 2;
}

std::string_view StripFontPrefix(std::string_view s) {
  if (s.starts_with("Font/")) s.remove_prefix(5);
  return s;
}

void EnsureTtf() {
  FontState& s = FS();
  if (s.ttf_ready) return;
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw std::runtime_error(std::string("SDL_ttf could not start: ") + TTF_GetError());
  s.ttf_ready = true;
}

std::optional<FontFace> FaceForFile(const std::string& file, const std::string& wanted_by) {
  auto path = Fonts::FindFile(file);
  if (!path) {
    Log::Error("font file " + file + " (for \"" + wanted_by + "\") is not installed in /usr/share/fonts; falling back");
    return std::nullopt;
  }
  FontFace f{*path, 0};
  if (file == kCjk) f.index = CjkIndex(FS().language);
  return f;
}

std::vector<FontFace> BuildChain(std::string_view style_in) {
  std::string style(StripFontPrefix(style_in));
  std::vector<FontFace> chain;
  auto add = [&](std::optional<FontFace> f) {
    if (f && std::find(chain.begin(), chain.end(), *f) == chain.end()) chain.push_back(*f);
  };
  // A font shipped with the game's assets wins over the system's.
  if (Engine::Exists()) {
    if (auto p = Engine::Get().resources().Resolve("Font/" + style, ResourceKind::Font)) add(FontFace{p->string(), 0});
  }
  const char* primary = nullptr;
  for (auto& e : kStyles)
    if (style == e.name) primary = e.file;
  if (!primary && chain.empty()) {
    Log::Error("unknown font style \"" + style + "\"; using " + kDisplay);
    primary = kDisplay;
  }
  if (primary) add(FaceForFile(primary, style));
  const std::string& lang = FS().language;
  // Latin, Greek and Cyrillic; then the CJK face (its language's forms of shared Han
  // characters); then Thai; then the plain face for symbols.
  add(FaceForFile(kDisplay, style));
  add(FaceForFile(kLatinBold, style));
  if (lang == "th") add(FaceForFile(kThai, style));
  add(FaceForFile(kCjk, style));
  add(FaceForFile(kThai, style));
  add(FaceForFile(kThaiNoto, style));
  add(FaceForFile(kRegular, style));
  if (chain.empty())
    throw std::runtime_error("no font usable for style \"" + style + "\": not even " + kDisplay + " is installed");
  return chain;
}

// ---------------------------------------------------------------- utf-8

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80)
    out += static_cast<char>(c);
  else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// ---------------------------------------------------------------- breaking classes

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// The zero-width space: a line may break here, and nothing shows.
constexpr char32_t kPhraseBreak = 0x200B;
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}
// Closing punctuation never starts a line.
bool NoBreakBefore(char32_t c) {
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF09:
    case 0x300D:
    case 0x300F:
    case 0xFF1A:
    case 0xFF1B:
    case 0x30FC:
    case '!':
    case '?':
    case ',':
    case '.':
    case ')':
    case ':':
    case '%': return true;
    default: return false;
  }
}
// Marks that belong to the character before them (Thai vowels and tones, general combining).
bool IsCombining(char32_t c) {
  return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x0300 && c <= 0x036F);
}

}  // namespace

// ---------------------------------------------------------------- Fonts

const std::vector<FontFace>& Fonts::Chain(std::string_view style) {
  FontState& s = FS();
  auto it = s.chains.find(style);
  if (it == s.chains.end()) it = s.chains.emplace(std::string(style), BuildChain(style)).first;
  return it->second;
}

void Fonts::SetLanguage(std::string_view code) {
  // The translation tables' column names work as well as the codes.
  static const std::pair<const char*, const char*> names[] = {{"Simplified_Chinese", "zh-Hans"},
                                                              {"English", "en"},
                                                              {"French", "fr"},
                                                              {"German", "de"},
                                                              {"Japanese", "ja"},
                                                              {"Korean", "ko"},
                                                              {"Spanish", "es"},
                                                              {"Portuguese", "pt"},
                                                              {"Russian", "ru"},
                                                              {"Thai", "th"},
                                                              {"Traditional_Chinese", "zh-Hant"}};
  for (auto& [name, c] : names)
    if (code == name) code = c;
  FontState& s = FS();
  if (s.language == code) return;
  s.language = std::string(code);
  s.chains.clear();
  s.glyph_face.clear();
  ++s.generation;
}

const std::string& Fonts::language() { return FS().language; }
uint32_t Fonts::generation() { return FS().generation; }

std::optional<std::string> Fonts::FindFile(std::string_view file_name) {
  FontState& s = FS();
  if (!s.scanned) {
    s.scanned.emplace();
    std::error_code ec;
    for (const char* dir : kFontDirs) {
      if (!std::filesystem::is_directory(dir, ec)) continue;
      for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) s.scanned->emplace(it->path().filename().string(), it->path().string());
    }
  }
  auto it = s.scanned->find(std::string(file_name));
  if (it == s.scanned->end()) return std::nullopt;
  return it->second;
}

FontHandle* Fonts::Open(const FontFace& face, int px, bool bold) {
  EnsureTtf();
  px = std::clamp(px, 1, 1024);
  std::string key = face.file + '|' + std::to_string(face.index) + '|' + std::to_string(px) + (bold ? "|b" : "|r");
  auto& open = FS().open;
  auto it = open.find(key);
  if (it != open.end()) return it->second.get();
  TTF_Font* f = TTF_OpenFontIndex(face.file.c_str(), px, face.index);
  if (!f) {
    Log::Error("font " + face.file + " could not be opened: " + TTF_GetError());
    open.emplace(key, nullptr);
    return nullptr;
  }
  if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  auto h = std::make_unique<FontHandle>();
  h->font = f;
  h->ascent = TTF_FontAscent(f);
  h->lineskip = TTF_FontLineSkip(f);
  FontHandle* raw = h.get();
  open.emplace(key, std::move(h));
  return raw;
}

TextCacheStats& TextStats() {
  static TextCacheStats s;
  return s;
}

// ---------------------------------------------------------------- utf-8 and rich text

std::u32string Utf8ToU32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c >> 5) == 0x6) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c >> 4) == 0xE) {
      cp = c & 0x0F;
      n = 3;
    } else if ((c >> 3) == 0x1E) {
      cp = c & 0x07;
      n = 4;
    } else {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    if (i + n > s.size()) {
      out += U'\uFFFD';
      break;
    }
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += cp;
    i += n;
  }
  return out;
}

std::string U32ToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

namespace {

std::optional<Color> ParseColorValue(std::string_view v) {
  if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
  static const std::pair<const char*, Color> named[] = {
      {"white", Color::White()}, {"black", Color::Black()},      {"red", {1, 0, 0}},       {"green", {0, 0.5f, 0}},
      {"blue", {0, 0, 1}},       {"yellow", {1, 0.92f, 0.016f}}, {"orange", {1, 0.65f, 0}}};
  for (auto& [n, c] : named)
    if (v == n) return c;
  if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return std::nullopt;
  uint32_t x = 0;
  for (char ch : v.substr(1)) {
    int d = (ch >= '0' && ch <= '9')   ? ch - '0'
            : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
            : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                       : -1;
    if (d < 0) return std::nullopt;
    x = x * 16 + static_cast<uint32_t>(d);
  }
  return Color::Hex(x, v.size() == 9);
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, bool rich) {
  std::vector<TextRun> runs;
  struct State {
    float size = 0;
    Color color;
    bool hasColor = false;
    bool bold = false;
  };
  std::vector<Color> colors;
  std::vector<float> sizes;
  int bold = 0;
  auto cur = [&] {
    State s;
    if (!colors.empty()) {
      s.color = colors.back();
      s.hasColor = true;
    }
    if (!sizes.empty()) s.size = sizes.back();
    s.bold = bold > 0;
    return s;
  };
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    State s = cur();
    std::u32string t = Utf8ToU32(pending);
    pending.clear();
    if (!runs.empty() && runs.back().size == s.size && runs.back().hasColor == s.hasColor &&
        runs.back().bold == s.bold && (!s.hasColor || runs.back().color == s.color)) {
      runs.back().text += t;
      return;
    }
    runs.push_back({std::move(t), s.size, s.color, s.hasColor, s.bold});
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '<') {
      pending += text[i++];
      continue;
    }
    size_t close = text.find('>', i);
    if (close == std::string_view::npos) {
      pending += text.substr(i);
      break;
    }
    std::string_view tag = text.substr(i + 1, close - i - 1);
    bool handled = true;
    if (tag == "BR" || tag == "br") {
      pending += '\n';
    } else if (!rich) {
      handled = false;
    } else if (tag.starts_with("color=")) {
      if (auto c = ParseColorValue(tag.substr(6))) {
        flush();
        colors.push_back(*c);
      } else
        handled = false;
    } else if (tag == "/color") {
      flush();
      if (!colors.empty()) colors.pop_back();
    } else if (tag.starts_with("size=")) {
      std::string num(tag.substr(5));
      char* end = nullptr;
      float v = std::strtof(num.c_str(), &end);
      if (end && *end == 0 && v > 0) {
        flush();
        sizes.push_back(v);
      } else
        handled = false;
    } else if (tag == "/size") {
      flush();
      if (!sizes.empty()) sizes.pop_back();
    } else if (tag == "b") {
      flush();
      ++bold;
    } else if (tag == "/b") {
      flush();
      if (bold > 0) --bold;
    } else {
      handled = false;
    }
    if (!handled) pending += text.substr(i, close - i + 1);
    i = close + 1;
  }
  flush();
  return runs;
}

// ---------------------------------------------------------------- layout

namespace {

struct Ch {
  char32_t cp;
  int run;
};

struct Measurer {
  const std::vector<FontFace>* chain;
  const std::vector<TextRun>* runs;
  const TextLayoutParams* p;
  std::unordered_map<char32_t, int>* face_of;

  int RunPx(int run) const {
    float s = (*runs)[static_cast<size_t>(run)].size;
    return s > 0 ? std::max(1, static_cast<int>(std::lround(s * p->runScale))) : p->px;
  }
  bool RunBold(int run) const { return p->bold || (*runs)[static_cast<size_t>(run)].bold; }

  FontHandle* FontFor(char32_t cp, int run) {
    int px = RunPx(run);
    bool bold = RunBold(run);
    if (cp < 0x80 || IsSpace(cp) || cp == '\n') return FirstOpen(0, px, bold);
    auto it = face_of->find(cp);
    if (it == face_of->end()) {
      int chosen = 0;
      for (size_t i = 0; i < chain->size(); ++i) {
        FontHandle* h = Fonts::Open((*chain)[i], px, bold);
        if (h && TTF_GlyphIsProvided32(h->font, cp)) {
          chosen = static_cast<int>(i);
          break;
        }
      }
      it = face_of->emplace(cp, chosen).first;
    }
    return FirstOpen(it->second, px, bold);
  }
  // (face, px, bold) -> handle for this layout, so a character costs no string keys.
  std::map<std::tuple<int, int, bool>, FontHandle*> opened{};

  FontHandle* FirstOpen(int from, int px, bool bold) {
    auto key = std::make_tuple(from, px, bold);
    auto it = opened.find(key);
    if (it != opened.end()) return it->second;
    return opened[key] = FirstOpenUncached(from, px, bold);
  }
  FontHandle* FirstOpenUncached(int from, int px, bool bold) {
    for (size_t i = static_cast<size_t>(from); i < chain->size(); ++i)
      if (FontHandle* h = Fonts::Open((*chain)[i], px, bold)) return h;
    for (size_t i = 0; i < chain->size(); ++i)
      if (FontHandle* h = Fonts::Open((*chain)[i], px, bold)) return h;
    return nullptr;
  }

  static int Width(FontHandle* h, const std::string& s) {
    auto it = h->widths.find(s);
    if (it != h->widths.end()) return it->second;
    ++TextStats().measureMisses;
    int w = 0, hh = 0;
    if (TTF_SizeUTF8(h->font, s.c_str(), &w, &hh) != 0) w = 0;
    if (h->widths.size() > 4096) h->widths.clear();
    h->widths.emplace(s, w);
    return w;
  }

  // Pieces of chars [b, e), x from 0; returns the width.
  float Measure(const std::vector<Ch>& cs, size_t b, size_t e, std::vector<TextPiece>& out) {
    float x = 0;
    size_t i = b;
    while (i < e) {
      FontHandle* f = FontFor(cs[i].cp, cs[i].run);
      int run = cs[i].run;
      std::string s;
      size_t j = i;
      while (j < e && cs[j].run == run && (j == i || FontFor(cs[j].cp, cs[j].run) == f)) AppendUtf8(s, cs[j++].cp);
      if (!f) {
        i = j;
        continue;
      }
      const TextRun& r = (*runs)[static_cast<size_t>(run)];
      TextPiece piece{f, s, x, static_cast<float>(Width(f, s)), 0, r.color, r.hasColor};
      x += piece.width;
      out.push_back(std::move(piece));
      i = j;
    }
    return x;
  }
};

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutParams& p) {
  TextLayout L;
  L.fontPx = p.px;
  const std::vector<FontFace>& chain = Fonts::Chain(p.font);
  Measurer m{&chain, &runs, &p, &FS().glyph_face[&chain]};

  std::vector<Ch> cs;
  for (size_t r = 0; r < runs.size(); ++r)
    for (char32_t c : runs[r].text)
      if (c != '\r') cs.push_back({c, static_cast<int>(r)});

  std::vector<TextPiece> line_pieces;
  float x = 0, content_w = 0;
  bool line_explicit = true;  // started by the text's start or a line break, not by wrapping
  std::vector<TextPiece> pending_spaces;
  float pending_w = 0;
  int base_run_for_empty = cs.empty() ? -1 : cs[0].run;

  auto finish_line = [&](bool explicit_next) {
    TextLine ln;
    ln.width = content_w;
    for (auto& pc : line_pieces) {
      ln.ascent = std::max(ln.ascent, static_cast<float>(pc.font->ascent));
      ln.height = std::max(ln.height, static_cast<float>(pc.font->lineskip));
    }
    if (line_pieces.empty()) {
      FontHandle* f = base_run_for_empty >= 0
                          ? m.FirstOpen(0, m.RunPx(base_run_for_empty), m.RunBold(base_run_for_empty))
                          : m.FirstOpen(0, p.px, p.bold);
      if (f) {
        ln.ascent = static_cast<float>(f->ascent);
        ln.height = static_cast<float>(f->lineskip);
      }
    }
    int idx = static_cast<int>(L.lines.size());
    for (auto& pc : line_pieces) {
      pc.line = idx;
      // Neighbours in one font and colour render as one string.
      if (!L.pieces.empty()) {
        TextPiece& last = L.pieces.back();
        if (last.line == idx && last.font == pc.font && last.hasColor == pc.hasColor &&
            (!pc.hasColor || last.color == pc.color) && std::fabs(last.x + last.width - pc.x) < 0.01f) {
          last.utf8 += pc.utf8;
          last.width += pc.width;
          continue;
        }
      }
      L.pieces.push_back(std::move(pc));
    }
    L.lines.push_back(ln);
    line_pieces.clear();
    pending_spaces.clear();
    pending_w = 0;
    x = content_w = 0;
    line_explicit = explicit_next;
  };
  auto place = [&](std::vector<TextPiece>& ps, float w) {
    for (auto& pc : ps) {
      pc.x += x;
      line_pieces.push_back(std::move(pc));
    }
    x += w;
  };

  // A text that marks its phrases with zero-width spaces (Japanese, Thai) breaks only there and
  // at its spaces: Han and kana then stay together inside a phrase instead of breaking anywhere.
  const bool phrase_marked = std::any_of(cs.begin(), cs.end(), [](const Ch& ch) { return ch.cp == kPhraseBreak; });

  size_t i = 0;
  while (i < cs.size()) {
    char32_t c = cs[i].cp;
    if (c == '\n') {
      finish_line(true);
      ++i;
      continue;
    }
    if (c == kPhraseBreak) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    if (IsSpace(c)) {
      while (j < cs.size() && IsSpace(cs[j].cp)) ++j;
      std::vector<TextPiece> ps;
      float w = m.Measure(cs, i, j, ps);
      if (line_pieces.empty() && pending_spaces.empty() && line_explicit) {
        place(ps, w);  // leading spaces the text asked for
      } else {
        for (auto& pc : ps) {
          pc.x += pending_w;
          pending_spaces.push_back(std::move(pc));
        }
        pending_w += w;
      }
      i = j;
      continue;
    }
    if (phrase_marked) {
      while (j < cs.size() && !IsSpace(cs[j].cp) && cs[j].cp != '\n' && cs[j].cp != kPhraseBreak) ++j;
    } else if (!IsCjk(c)) {
      while (j < cs.size() && !IsSpace(cs[j].cp) && cs[j].cp != '\n' && (!IsCjk(cs[j].cp) || NoBreakBefore(cs[j].cp)))
        ++j;
    }
    // A CJK character takes its closing punctuation along.
    while (j < cs.size() && NoBreakBefore(cs[j].cp)) ++j;
    std::vector<TextPiece> word;
    float w = m.Measure(cs, i, j, word);
    bool has_content = content_w > 0 || !line_pieces.empty();
    if (p.maxWidth > 0 && has_content && x + pending_w + w > p.maxWidth) {
      finish_line(false);
      has_content = false;
    }
    if (!pending_spaces.empty()) {
      place(pending_spaces, pending_w);
      pending_spaces.clear();
      pending_w = 0;
    }
    if (p.maxWidth > 0 && w > p.maxWidth) {
      // Cut a word wider than the line between characters (never before a combining mark).
      size_t k = i;
      while (k < j) {
        size_t end = k + 1;
        while (end < j && IsCombining(cs[end].cp)) ++end;
        size_t best = end;
        for (size_t t = end; t <= j;) {
          std::vector<TextPiece> probe;
          if (m.Measure(cs, k, t, probe) + x > p.maxWidth) break;
          best = t;
          if (t == j) break;
          ++t;
          while (t < j && IsCombining(cs[t].cp)) ++t;
        }
        std::vector<TextPiece> chunk;
        float cw = m.Measure(cs, k, best, chunk);
        if (cw + x > p.maxWidth) L.overflowsWidth = true;
        place(chunk, cw);
        content_w = x;
        k = best;
        if (k < j) {
          L.wordsCut = true;
          finish_line(false);
        }
      }
    } else {
      place(word, w);
      content_w = x;
    }
    i = j;
  }
  finish_line(false);

  float y = 0;
  for (size_t k = 0; k < L.lines.size(); ++k) {
    TextLine& ln = L.lines[k];
    ln.y = y;
    L.width = std::max(L.width, ln.width);
    float advance = ln.height * p.lineSpacing;
    y += (k + 1 < L.lines.size()) ? advance : ln.height;
  }
  L.height = y;
  if (p.maxWidth > 0 && L.width > p.maxWidth + 0.5f) L.overflowsWidth = true;
  return L;
}

TextLayout LayoutBestFit(const std::vector<TextRun>& runs, TextLayoutParams p, int min_px, float max_width,
                         float max_height) {
  auto fits = [&](const TextLayout& l) {
    if (l.height > max_height + 0.5f || l.overflowsWidth || l.wordsCut) return false;
    return max_width <= 0 || l.width <= max_width + 0.5f;
  };
  int hi = p.px;
  min_px = std::max(1, std::min(min_px, hi));
  TextLayout top = LayoutText(runs, p);
  if (fits(top)) return top;
  TextLayout best;
  bool found = false;
  int lo = min_px;
  --hi;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    float scale = static_cast<float>(mid) / static_cast<float>(p.px);
    TextLayoutParams q = p;
    q.px = mid;
    q.runScale = p.runScale * scale;
    TextLayout l = LayoutText(runs, q);
    if (fits(l)) {
      best = std::move(l);
      found = true;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found) return best;
  TextLayoutParams q = p;
  q.runScale = p.runScale * static_cast<float>(min_px) / static_cast<float>(p.px);
  q.px = min_px;
  return LayoutText(runs, q);
}

std::u32string MissingGlyphs(const TextLayout& layout) {
  std::u32string out;
  for (const TextPiece& pc : layout.pieces)
    for (char32_t c : Utf8ToU32(pc.utf8))
      if (c >= 0x20 && !IsSpace(c) && c != 0x200B && !TTF_GlyphIsProvided32(pc.font->font, c) &&
          out.find(c) == std::u32string::npos)
        out += c;
  return out;
}

// ---------------------------------------------------------------- rasterising

namespace {

struct GlyphMask {
  int w = 0, h = 0;
  std::vector<uint8_t> a;
};

const GlyphMask& RenderMask(FontHandle* f, const std::string& s) {
  static std::unordered_map<std::string, GlyphMask> cache;
  static size_t bytes = 0;
  std::string key(reinterpret_cast<const char*>(&f), sizeof f);
  key += s;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  ++TextStats().renderMisses;
  if (bytes > (16u << 20)) {
    cache.clear();
    bytes = 0;
  }
  GlyphMask m;
  SDL_Surface* surf = TTF_RenderUTF8_Blended(f->font, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (surf) {
    SDL_Surface* conv = surf->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surf
                            : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    if (conv) {
      SDL_LockSurface(conv);
      m.w = conv->w;
      m.h = conv->h;
      m.a.resize(static_cast<size_t>(m.w) * static_cast<size_t>(m.h));
      for (int y = 0; y < m.h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
        for (int x = 0; x < m.w; ++x) m.a[static_cast<size_t>(y * m.w + x)] = static_cast<uint8_t>(row[x] >> 24);
      }
      SDL_UnlockSurface(conv);
      if (conv != surf) SDL_FreeSurface(conv);
    }
    SDL_FreeSurface(surf);
  }
  bytes += m.a.size() + key.size();
  return cache.emplace(std::move(key), std::move(m)).first->second;
}

float HorizontalFactor(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft:
    case TextAlign::MiddleLeft:
    case TextAlign::LowerLeft: return 0;
    case TextAlign::UpperCenter:
    case TextAlign::MiddleCenter:
    case TextAlign::LowerCenter: return 0.5f;
    default: return 1;
  }
}

inline uint32_t Pack(float r, float g, float b, float a) {
  auto q = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (q(r) << 24) | (q(g) << 16) | (q(b) << 8) | q(a);
}

}  // namespace

TextBitmap RasterizeText(const TextLayout& L, TextAlign align, float block_width, const TextEffects& fx) {
  TextBitmap bm;
  if (L.pieces.empty()) return bm;
  int ox = static_cast<int>(std::ceil(std::fabs(fx.outline.x))),
      oy = static_cast<int>(std::ceil(std::fabs(fx.outline.y)));
  int sx = static_cast<int>(std::lround(fx.shadow.x)), sy = static_cast<int>(std::lround(fx.shadow.y));
  int mx = ox + std::abs(sx) + 1, my = oy + std::abs(sy) + 1;
  int W = static_cast<int>(std::ceil(std::max(block_width, L.width))) + 2 * mx;
  int H = static_cast<int>(std::ceil(L.height)) + 2 * my;
  if (W <= 0 || H <= 0) return bm;
  size_t n = static_cast<size_t>(W) * static_cast<size_t>(H);
  std::vector<float> A(n, 0.0f);
  // Per-pixel colours only when a tag coloured part of the text.
  bool tagged =
      !fx.gradient && std::any_of(L.pieces.begin(), L.pieces.end(), [](const TextPiece& p) { return p.hasColor; });
  std::vector<Color> C(tagged ? n : 0, fx.color);
  float k = HorizontalFactor(align);
  for (const TextPiece& pc : L.pieces) {
    const TextLine& ln = L.lines[static_cast<size_t>(pc.line)];
    const GlyphMask& gm = RenderMask(pc.font, pc.utf8);
    int px0 = mx + static_cast<int>(std::lround((block_width - ln.width) * k + pc.x));
    int py0 = my + static_cast<int>(std::lround(ln.y + ln.ascent - static_cast<float>(pc.font->ascent)));
    Color col = pc.hasColor ? pc.color : fx.color;
    for (int y = 0; y < gm.h; ++y) {
      int yy = py0 + y;
      if (yy < 0 || yy >= H) continue;
      for (int x = 0; x < gm.w; ++x) {
        int xx = px0 + x;
        if (xx < 0 || xx >= W) continue;
        float a = gm.a[static_cast<size_t>(y * gm.w + x)] / 255.0f;
        if (a <= 0) continue;
        size_t i = static_cast<size_t>(yy) * static_cast<size_t>(W) + static_cast<size_t>(xx);
        A[i] = a + A[i] * (1 - a);
        if (tagged) C[i] = col;
      }
    }
  }
  // Outline: the glyph coverage spread over an ellipse of the outline's reach. Rows spread
  // sideways by k px are built once per k (each from the last), then every row of the ellipse
  // takes the spread that its half-width needs: about 3r passes instead of the ellipse's area.
  std::vector<float> O;
  if (ox > 0 || oy > 0) {
    float rx = std::max(0.5f, std::fabs(fx.outline.x)), ry = std::max(0.5f, std::fabs(fx.outline.y));
    std::vector<std::vector<float>> spread(static_cast<size_t>(ox) + 1);
    spread[0] = A;
    for (int k = 1; k <= ox; ++k) {
      const std::vector<float>& prev = spread[static_cast<size_t>(k - 1)];
      std::vector<float>& cur = spread[static_cast<size_t>(k)];
      cur = prev;
      for (int y = 0; y < H; ++y) {
        const float* __restrict p = &prev[static_cast<size_t>(y) * static_cast<size_t>(W)];
        float* __restrict c = &cur[static_cast<size_t>(y) * static_cast<size_t>(W)];
        for (int x = 1; x < W; ++x) c[x] = c[x] > p[x - 1] ? c[x] : p[x - 1];
        for (int x = 0; x + 1 < W; ++x) c[x] = c[x] > p[x + 1] ? c[x] : p[x + 1];
      }
    }
    O.assign(n, 0.0f);
    for (int dy = -oy; dy <= oy; ++dy) {
      float ey = dy / ry;
      if (ey * ey > 1.0001f) continue;
      int half = std::min(ox, static_cast<int>(std::floor(rx * std::sqrt(std::max(0.0f, 1 - ey * ey)) + 1e-3f)));
      const std::vector<float>& src_rows = spread[static_cast<size_t>(half)];
      for (int y = std::max(0, -dy); y < std::min(H, H - dy); ++y) {
        const float* __restrict src = &src_rows[static_cast<size_t>(y + dy) * static_cast<size_t>(W)];
        float* __restrict dst = &O[static_cast<size_t>(y) * static_cast<size_t>(W)];
        for (int x = 0; x < W; ++x) dst[x] = dst[x] > src[x] ? dst[x] : src[x];
      }
    }
  }
  const std::vector<float>& body = O.empty() ? A : O;
  bool has_shadow = (sx != 0 || sy != 0) && fx.shadowColor.a > 0;
  bm.width = W;
  bm.height = H;
  bm.origin = {static_cast<float>(mx), static_cast<float>(my)};
  bm.pixels.resize(n);
  float top = static_cast<float>(my), span = std::max(1.0f, L.height);
  for (int y = 0; y < H; ++y) {
    Color grad;
    if (fx.gradient)
      grad = Color::Lerp(fx.gradientTop, fx.gradientBottom, Clamp01((static_cast<float>(y) + 0.5f - top) / span));
    for (int x = 0; x < W; ++x) {
      size_t i = static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x);
      if (!has_shadow && body[i] <= 0) {
        bm.pixels[i] = 0;
        continue;
      }
      // Premultiplied "over", bottom to top: shadow, outline, face.
      float r = 0, g = 0, b = 0, a = 0;
      auto over = [&](const Color& c, float ca) {
        float keep = 1 - ca;
        r = c.r * ca + r * keep;
        g = c.g * ca + g * keep;
        b = c.b * ca + b * keep;
        a = ca + a * keep;
      };
      if (has_shadow) {
        int xs = x - sx, ys = y - sy;
        if (xs >= 0 && xs < W && ys >= 0 && ys < H)
          over(fx.shadowColor,
               fx.shadowColor.a * body[static_cast<size_t>(ys) * static_cast<size_t>(W) + static_cast<size_t>(xs)]);
      }
      if (!O.empty()) over(fx.outlineColor, fx.outlineColor.a * O[i]);
      const Color& fc = fx.gradient ? grad : tagged ? C[i] : fx.color;
      over(fc, fc.a * A[i]);
      if (a <= 0) {
        bm.pixels[i] = 0;
        continue;
      }
      float inv = 1 / a;
      bm.pixels[i] = Pack(r * inv, g * inv, b * inv, a);
    }
  }
  return bm;
}

}  // namespace eng
