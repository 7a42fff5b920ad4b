#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_types.h"

#include <memory>
#include <optional>

namespace rb::engine {

class SceneObject;

// One of `count` equal cells laid out row by row from the top left, across as many columns as the
// parent box has room for (at least one, at most maxColumns), so that a row of buttons on a wide
// screen wraps into a block on a narrow one. The block, and a short last row within it, sit in the
// parent box where `align` says (fractions, 0 the left or bottom edge).
struct GridCell {
  int index = 0;
  int count = 1;
  int maxColumns = 1;
  Vec2 cellSize{100, 100};
  Vec2 spacing{};
  Vec2 align{0.5f, 0.5f};

  int columnsIn(float parentWidth) const;
  int rowsIn(float parentWidth) const;
  Rect rectIn(const Rect& parent) const;
};

// The box of a UI object, laid out inside its parent's box: the nearest ancestor with a
// RectTransform, or the canvas at the top. The anchors are fractions of the parent box; the pivot
// is a fraction of this box. sizeDelta is what the box adds to the span between the anchors, and
// anchoredPosition places the pivot relative to the anchors' point under the pivot. The box of a
// root canvas's own object always is the canvas.
//
// Boxes are laid out without regard to any Transform: each box's rect comes from its RectTransform
// in the parent's untransformed layout space. The object's Transform then moves, turns and scales
// the box and everything under it, about the pivot of its laid-out rect: its map to the canvas is
// parent's map * translate(pivot) * translate(local x, y in canvas units) * rotate(local z turn)
// * scale(local x, y) * translate(-pivot). Objects without a RectTransform in between add nothing,
// and a root canvas's own map is the identity. Identity Transforms leave every box where its
// layout puts it.
class RectTransform : public Component {
public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};
  // When set, the box is this cell of its parent, and the fields above are not used.
  std::optional<GridCell> cell;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }

  // Canvas units, origin at the canvas's bottom left.
  Rect rectInCanvas() const;
  Rect rectIn(const Rect& parent) const;

  // Fills the parent box.
  void stretchFull();
  // Spans the anchors, with the edges moved by the offsets (offsetMax usually negative).
  void stretch(Vec2 aMin, Vec2 aMax, Vec2 offMin = {}, Vec2 offMax = {});
  // A fixed-size box whose pivot is put on the anchor too, so that `position` is the offset of the
  // box's matching corner or edge from the parent's.
  void place(Vec2 anchor, Vec2 position, Vec2 boxSize);

  // The object's own part of its map.
  Affine2 localAffine() const;
  // From this box's layout space to the canvas: the maps of the boxes over it, then its own.
  Affine2 canvasAffine() const;
  // The nearest RectTransform on an ancestor, or null.
  const RectTransform* parentRectTransform() const;

  // Distances of the lower-left and upper-right edges from their anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;

private:
  Rect parentRect() const;
};

// The local position that brings the object to a point given in screen pixels (z as given): for an
// object laid out in a canvas, the one that puts its box's pivot there under the maps over it; for
// anything else, the point taken into its parent's space. Tweens of UI objects that aim at screen
// points go through this, once, when they are made.
Vec3 localPositionForScreenPoint(const SceneObject& object, Vec3 screenPoint);

// The object's RectTransform, added if it has none.
RectTransform& ensureRectTransform(SceneObject& object);

} // namespace rb::engine
