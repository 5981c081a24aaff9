#include "platform/render_world.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/render_device.h"
#include "platform/render_passes.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"

namespace eng {
namespace {

constexpr float kDefaultOrthoSize = 6.4f;

struct Item {
  int layer = 0;
  int order = 0;
  int seq = 0;  // hierarchy order
  int clip = -1;
  Component* visual = nullptr;
  WorldVisual::Kind kind = WorldVisual::Kind::Sprite;
  bool pose = false;
  SpriteFill* fill = nullptr;  // for sprites
};

// One frame's walk; kept between frames so the vectors keep their capacity.
struct Walk {
  std::vector<Item> items;
  std::vector<Rect> clips;
  Affine2 view;
  int seq = 0;
};

std::optional<Rect> Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return Rect{x0, y0, 0, 0};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect Bounds(const Vec2* p, int n) {
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, p[i].x);
    x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void WalkObject(Walk& w, GameObject* go, int clip) {
  if (!go->activeInHierarchy()) return;
  const int seq = w.seq++;
  const auto& comps = go->components();
  // The clip and fill on this object apply to its own sprites too, wherever they are listed.
  SpriteFill* fill = nullptr;
  SpriteRenderer* sprite = nullptr;
  for (auto& c : comps) {
    auto* v = dynamic_cast<WorldVisual*>(c.get());
    if (!v || !v->enabled()) continue;
    if (v->visualKind() == WorldVisual::Kind::Clip) {
      auto* sc = static_cast<SpriteClip*>(v);
      const Affine2 m = w.view * go->LocalToWorld();
      const Rect& r = sc->rect;
      Vec2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x + r.w, r.y + r.h}),
                     m.Apply({r.x, r.y + r.h})};
      Rect box = Bounds(pts, 4);
      if (clip >= 0) box = *Intersect(w.clips[static_cast<size_t>(clip)], box);
      w.clips.push_back(box);
      clip = static_cast<int>(w.clips.size()) - 1;
    } else if (v->visualKind() == WorldVisual::Kind::Fill && !fill) {
      fill = static_cast<SpriteFill*>(v);
    } else if (v->visualKind() == WorldVisual::Kind::Sprite && !sprite) {
      sprite = static_cast<SpriteRenderer*>(v);
    }
  }
  for (auto& c : comps) {
    Component* comp = c.get();
    if (!comp->enabled()) continue;
    Item it;
    it.seq = seq;
    it.clip = clip;
    it.visual = comp;
    if (auto* v = dynamic_cast<WorldVisual*>(comp)) {
      it.kind = v->visualKind();
      switch (it.kind) {
        case WorldVisual::Kind::Sprite: {
          auto* s = static_cast<SpriteRenderer*>(v);
          it.layer = s->sortingLayerOrder();
          it.order = s->sortingOrder;
          it.fill = s == sprite ? fill : nullptr;
          break;
        }
        case WorldVisual::Kind::Particles: {
          auto* p = static_cast<ParticleEmitter*>(v);
          if (p->particleCount() == 0) continue;
          it.layer = p->sortingLayerOrder();
          it.order = p->sortingOrder;
          break;
        }
        case WorldVisual::Kind::Dots: {
          auto* d = static_cast<DottedLine*>(v);
          it.layer = d->sortingLayerOrder();
          it.order = d->sortingOrder;
          break;
        }
        default: continue;
      }
      w.items.push_back(it);
    } else if (auto* sk = dynamic_cast<SkeletonAnimation*>(comp)) {
      if (sk->pose().picture.empty()) continue;
      it.pose = true;
      it.layer = sprite ? sprite->sortingLayerOrder() : SortingLayers::Order("Default");
      it.order = sprite ? sprite->sortingOrder : 0;
      w.items.push_back(it);
    }
  }
  for (int i = 0; i < go->childCount(); ++i) WalkObject(w, go->GetChild(i), clip);
}

