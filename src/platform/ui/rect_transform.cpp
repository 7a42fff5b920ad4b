/*
 * Computes UI boxes in two separate layers. The layout layer climbs to the canvas and places each
 * box in its parent's, by grid cell or by anchors, pivot and size. The Transform layer builds a
 * map about each laid-out pivot and chains these maps from the outermost box inwards.
 * localPositionForScreenPoint goes the other way, from screen pixels to a local position. Results
 * are not stored, so each query walks the chain again.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace rb::engine {

int GridCell::columnsIn(float parentWidth) const {
  // The counts must be positive because std::clamp below needs an upper bound of at least 1.
  assert(count > 0 && maxColumns > 0 && cellSize.x > 0);
  // A row of n cells has n - 1 gaps, so one gap is added to the width before dividing: 320 wide
  // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addend keeps an exact fit from
  // being rounded down to 2.
  const int fit = static_cast<int>(std::floor((parentWidth + spacing.x) / (cellSize.x + spacing.x) + 1e-4f));
  return std::clamp(fit, 1, std::min(count, maxColumns));
}

int GridCell::rowsIn(float parentWidth) const {
  const int columns = columnsIn(parentWidth);
  // Division rounding up: 7 cells in 3 columns give 9 / 3 = 3 rows.
  return (count + columns - 1) / columns;
}

Rect GridCell::rectIn(const Rect& parent) const {
  assert(index >= 0 && index < count);
  const int columns = columnsIn(parent.width);
  const int rows = rowsIn(parent.width);
  const int row = index / columns;
  const int column = index % columns;
  // The last row holds what is left: 7 cells in 3 columns leave 7 - 2 * 3 = 1.
  const int inRow = row == rows - 1 ? count - row * columns : columns;
  const auto span = [](int n, float cell, float gap) {
    return static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap;
  };
  const float blockWidth = span(columns, cellSize.x, spacing.x);
  const float blockHeight = span(rows, cellSize.y, spacing.y);
  const float blockLeft = parent.x + (parent.width - blockWidth) * align.x;
  // y grows upwards, so the block's top is its bottom edge plus its height, and rows are counted
  // down from there.
  const float blockTop = parent.y + (parent.height - blockHeight) * align.y + blockHeight;
  // A short row shares out its leftover width by align.x: one cell of 100 in a block of 320 starts
  // 110 in when centred.
  const float rowLeft = blockLeft + (blockWidth - span(inRow, cellSize.x, spacing.x)) * align.x;
  return {rowLeft + static_cast<float>(column) * (cellSize.x + spacing.x),
          blockTop - static_cast<float>(row) * (cellSize.y + spacing.y) - cellSize.y, cellSize.x, cellSize.y};
}

Rect RectTransform::rectInCanvas() const {
  if (const Canvas* c = object().getComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
  return rectIn(parentRect());
}

const RectTransform* RectTransform::parentRectTransform() const {
  for (const SceneObject* o = object().parent(); o; o = o->parent()) {
    if (const auto* rt = o->getComponent<RectTransform>()) return rt;
  }
  return nullptr;
}

Rect RectTransform::parentRect() const {
  // The order matters: the nearest box wins, then the outermost canvas, and a box outside any
  // canvas uses the world's canvas area.
  if (const RectTransform* rt = parentRectTransform()) return rt->rectInCanvas();
  if (const Canvas* c = rootCanvasOf(object())) return c->rect();
  return canvasRectOf(world());
}

Rect RectTransform::rectIn(const Rect& parent) const {
  if (cell) return cell->rectIn(parent);
  Vec2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
  Vec2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
  // Between anchors 0 and 1 of a parent 1280 wide, a sizeDelta of -20 gives a width of 1260; with
  // a centred pivot and no offset, the box starts at 10.
  Vec2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
  Vec2 anchorPoint{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
  Vec2 pivotAt = anchorPoint + anchoredPosition;
  return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

Affine2 RectTransform::localAffine() const {
  if (const Canvas* c = object().getComponent<Canvas>(); c && c->isRootCanvas()) return {};
  const Transform& t = transform();
  const Vec3 p = t.localPosition(), s = t.localScale();
  const Quat q = t.localRotation();
  const bool turned = !(q == Quat::identity());
  // An untouched Transform gives exactly the identity and spares the layout walk below.
  if (p.x == 0 && p.y == 0 && s.x == 1 && s.y == 1 && !turned) return {};
  // The turn about z is read off the turned x axis, which holds for any turn kept in the plane.
  float degrees = 0;
  if (turned) {
    const Vec3 x = q * Vec3::right();
    degrees = std::atan2(x.y, x.x) * kRadToDeg;
  }
  const Rect r = rectInCanvas();
  const Vec2 pivotAt{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
  // The factors apply from right to left: the pivot goes to the origin, the box is scaled and
  // turned there, then moved back with the local offset added. The pivot itself is thus moved by
  // the local position alone.
  return Affine2::translation(pivotAt + Vec2{p.x, p.y}) * Affine2::rotation(degrees) * Affine2::scaling({s.x, s.y}) *
         Affine2::translation(pivotAt * -1.0f);
}

Affine2 RectTransform::canvasAffine() const {
  const RectTransform* parent = parentRectTransform();
  const Affine2 own = localAffine();
  // The parent's map stands on the left because the box's own map applies first.
  return parent ? parent->canvasAffine() * own : own;
}

void RectTransform::stretchFull() { stretch({0, 0}, {1, 1}); }

void RectTransform::stretch(Vec2 aMin, Vec2 aMax, Vec2 offMin, Vec2 offMax) {
  anchorMin = aMin;
  anchorMax = aMax;
  sizeDelta = offMax - offMin;
  // This depends on the current pivot, so set the pivot before stretching. Offsets of 10 and -20
  // with a pivot of 0.5 give a sizeDelta of -30 and a position of -5, which rectIn turns back into
  // edges 10 and -20 from the anchors.
  anchoredPosition = {offMin.x + sizeDelta.x * pivot.x, offMin.y + sizeDelta.y * pivot.y};
}

void RectTransform::place(Vec2 anchor, Vec2 position, Vec2 boxSize) {
  anchorMin = anchor;
  anchorMax = anchor;
  pivot = anchor;
  anchoredPosition = position;
  sizeDelta = boxSize;
}

Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

Vec3 localPositionForScreenPoint(const SceneObject& object, Vec3 screenPoint) {
  const auto* rt = object.getComponent<RectTransform>();
  const SceneObject* parent = object.parent();
  if (!rt || !rootCanvasOf(object))
    return parent ? parent->transform().inverseTransformPoint(screenPoint) : screenPoint;
  const float perUnit = canvasScaleFor(screenSizeOf(object.world()));
  Vec2 p{screenPoint.x / perUnit, screenPoint.y / perUnit};
  // The point is taken back through the maps over the object, but not its own, since its own
  // position is what is being solved for.
  if (const RectTransform* over = rt->parentRectTransform()) {
    // A parent scaled to nothing leaves every point where it is: any position will do.
    if (auto inverse = over->canvasAffine().inverse()) p = inverse->apply(p);
  }
  const Rect r = rt->rectInCanvas();
  const Vec2 pivotAt{r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y};
  // localAffine adds the local position to the laid-out pivot, so that pivot is subtracted here.
  return {p.x - pivotAt.x, p.y - pivotAt.y, screenPoint.z};
}

RectTransform& ensureRectTransform(SceneObject& object) {
  if (auto* rt = object.getComponent<RectTransform>()) return *rt;
  return object.addComponent<RectTransform>();
}

} // namespace rb::engine
