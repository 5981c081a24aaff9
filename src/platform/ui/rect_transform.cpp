#include "platform/ui/rect_transform.h"

#include "platform/ui/canvas.h"

namespace eng {
namespace {

bool IsRootCanvasObject(const GameObject* go) {
  auto* c = go->GetComponent<Canvas>();
  if (!c) return false;
  for (const GameObject* p = go->parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

}  // namespace

Vec2 RectTransform::AnchorReference(const Rect& pr) const {
  return {pr.x + pr.w * Lerp(anchorMin.x, anchorMax.x, pivot.x), pr.y + pr.h * Lerp(anchorMin.y, anchorMax.y, pivot.y)};
}

Vec2 RectTransform::SizeIn(const Rect& pr) const {
  return {(anchorMax.x - anchorMin.x) * pr.w + sizeDelta.x, (anchorMax.y - anchorMin.y) * pr.h + sizeDelta.y};
}

Vec2 RectTransform::PivotInParent(const Rect& pr) const {
  Vec2 ref = AnchorReference(pr);
  GameObject* go = gameObject();
  Vec3 lp = go->localPosition();
  // Someone moved the object by its transform since we last placed it: that move is the
  // new anchored position.
  if (!(lp.x == written_.x && lp.y == written_.y)) anchored_ = lp.xy() - ref;
  Vec2 p = ref + anchored_;
  if (!(p.x == lp.x && p.y == lp.y)) go->SetLocalPosition({p.x, p.y, lp.z});
  written_ = p;
  return p;
}

Rect RectTransform::ParentRect() const {
  GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  return p ? UiLocalRect(p) : Rect{};
}

Vec2 RectTransform::anchoredPosition() const {
  PivotInParent(ParentRect());
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 a) {
  anchored_ = a;
  Vec2 p = AnchorReference(ParentRect()) + a;
  Vec3 lp = gameObject()->localPosition();
  if (!(p.x == lp.x && p.y == lp.y)) gameObject()->SetLocalPosition({p.x, p.y, lp.z});
  written_ = p;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {-(left + right), -(bottom + top)};
  SetAnchoredPosition({left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y});
}

void RectTransform::SetSize(Vec2 s) {
  Rect pr = ParentRect();
  sizeDelta = {s.x - (anchorMax.x - anchorMin.x) * pr.w, s.y - (anchorMax.y - anchorMin.y) * pr.h};
}

Vec2 RectTransform::size() const { return SizeIn(ParentRect()); }

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Affine2 RectTransform::LocalToCanvas() const { return UiLocalToCanvas(gameObject()); }

void RectTransform::GetCanvasCorners(Vec2 out[4]) const {
  Affine2 m = LocalToCanvas();
  Rect r = rect();
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.y + r.h});
  out[2] = m.Apply({r.x + r.w, r.y + r.h});
  out[3] = m.Apply({r.x + r.w, r.y});
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const GameObject* o = gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

Rect UiLocalRect(const GameObject* go) {
  if (!go) return {};
  if (IsRootCanvasObject(go)) {
    Vec2 s = go->GetComponent<Canvas>()->mapping().size;
    return {-s.x / 2, -s.y / 2, s.x, s.y};
  }
  if (auto* rt = go->GetComponent<RectTransform>()) return rt->rect();
  // A plain object inside the UI passes its parent's area through (a grouping node).
  if (go->parent()) {
    Rect pr = UiLocalRect(go->parent());
    Vec3 lp = go->localPosition();
    return {pr.x - lp.x, pr.y - lp.y, pr.w, pr.h};
  }
  return {};
}

Affine2 UiLocalToCanvas(const GameObject* go) {
  if (!go) return {};
  if (IsRootCanvasObject(go)) {
    Vec2 s = go->GetComponent<Canvas>()->mapping().size;
    return Affine2::TRS(s / 2, 0, {1, 1});
  }
  GameObject* parent = go->parent();
  Affine2 pm = parent ? UiLocalToCanvas(parent) : Affine2{};
  Vec2 pos = go->localPosition().xy();
  if (auto* rt = go->GetComponent<RectTransform>(); rt && parent) pos = rt->PivotInParent(UiLocalRect(parent));
  Vec3 s = go->localScale();
  return pm * Affine2::TRS(pos, go->localRotation(), {s.x, s.y});
}

GameObject* CreateUiObject(std::string name, GameObject* parent, Vec2 size) {
  GameObject* go = GameObject::Create(std::move(name), parent);
  go->AddComponent<RectTransform>()->sizeDelta = size;
  return go;
}

}  // namespace eng