// Pictures named by skeleton poses, which change from frame to frame.
PictureRef& PosePicture(const std::string& path) {
  static std::unordered_map<std::string, PictureRef> cache;
  auto it = cache.find(path);
  if (it == cache.end()) it = cache.emplace(path, PictureRef(path)).first;
  return it->second;
}

Vec2 NaturalSize(const PictureRef::Resolved& r) { return r.framePixels / (kArtScale * kPixelsPerUnit); }

class Drawer {
 public:
  Drawer(RenderDevice& d, const Affine2& view, WorldDrawStats& stats)
      : d_(d),
        view_(view),
        stats_(stats),
        canvas_{0, 0, static_cast<float>(d.width()), static_cast<float>(d.height())} {}

  void SetClip(int clip, const std::vector<Rect>& clips) {
    if (clip == clip_) return;
    clip_ = clip;
    if (clip < 0)
      d_.SetClip(std::nullopt);
    else
      d_.SetClip(clips[static_cast<size_t>(clip)]);
  }
  bool ClipEmpty(int clip, const std::vector<Rect>& clips) const {
    return clip >= 0 && (clips[static_cast<size_t>(clip)].w <= 0 || clips[static_cast<size_t>(clip)].h <= 0);
  }

  // A convex piece of a picture: pts are fractions of the picture (0..1 from its bottom-left),
  // drawn as a fan from the first point. `m` maps picture fractions to world units.
  void Piece(TextureId tex, const Affine2& m, const Rect& src, bool flip_x, bool flip_y, const Vec2* f, int n,
             Color tint) {
    const Affine2 to_canvas = view_ * m;
    Vec2 screen[8];
    Vec2 uv[8];
    for (int i = 0; i < n; ++i) {
      screen[i] = to_canvas.Apply(f[i]);
      const float fx = flip_x ? 1 - f[i].x : f[i].x;
      const float fy = flip_y ? 1 - f[i].y : f[i].y;
      uv[i] = {src.x + fx * src.w, src.y + (1 - fy) * src.h};
    }
    Rect box = Bounds(screen, n);
    if (box.x > canvas_.w || box.y > canvas_.h || box.x + box.w < 0 || box.y + box.h < 0) {
      ++stats_.culled;
      return;
    }
    Quad q;
    q.tint = tint;
    q.hasUV = true;
    if (n == 4) {
      for (int i = 0; i < 4; ++i) {
        q.corners[i] = screen[i];
        q.uv[i] = uv[i];
      }
      d_.DrawQuad(tex, q);
      ++stats_.quads;
      return;
    }
    for (int i = 1; i + 1 < n; ++i) {
      q.corners[0] = screen[0];
      q.uv[0] = uv[0];
      q.corners[1] = screen[i];
      q.uv[1] = uv[i];
      q.corners[2] = q.corners[3] = screen[i + 1];
      q.uv[2] = q.uv[3] = uv[i + 1];
      d_.DrawQuad(tex, q);
      ++stats_.quads;
    }
  }

