#include "platform/ui/ui_system.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/render_device.h"
#include "platform/render_passes.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

namespace eng {
namespace {

RenderDevice* g_device = nullptr;
Vec2 g_device_size{};

std::optional<Rect> Intersect(std::optional<Rect> a, Rect b) {
  if (!a) return b;
  float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  float x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Which of the kinds the walk looks for a component is, found once per concrete type: the walk
// meets every component of every UI object whenever the pointer is busy, and a dynamic_cast
// that misses costs a walk of the class tree with a string compare at each step.
enum Kind : unsigned {
  kRectTransform = 1,
  kLabel = 2,
  kLayoutGroup = 4,
  kCanvasGroup = 8,
  kGraphic = 16,
  kMask = 32,
  kRectMask = 64
};

unsigned KindsOf(Component* c) {
  // Keyed by the type's own record; a type seen through two records just has two entries.
  static std::unordered_map<const std::type_info*, unsigned> kinds;
  const std::type_info* t = &typeid(*c);
  auto it = kinds.find(t);
  if (it != kinds.end()) return it->second;
  unsigned k = 0;
  if (dynamic_cast<RectTransform*>(c)) k |= kRectTransform;
  if (dynamic_cast<Label*>(c)) k |= kLabel;
  if (dynamic_cast<LayoutGroup*>(c)) k |= kLayoutGroup;
  if (dynamic_cast<CanvasGroup*>(c)) k |= kCanvasGroup;
  if (dynamic_cast<Graphic*>(c)) k |= kGraphic;
  if (dynamic_cast<Mask*>(c)) k |= kMask;
  if (dynamic_cast<RectMask*>(c)) k |= kRectMask;
  kinds.emplace(t, k);
  return k;
}

// The first component of the kind, as GetComponent would find it.
template <class T>
T* First(GameObject* go, unsigned kind) {
  for (auto& c : go->components())
    if (KindsOf(c.get()) & kind) return static_cast<T*>(c.get());
  return nullptr;
}

struct Walk {
  Canvas* canvas;
  CanvasMapping mapping;
  std::vector<UiNode>* out;

  void Visit(GameObject* go, const Affine2& parent_m, const Rect& parent_rect, float alpha, bool blocks,
             bool interactable, std::optional<Rect> clip, bool is_root) {
    if (!go->activeSelf() || go->destroyPending()) return;
    auto* rt = First<RectTransform>(go, kRectTransform);
    if (!is_root && rt) {
      if (auto* l = First<Label>(go, kLabel); l && l->isActiveAndEnabled() && l->fitToContent)
        rt->SetSize(l->PreferredSize());
    }
    if (auto* lg = First<LayoutGroup>(go, kLayoutGroup); lg && lg->isActiveAndEnabled()) lg->Apply();

    Affine2 m;
    Rect rect;
    if (is_root) {
      m = Affine2::TRS(mapping.size / 2, 0, {1, 1});
      rect = {-mapping.size.x / 2, -mapping.size.y / 2, mapping.size.x, mapping.size.y};
    } else {
      Vec2 pos = rt ? rt->PivotInParent(parent_rect) : go->localPosition().xy();
      Vec3 s = go->localScale();
      m = parent_m * Affine2::TRS(pos, go->localRotation(), {s.x, s.y});
      if (rt)
        rect = rt->rect();
      else
        rect = {parent_rect.x - pos.x, parent_rect.y - pos.y, parent_rect.w, parent_rect.h};
    }
    for (auto& c : go->components()) {
      if (CanvasGroup::liveCount() == 0) break;
      if (!(KindsOf(c.get()) & kCanvasGroup)) continue;
      auto* g = static_cast<CanvasGroup*>(c.get());
      if (!g->enabled()) continue;
      if (g->ignoreParentGroups) {
        alpha = 1;
        blocks = true;
        interactable = true;
      }
      alpha *= g->alpha;
      blocks = blocks && g->blocksRaycasts;
      interactable = interactable && g->interactable;
    }
    UiNode n;
    n.go = go;
    n.canvas = canvas;
    n.mapping = mapping;
    n.toCanvas = m;
    n.rect = rect;
    n.alpha = alpha;
    n.interactable = interactable;
    n.clip = clip;
    for (auto& c : go->components())
      if (KindsOf(c.get()) & kGraphic)
        if (auto* g = static_cast<Graphic*>(c.get()); g->enabled()) {
          n.graphic = g;
          break;
        }
    n.raycast = blocks && n.graphic && n.graphic->raycastTarget;
    auto* mask = First<Mask>(go, kMask);
    if (mask && mask->enabled() && !mask->showMaskGraphic) n.drawGraphic = false;
    out->push_back(n);

    std::optional<Rect> child_clip = clip;
    auto* rect_mask = First<RectMask>(go, kRectMask);
    if ((mask && mask->enabled()) || (rect_mask && rect_mask->enabled())) {
      Vec2 c0 = mapping.ToScreen(m.Apply({rect.x, rect.y})), c1 = mapping.ToScreen(m.Apply({rect.x + rect.w, rect.y}));
      Vec2 c2 = mapping.ToScreen(m.Apply({rect.x + rect.w, rect.y + rect.h})),
           c3 = mapping.ToScreen(m.Apply({rect.x, rect.y + rect.h}));
      float x0 = std::min({c0.x, c1.x, c2.x, c3.x}), x1 = std::max({c0.x, c1.x, c2.x, c3.x});
      float y0 = std::min({c0.y, c1.y, c2.y, c3.y}), y1 = std::max({c0.y, c1.y, c2.y, c3.y});
      child_clip = Intersect(clip, Rect{x0, y0, x1 - x0, y1 - y0});
    }
    // Children may be added or removed by handlers later; the list is taken now.
    for (GameObject* ch : go->children()) Visit(ch, m, rect, alpha, blocks, interactable, child_clip, false);
  }
};

}  // namespace

bool UiNode::Contains(Vec2 sp) const {
  if (clip && !clip->Contains(sp)) return false;
  Vec2 local = toCanvas.Inverse().Apply(mapping.ToCanvas(sp));
  return rect.Contains(local);
}

RenderDevice* UiCurrentDevice() { return g_device; }
void UiForgetDevice(RenderDevice* d) {
  if (g_device == d) g_device = nullptr;
}

Vec2 UiSystem::OutputSize() {
  if (g_device) return g_device_size;
  if (Engine::Exists())
    return {static_cast<float>(Engine::Get().screenWidth()), static_cast<float>(Engine::Get().screenHeight())};
  return {720, 1280};
}

void UiSystem::Collect(Vec2 output, std::vector<UiNode>& out, float output_scale) {
  out.clear();
  for (Canvas* c : Canvas::Roots()) {
    CanvasMapping m = c->MappingFor(output);
    c->SetMapping(m);
    if (output_scale > 0) c->SetRasterScale(m.scale * output_scale);
    Walk w{c, m, &out};
    w.Visit(c->gameObject(), {}, {}, 1, true, true, std::nullopt, true);
  }
}

void UiSystem::Draw(RenderDevice& device) {
  g_device = &device;
  g_device_size = {static_cast<float>(device.width()), static_cast<float>(device.height())};
  static std::vector<UiNode> nodes;
  float out_scale = 1;
  if (device.width() > 0 && device.height() > 0)
    out_scale = std::min(static_cast<float>(device.outputWidth()) / static_cast<float>(device.width()),
                         static_cast<float>(device.outputHeight()) / static_cast<float>(device.height()));
  Collect(g_device_size, nodes, out_scale > 0 ? out_scale : 1);
  std::optional<Rect> current;
  bool first = true;
  for (const UiNode& n : nodes) {
    if (!n.graphic || !n.drawGraphic || n.alpha <= 0) continue;
    if (!n.graphic->isActiveAndEnabled()) continue;
    if (first || n.clip != current) {
      device.SetClip(n.clip);
      current = n.clip;
      first = false;
    }
    if (n.clip && (n.clip->w <= 0 || n.clip->h <= 0)) continue;
    UiDrawContext ctx;
    ctx.device = &device;
    ctx.mapping = n.mapping;
    ctx.toCanvas = n.toCanvas;
    ctx.rect = n.rect;
    ctx.alpha = n.alpha;
    ctx.clip = n.clip;
    ctx.rasterScale = n.canvas->rasterScale();
    n.graphic->Draw(ctx);
  }
  if (current) device.SetClip(std::nullopt);
}

void UiSystem::EnsureInstalled(Engine& e) {
  static bool pass_added = false;
  if (!pass_added) {
    pass_added = true;
    AddRenderPass(100, [](Engine&, RenderDevice& d) { UiSystem::Draw(d); });
  }
  e.SetInputHook([&e] { EventSystem::Process(e); });
}

bool UiInteractable(const GameObject* obj) {
  if (CanvasGroup::liveCount() == 0) return true;
  for (const GameObject* o = obj; o; o = o->parent()) {
    for (auto& c : o->components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c.get());
      if (!g || !g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace eng
