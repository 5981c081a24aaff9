#include "platform/sprite.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <vector>

#include "platform/log.h"
#include "platform/render_passes.h"

namespace eng {
namespace {

struct LayerTable {
  std::vector<std::pair<std::string, int>> layers{{"Background", 0}, {"Default", 100}, {"Board", 200}, {"Bubble", 300},
                                                  {"Effect", 400},   {"Front", 500},   {"UI", 600}};
  std::set<std::string, std::less<>> warned;
  uint32_t generation = 1;
};

LayerTable& Layers() {
  static LayerTable t;
  return t;
}

const std::pair<std::string, int>* FindLayer(std::string_view name) {
  for (auto& l : Layers().layers)
    if (l.first == name) return &l;
  return nullptr;
}

bool ParseInt(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// "…/spark_4x2" -> 4 columns, 2 rows.
bool SheetGrid(std::string_view base, int& columns, int& rows) {
  size_t slash = base.rfind('/');
  std::string_view name = slash == std::string_view::npos ? base : base.substr(slash + 1);
  size_t us = name.rfind('_');
  if (us == std::string_view::npos) return false;
  std::string_view grid = name.substr(us + 1);
  size_t x = grid.find('x');
  if (x == std::string_view::npos) return false;
  int c = 0, r = 0;
  if (!ParseInt(grid.substr(0, x), c) || !ParseInt(grid.substr(x + 1), r) || c <= 0 || r <= 0) return false;
  columns = c;
  rows = r;
  return true;
}

}  // namespace

// ------------------------------------------------------------------ sorting layers

void SortingLayers::Register(std::string_view name, int order) {
  auto& t = Layers();
  for (auto& l : t.layers)
    if (l.first == name) {
      l.second = order;
      ++t.generation;
      return;
    }
  t.layers.emplace_back(std::string(name), order);
  ++t.generation;
}

bool SortingLayers::Has(std::string_view name) { return FindLayer(name) != nullptr; }

int SortingLayers::Order(std::string_view name) {
  if (auto* l = FindLayer(name)) return l->second;
  auto& t = Layers();
  if (t.warned.insert(std::string(name)).second)
    Log::Warning("sorting layer \"" + std::string(name) + "\" is not registered; drawing it as Default");
  return FindLayer("Default")->second;
}

uint32_t SortingLayers::generation() { return Layers().generation; }

void SortingLayerRef::Set(std::string_view name) {
  name_ = name;
  generation_ = 0;
}

int SortingLayerRef::order() const {
  uint32_t g = SortingLayers::generation();
  if (generation_ != g) {
    order_ = SortingLayers::Order(name_);
    generation_ = g;
  }
  return order_;
}

// ------------------------------------------------------------------ pictures

void PictureRef::Set(std::string_view path) {
  if (path == path_) return;
  path_ = path;
  device_ = 0;
  frame_ = -1;
  columns_ = rows_ = 1;
  size_t hash = path.rfind('#');
  if (hash == std::string_view::npos) {
    base_ = path_;
    return;
  }
  base_ = std::string(path.substr(0, hash));
  int frame = 0;
  if (!ParseInt(path.substr(hash + 1), frame) || frame < 0) {
    Log::Warning("picture \"" + path_ + "\": the frame after '#' is not a whole number; drawing the whole sheet");
    return;
  }
  if (!SheetGrid(base_, columns_, rows_)) {
    Log::Warning("picture \"" + path_ +
                 "\": the sheet's name has no _<columns>x<rows> ending; drawing the whole sheet");
    return;
  }
  if (frame >= columns_ * rows_) {
    Log::Warning("picture \"" + path_ + "\": frame " + std::to_string(frame) + " is past the sheet's " +
                 std::to_string(columns_ * rows_) + " frames; drawing frame " +
                 std::to_string(frame % (columns_ * rows_)));
    frame %= columns_ * rows_;
  }
  frame_ = frame;
}

const PictureRef::Resolved& PictureRef::Resolve(RenderDevice& device) {
  if (device_ == device.serial()) return resolved_;
  device_ = device.serial();
  resolved_ = {};
  if (base_.empty()) return resolved_;
  resolved_.texture = device.LoadTexture(base_);
  if (!resolved_.texture) {
    resolved_.missing = true;
    return resolved_;
  }
  TextureInfo info = device.Info(resolved_.texture);
  if (frame_ >= 0) {
    float fw = 1.0f / static_cast<float>(columns_), fh = 1.0f / static_cast<float>(rows_);
    resolved_.src = {static_cast<float>(frame_ % columns_) * fw, static_cast<float>(frame_ / columns_) * fh, fw, fh};
  }
  resolved_.framePixels = {static_cast<float>(info.width) * resolved_.src.w,
                           static_cast<float>(info.height) * resolved_.src.h};
  return resolved_;
}

// ------------------------------------------------------------------ sprite

SpriteRenderer::SpriteRenderer(std::string_view picture, Vec2 size_ref_px)
    : WorldVisual(Kind::Sprite), drawSize(size_ref_px) {
  picture_.Set(picture);
}

Vec2 SpriteRenderer::worldSize() const {
  if (drawSize.x > 0 && drawSize.y > 0) return drawSize / kPixelsPerUnit;
  return natural_;
}

// ------------------------------------------------------------------ dotted line

std::vector<Vec2> DottedLine::DotPositions() const {
  std::vector<Vec2> out;
  if (points.size() < 2 || spacing <= 0 || maxDots <= 0) return out;
  float next = std::max(phase, 0.0f);  // distance along the line of the next dot
  float walked = 0;
  for (size_t i = 1; i < points.size() && static_cast<int>(out.size()) < maxDots; ++i) {
    const Vec2 a = points[i - 1], b = points[i];
    const float len = Vec2::Distance(a, b);
    while (next <= walked + len && static_cast<int>(out.size()) < maxDots) {
      out.push_back(len > 0 ? Vec2::Lerp(a, b, (next - walked) / len) : a);
      next += spacing;
    }
    walked += len;
  }
  return out;
}

}  // namespace eng
