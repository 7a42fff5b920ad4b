/*
 * Derives the canvas scale and size from the screen size, and walks up an object's ancestors to
 * find its outermost canvas and the canvas groups that affect it. Sizes are worked out again on
 * each call, so a changed screen size shows at once. The three group queries share one walk and
 * differ in how they combine what it visits.
 */
#include "platform/ui/canvas.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

float canvasScaleFor(Vec2 screenPx) {
  // A zero-sized window (minimised) would give a zero scale and infinite canvas units.
  float w = std::max(screenPx.x, 1.0f);
  float h = std::max(screenPx.y, 1.0f);
  // Half the sum of the logs is the log of the geometric mean: 2560 by 720 has ratios 2 and 1, so
  // the scale is about 1.41.
  return std::exp(0.5f * std::log(w / kCanvasReferenceSize.x) + 0.5f * std::log(h / kCanvasReferenceSize.y));
}

Vec2 canvasSizeFor(Vec2 screenPx) {
  float s = canvasScaleFor(screenPx);
  // The one-pixel floor must match the one in canvasScaleFor.
  return {std::max(screenPx.x, 1.0f) / s, std::max(screenPx.y, 1.0f) / s};
}

Vec2 screenSizeOf(const World& world) {
  const UiSystem* ui = world.system<UiSystem>();
  return ui ? ui->screenSize : kCanvasReferenceSize;
}

Rect canvasRectOf(const World& world) {
  Vec2 s = canvasSizeFor(screenSizeOf(world));
  return {0, 0, s.x, s.y};
}

float Canvas::scaleFactor() const { return canvasScaleFor(screenSizeOf(world())); }
Vec2 Canvas::size() const { return canvasSizeFor(screenSizeOf(world())); }
Rect Canvas::rect() const { return canvasRectOf(world()); }

bool Canvas::isRootCanvas() const {
  for (const SceneObject* o = object().parent(); o; o = o->parent()) {
    if (o->getComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* rootCanvasOf(const SceneObject& object) {
  Canvas* found = nullptr;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    // A later hit replaces an earlier one, so the outermost canvas remains.
    if (Canvas* c = o->getComponent<Canvas>()) found = c;
  }
  return found;
}

namespace {
// Visits the groups that apply at `object`, nearest first; `visit` returns false to stop.
template <class Visit>
void forApplicableGroups(const SceneObject& object, Visit visit) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (const CanvasGroup* g : o->getComponents<CanvasGroup>()) {
      // The group is visited before its flag is tested, so one that ignores its parents still
      // counts itself.
      if (!visit(*g) || g->ignoreParentGroups) return;
    }
  }
}
} // namespace

float CanvasGroup::alphaAt(const SceneObject& object) {
  float a = 1;
  forApplicableGroups(object, [&](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::interactableAt(const SceneObject& object) {
  bool ok = true;
  forApplicableGroups(object, [&](const CanvasGroup& g) {
    ok = g.interactable;
    // The first group that forbids interaction settles the answer and ends the walk.
    return ok;
  });
  return ok;
}

bool CanvasGroup::blocksRaycastsAt(const SceneObject& object) {
  bool ok = true;
  forApplicableGroups(object, [&](const CanvasGroup& g) {
    ok = g.blocksRaycasts;
    return ok;
  });
  return ok;
}

} // namespace rb::engine
