#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace eng {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (GameObject* ch : gameObject()->children()) {
    if (!ch->activeSelf() || ch->destroyPending() || ch->GetComponent<LayoutIgnore>()) continue;
    if (auto* rt = ch->GetComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

void LayoutGroup::Apply() {
  auto* self = gameObject()->GetComponent<RectTransform>();
  if (!self) return;
  std::vector<RectTransform*> kids = LayoutChildren();
  // Self-sizing labels first, so the group places them at their new size this frame.
  for (RectTransform* k : kids)
    if (auto* l = k->gameObject()->GetComponent<Label>(); l && l->fitToContent) k->SetSize(l->PreferredSize());
  if (fitWidth || fitHeight) {
    Vec2 pref = PreferredSize(kids);
    Vec2 cur = self->size();
    self->SetSize({fitWidth ? pref.x : cur.x, fitHeight ? pref.y : cur.y});
  }
  Place(kids, self->rect());
}

void LayoutGroup::PutTopLeft(RectTransform* c, Rect own, Vec2 at, Vec2 size) {
  c->anchorMin = c->anchorMax = {0, 1};
  c->sizeDelta = size;
  (void)own;
  c->SetAnchoredPosition({at.x + c->pivot.x * size.x, -(at.y + (1 - c->pivot.y) * size.y)});
}

Vec2 LayoutGroup::AlignmentOffset(Rect own, Vec2 content) const {
  int a = static_cast<int>(childAlignment);
  float kx = (a % 3) * 0.5f, ky = (a / 3) * 0.5f;
  float free_w = own.w - padding.left - padding.right - content.x;
  float free_h = own.h - padding.top - padding.bottom - content.y;
  return {std::max(0.0f, free_w) * kx, std::max(0.0f, free_h) * ky};
}

Vec2 LinearLayoutGroup::PreferredSize(const std::vector<RectTransform*>& kids) const {
  float main = 0, cross = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 s = kids[i]->size();
    main += horizontal_ ? s.x : s.y;
    cross = std::max(cross, horizontal_ ? s.y : s.x);
    if (i + 1 < kids.size()) main += spacing;
  }
  if (horizontal_) return {main + padding.left + padding.right, cross + padding.top + padding.bottom};
  return {cross + padding.left + padding.right, main + padding.top + padding.bottom};
}

void LinearLayoutGroup::Place(const std::vector<RectTransform*>& kids, Rect own) {
  float inner_w = own.w - padding.left - padding.right, inner_h = own.h - padding.top - padding.bottom;
  std::vector<Vec2> sizes;
  for (RectTransform* k : kids) {
    Vec2 s = k->size();
    if (controlChildWidth) s.x = horizontal_ ? s.x : inner_w;
    if (controlChildHeight) s.y = horizontal_ ? inner_h : s.y;
    sizes.push_back(s);
  }
  Vec2 content = PreferredSize(kids);
  content = {content.x - padding.left - padding.right, content.y - padding.top - padding.bottom};
  if (controlChildWidth && !horizontal_) content.x = inner_w;
  if (controlChildHeight && horizontal_) content.y = inner_h;
  Vec2 off = AlignmentOffset(own, content);
  int a = static_cast<int>(childAlignment);
  float kx = (a % 3) * 0.5f, ky = (a / 3) * 0.5f;
  float cursor = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 s = sizes[i];
    Vec2 at;
    if (horizontal_)
      at = {padding.left + off.x + cursor, padding.top + (inner_h - s.y) * ky};
    else
      at = {padding.left + (inner_w - s.x) * kx, padding.top + off.y + cursor};
    PutTopLeft(kids[i], own, at, s);
    cursor += (horizontal_ ? s.x : s.y) + spacing;
  }
}

int GridLayoutGroup::Columns(float width, int count) const {
  if (fixedColumns > 0) return fixedColumns;
  float inner = width - padding.left - padding.right;
  int cols = static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x) + 1e-4f));
  return std::max(1, std::min(cols, std::max(1, count)));
}

Vec2 GridLayoutGroup::PreferredSize(const std::vector<RectTransform*>& kids) const {
  int n = static_cast<int>(kids.size());
  auto* self = gameObject()->GetComponent<RectTransform>();
  int cols = fitWidth && fixedColumns <= 0 ? std::max(1, n) : Columns(self ? self->size().x : 0, n);
  int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  int used_cols = std::min(cols, n);
  float w = used_cols * cellSize.x + std::max(0, used_cols - 1) * spacing.x + padding.left + padding.right;
  float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y + padding.top + padding.bottom;
  return {w, h};
}

void GridLayoutGroup::Place(const std::vector<RectTransform*>& kids, Rect own) {
  int n = static_cast<int>(kids.size());
  int cols = Columns(own.w, n);
  int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  int used_cols = std::min(cols, n);
  Vec2 content{used_cols * cellSize.x + std::max(0, used_cols - 1) * spacing.x,
               rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
  Vec2 off = AlignmentOffset(own, content);
  for (int i = 0; i < n; ++i) {
    int c = i % cols, r = i / cols;
    Vec2 at{padding.left + off.x + c * (cellSize.x + spacing.x), padding.top + off.y + r * (cellSize.y + spacing.y)};
    PutTopLeft(kids[static_cast<size_t>(i)], own, at, cellSize);
  }
}

}  // namespace eng
