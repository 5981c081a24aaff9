#pragma once
// Layout groups place their active children (those with a RectTransform and not ignoring
// layout) in a row, a column or a grid, each time the canvas is laid out. Children are anchored
// at the group's top-left; a group may also size itself to its content (a scroll view's list).
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/text.h"

namespace eng {

class RectTransform;

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Put on a child to leave it where it is.
class LayoutIgnore : public Component {};

class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAlign childAlignment = TextAlign::UpperLeft;
  bool fitWidth = false, fitHeight = false;  // size the group to its content

  // Places the children; called by the layout pass before the children are laid out.
  void Apply();
  // The content's size (children plus padding).
  virtual Vec2 PreferredSize(const std::vector<RectTransform*>& kids) const = 0;

 protected:
  virtual void Place(const std::vector<RectTransform*>& kids, Rect own) = 0;
  std::vector<RectTransform*> LayoutChildren() const;
  // Puts child's rect with its top-left at (x, y) from the group's top-left (y down).
  static void PutTopLeft(RectTransform* child, Rect own, Vec2 at, Vec2 size);
  Vec2 AlignmentOffset(Rect own, Vec2 content) const;
};

// A row (Horizontal) or column (Vertical) of children with spacing between them.
class LinearLayoutGroup : public LayoutGroup {
 public:
  explicit LinearLayoutGroup(bool horizontal = false) : horizontal_(horizontal) {}
  float spacing = 0;
  bool controlChildWidth = false, controlChildHeight = false;  // stretch across the group
  bool horizontal() const { return horizontal_; }

  Vec2 PreferredSize(const std::vector<RectTransform*>& kids) const override;

 protected:
  void Place(const std::vector<RectTransform*>& kids, Rect own) override;

 private:
  bool horizontal_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(true) {}
};
class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(false) {}
};

// Cells of cellSize left to right, then top to bottom; columns as fit the width unless fixed.
class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{};
  int fixedColumns = 0;  // 0: as many as fit

  int Columns(float width, int count) const;
  Vec2 PreferredSize(const std::vector<RectTransform*>& kids) const override;

 protected:
  void Place(const std::vector<RectTransform*>& kids, Rect own) override;
};

}  // namespace eng