  // A whole picture of size `size` (world units) with its pivot on the origin of `m`.
  void Picture(TextureId tex, const Affine2& m, Vec2 size, Vec2 pivot, const Rect& src, bool flip_x, bool flip_y,
               Color tint, const SpriteFill* fill = nullptr) {
    if (size.x == 0 || size.y == 0 || tint.a <= 0) return;
    // Picture fractions -> the object's local space.
    const Affine2 frac{size.x, 0, 0, size.y, -pivot.x * size.x, -pivot.y * size.y};
    const Affine2 mf = m * frac;
    // Corners in the order the device wants: top-left, top-right, bottom-right, bottom-left.
    static constexpr Vec2 kWhole[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    if (!fill || fill->amount >= 1) {
      Piece(tex, mf, src, flip_x, flip_y, kWhole, 4, tint);
      return;
    }
    const float a = fill->amount;
    if (a <= 0) return;
    Vec2 pts[8];
    int n = 0;
    switch (fill->method) {
      case FillMethod::Horizontal: {
        const float x0 = fill->origin == FillOrigin::Right ? 1 - a : 0, x1 = x0 + a;
        pts[0] = {x0, 1}, pts[1] = {x1, 1}, pts[2] = {x1, 0}, pts[3] = {x0, 0};
        n = 4;
        break;
      }
      case FillMethod::Vertical: {
        const float y0 = fill->origin == FillOrigin::Top ? 1 - a : 0, y1 = y0 + a;
        pts[0] = {0, y1}, pts[1] = {1, y1}, pts[2] = {1, y0}, pts[3] = {0, y0};
        n = 4;
        break;
      }
      case FillMethod::Radial: {
        n = RadialFan(*fill, pts);
        break;
      }
    }
    Piece(tex, mf, src, flip_x, flip_y, pts, n, tint);
  }

 private:
  // The filled sector of the unit square as a fan: centre, then the rim from the start edge
  // round by amount * 360 degrees (corners included). Returns the point count.
  static int RadialFan(const SpriteFill& fill, Vec2* pts) {
    float start = 90;
    switch (fill.origin) {
      case FillOrigin::Right: start = 0; break;
      case FillOrigin::Top: start = 90; break;
      case FillOrigin::Left: start = 180; break;
      case FillOrigin::Bottom: start = 270; break;
    }
    const float sweep = Clamp01(fill.amount) * 360.0f;
    const float dir = fill.clockwise ? -1.0f : 1.0f;
    auto rim = [](float deg) {
      const float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
      const float t = 0.5f / std::max(std::fabs(c), std::fabs(s));
      return Vec2{0.5f + c * t, 0.5f + s * t};
    };
    int n = 0;
    pts[n++] = {0.5f, 0.5f};
    pts[n++] = rim(start);
    // The square's corners sit at 45 + 90k degrees; every one the sweep passes is a fan point.
    float first = fill.clockwise ? std::fmod(start - 45.0f + 360.0f, 90.0f) : std::fmod(45.0f - start + 360.0f, 90.0f);
    if (first <= 0.0f) first = 90.0f;
    for (float along = first; along < sweep && n < 7; along += 90.0f) pts[n++] = rim(start + dir * along);
    pts[n++] = rim(start + dir * sweep);
    return n;
  }

  RenderDevice& d_;
  Affine2 view_;
  WorldDrawStats& stats_;
  Rect canvas_;
  int clip_ = -2;
};

}  // namespace

Affine2 WorldToCanvas(const Camera* camera, int width, int height) {
  const float ortho = camera ? camera->orthographicSize : kDefaultOrthoSize;
  const Vec2 c = camera ? camera->viewCenter() : Vec2{};
  const float k = height > 0 && ortho > 0 ? static_cast<float>(height) / (2.0f * ortho) : 1.0f;  // px per unit
  return {k, 0, 0, -k, static_cast<float>(width) * 0.5f - c.x * k, static_cast<float>(height) * 0.5f + c.y * k};
}

