#pragma once
// The rectangle of a UI object, placed inside its parent's rectangle by anchors and a pivot.
//
// Anchors are fractions of the parent's rectangle (0,0 bottom-left .. 1,1 top-right). The
// object's size is the anchored span of the parent plus sizeDelta; its pivot sits at the
// anchor point chosen by the pivot plus anchoredPosition. Rotation and scale come from the
// object's own transform, applied about the pivot. The object's localPosition is kept equal to
// the pivot's offset from the parent's pivot, so moving the object by localPosition (a tween,
// game code) moves anchoredPosition with it.
#include "platform/math.h"
#include "platform/object.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  // Both anchors at once (a point when min == max).
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  void SetAnchor(Vec2 a) { anchorMin = anchorMax = a; }
  // Stretch over the whole parent with these insets (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Sets the size along the axes without changing the anchors.
  void SetSize(Vec2 size);

  // The rectangle in the object's own space: the pivot is (0, 0).
  Rect rect() const;
  Vec2 size() const;
  // Canvas space of the canvas this object belongs to, and back.
  Affine2 LocalToCanvas() const;
  Vec2 LocalToCanvasPoint(Vec2 local) const { return LocalToCanvas().Apply(local); }
  Vec2 CanvasToLocalPoint(Vec2 canvas_pt) const { return LocalToCanvas().Inverse().Apply(canvas_pt); }
  // Corners in canvas space: bottom-left, top-left, top-right, bottom-right.
  void GetCanvasCorners(Vec2 out[4]) const;
  Canvas* canvas() const;

  // The pivot's position in the parent's space (parent pivot at 0,0), for a parent rectangle of
  // parent_rect; brings anchoredPosition up to date with a moved localPosition.
  Vec2 PivotInParent(const Rect& parent_rect) const;
  Vec2 SizeIn(const Rect& parent_rect) const;
  // The rectangle of whatever this object is placed in (the parent's rect, the canvas's area).
  Rect ParentRect() const;

 private:
  Vec2 AnchorReference(const Rect& parent_rect) const;
  mutable Vec2 anchored_{};
  // The localPosition we last wrote; a new object sits at (0, 0) with anchoredPosition (0, 0).
  mutable Vec2 written_{};
};

// The local rect of any UI object: its RectTransform's, the canvas area for a canvas object,
// or an empty rect at the pivot for a plain object.
Rect UiLocalRect(const GameObject* go);
// Transform from obj's local space to its canvas's space.
Affine2 UiLocalToCanvas(const GameObject* go);

// A new UI object under parent with a RectTransform of the given size.
GameObject* CreateUiObject(std::string name, GameObject* parent, Vec2 size = {100, 100});

}  // namespace eng
