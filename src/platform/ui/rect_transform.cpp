#include "platform/ui/rect_transform.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"

namespace rb::engine {

Rect RectTransform::rectInCanvas() const {
  if (const Canvas* c = object().getComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
  return rectIn(parentRect());
}

Rect RectTransform::parentRect() const {
  for (const SceneObject* o = object().parent(); o; o = o->parent()) {
    if (const auto* rt = o->getComponent<RectTransform>()) return rt->rectInCanvas();
  }
  if (const Canvas* c = rootCanvasOf(object())) return c->rect();
  return canvasRectOf(world());
}

Rect RectTransform::rectIn(const Rect& parent) const {
  Vec2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
  Vec2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
  Vec2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
  Vec2 anchorPoint{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
  Vec2 pivotAt = anchorPoint + anchoredPosition;
  return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

void RectTransform::stretchFull() { stretch({0, 0}, {1, 1}); }

void RectTransform::stretch(Vec2 aMin, Vec2 aMax, Vec2 offMin, Vec2 offMax) {
  anchorMin = aMin;
  anchorMax = aMax;
  sizeDelta = offMax - offMin;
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

RectTransform& ensureRectTransform(SceneObject& object) {
  if (auto* rt = object.getComponent<RectTransform>()) return *rt;
  return object.addComponent<RectTransform>();
}

} // namespace rb::engine