WorldDrawStats DrawWorld(Engine& e, RenderDevice& device) {
  static Walk w;
  WorldDrawStats stats;
  Camera* cam = e.mainCamera();
  if (cam && (!cam->isActiveAndEnabled())) cam = nullptr;
  device.SetClip(std::nullopt);
  device.FillRect({0, 0, static_cast<float>(device.width()), static_cast<float>(device.height())},
                  cam ? cam->backgroundColor : Color::Hex(0x203040));

  w.items.clear();
  w.clips.clear();
  w.seq = 0;
  w.view = WorldToCanvas(cam, device.width(), device.height());
  for (GameObject* root : e.activeScene().roots()) WalkObject(w, root, -1);
  for (GameObject* root : e.keptScene().roots()) WalkObject(w, root, -1);
  std::stable_sort(w.items.begin(), w.items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.seq != b.seq) return a.seq < b.seq;
    return !a.pose && b.pose;
  });

  Drawer dr(device, w.view, stats);
  for (const Item& it : w.items) {
    if (dr.ClipEmpty(it.clip, w.clips)) continue;
    dr.SetClip(it.clip, w.clips);
    GameObject* go = it.visual->gameObject();
    if (it.pose) {
      const SkeletonPose& pose = static_cast<SkeletonAnimation*>(it.visual)->pose();
      const auto& r = PosePicture(pose.picture).Resolve(device);
      if (!r.texture) {
        ++stats.missing;
        continue;
      }
      const Affine2 m = go->LocalToWorld() * Affine2::TRS(pose.offset, pose.rotation, pose.scale);
      dr.Picture(r.texture, m, NaturalSize(r), {0.5f, 0.5f}, r.src, false, false, Color::White().WithAlpha(pose.alpha));
      continue;
    }
    switch (it.kind) {
      case WorldVisual::Kind::Sprite: {
        auto* s = static_cast<SpriteRenderer*>(it.visual);
        const Affine2 m = go->LocalToWorld();
        if (s->picture().empty()) {
          dr.Picture(0, m, s->worldSize(), s->pivot, {0, 0, 1, 1}, false, false, s->color, it.fill);
          break;
        }
        const auto& r = s->pictureRef().Resolve(device);
        if (!r.texture) {
          ++stats.missing;
          break;
        }
        s->NoteNaturalSize(NaturalSize(r));
        dr.Picture(r.texture, m, s->worldSize(), s->pivot, r.src, s->flipX, s->flipY, s->color, it.fill);
        break;
      }
      case WorldVisual::Kind::Particles: {
        auto* p = static_cast<ParticleEmitter*>(it.visual);
        const ParticleEffect& fx = p->effect();
        TextureId tex = 0;
        Rect src{0, 0, 1, 1};
        float aspect = 1;
        if (!fx.texture.empty()) {
          const auto& r = p->pictureRef().Resolve(device);
          if (!r.texture) {
            ++stats.missing;
            break;
          }
          tex = r.texture;
          src = r.src;
          if (r.framePixels.x > 0) aspect = r.framePixels.y / r.framePixels.x;
        }
        for (const Particle& q : p->particles()) {
          const float t = q.lifetime > 0 ? Clamp01(q.age / q.lifetime) : 1;
          const float size = Lerp(fx.sizeStart, fx.sizeEnd, t);
          const Affine2 m{1, 0, 0, 1, q.position.x, q.position.y};
          dr.Picture(tex, m, {size, size * aspect}, {0.5f, 0.5f}, src, false, false,
                     Color::Lerp(fx.colorStart, fx.colorEnd, t));
        }
        break;
      }
      case WorldVisual::Kind::Dots: {
        auto* d = static_cast<DottedLine*>(it.visual);
        const std::vector<Vec2> dots = d->DotPositions();
        if (dots.empty()) break;
        TextureId tex = 0;
        Rect src{0, 0, 1, 1};
        Vec2 size = d->dotSize / kPixelsPerUnit;
        if (!d->dotPicture().empty()) {
          const auto& r = d->pictureRef().Resolve(device);
          if (!r.texture) {
            ++stats.missing;
            break;
          }
          tex = r.texture;
          src = r.src;
          if (size.x <= 0 || size.y <= 0) size = NaturalSize(r);
        }
        for (size_t i = 0; i < dots.size(); ++i) {
          const float t = dots.size() > 1 ? static_cast<float>(i) / static_cast<float>(dots.size() - 1) : 0.0f;
          Color c = d->color;
          c.a *= Lerp(1.0f, d->endAlpha, t);
          dr.Picture(tex, Affine2{1, 0, 0, 1, dots[i].x, dots[i].y}, size, {0.5f, 0.5f}, src, false, false, c);
        }
        break;
      }
      default: break;
    }
  }
  device.SetClip(std::nullopt);
  return stats;
}

void RegisterWorldPass() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddRenderPass(0, [](Engine& e, RenderDevice& d) { DrawWorld(e, d); });
}

}  // namespace eng
