#include "platform/ui/ui_system.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

#include <algorithm>

namespace rb::engine {

void UiSystem::onInput(World& world) {
  world_ = &world;
  for (const PointerEvent& e : world.input().pointerEvents()) {
    switch (e.kind) {
    case PointerEvent::Kind::Press: press(world, e.position); break;
    case PointerEvent::Kind::Release: release(world, e.position); break;
    case PointerEvent::Kind::Cancel: pressed_ = nullptr; break;
    }
  }
  Vec2 pointer = world.input().pointerPosition();
  bool moved = !(pointer == lastPointer_);
  lastPointer_ = pointer;
  if (Selectable* s = pressed_.get(); moved && s && s->isInteractable()) s->onPointerDrag(screenToCanvas(pointer));
}

void UiSystem::press(World& world, Vec2 screenPx) {
  pressed_ = nullptr;
  Graphic* target = hitTest(world, screenPx);
  if (!target) return;
  Selectable* s = target->object().getComponentInParent<Selectable>();
  if (!s || !s->isInteractable()) return;
  pressed_ = s;
  s->onPointerDown(screenToCanvas(screenPx));
}

void UiSystem::release(World& world, Vec2 screenPx) {
  Selectable* s = pressed_.get();
  pressed_ = nullptr;
  if (!s || !s->isInteractable()) return;
  Graphic* target = hitTest(world, screenPx);
  if (!target || target->object().getComponentInParent<Selectable>() != s) return;
  s->onPointerClick();
}

float UiSystem::scaleFactor() const { return canvasScaleFor(screenSize); }

Vec2 UiSystem::screenToCanvas(Vec2 screenPx) const { return screenPx * (1.0f / scaleFactor()); }

Rect UiSystem::screenRectOf(const RectTransform& rect) const { return rect.rectInCanvas().scaled(scaleFactor()); }

Graphic* UiSystem::hitTest(const World& world, Vec2 screenPx) const {
  Graphic* best = nullptr;
  int bestOrder = 0;
  world.visitActive([&](SceneObject& o) {
    for (Graphic* g : o.getComponents<Graphic>()) {
      if (!g->raycastTarget) continue;
      const RectTransform* rt = g->rectTransform();
      const Canvas* canvas = rootCanvasOf(o);
      if (!rt || !canvas) continue;
      // Visited in scene order, so among equal sort orders the later one is on top.
      if (best && canvas->sortOrder < bestOrder) continue;
      if (!screenRectOf(*rt).contains(screenPx) || !CanvasGroup::blocksRaycastsAt(o)) continue;
      best = g;
      bestOrder = canvas->sortOrder;
    }
    return true;
  });
  return best;
}

const Graphic* UiSystem::topmostAt(Vec2 screenPx) const { return world_ ? hitTest(*world_, screenPx) : nullptr; }

Selectable* UiSystem::selectableAt(Vec2 screenPx) const {
  const Graphic* g = topmostAt(screenPx);
  return g ? g->object().getComponentInParent<Selectable>() : nullptr;
}

std::vector<Button*> UiSystem::buttonsTopmostFirst(const World& world) const {
  struct Entry {
    Button* button;
    int sortOrder;
  };
  std::vector<Entry> found;
  world.visitActive([&](SceneObject& o) {
    const Canvas* canvas = rootCanvasOf(o);
    if (!canvas) return true;
    for (Button* b : o.getComponents<Button>()) found.push_back({b, canvas->sortOrder});
    return true;
  });
  // Scene order reversed, then a stable sort by canvas: later objects first within equal orders.
  std::reverse(found.begin(), found.end());
  std::stable_sort(found.begin(), found.end(),
                   [](const Entry& a, const Entry& b) { return a.sortOrder > b.sortOrder; });
  std::vector<Button*> out;
  out.reserve(found.size());
  for (const Entry& e : found) out.push_back(e.button);
  return out;
}

namespace {
// Depth-first over the part of the subtree that is active, this object first.
template <class Match>
const Text* findText(const SceneObject& o, const Match& match) {
  if (o.isDestroyed() || !o.activeSelf()) return nullptr;
  for (const Text* t : o.getComponents<Text>()) {
    if (match(*t)) return t;
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    if (const Text* t = findText(o.child(i), match)) return t;
  }
  return nullptr;
}
} // namespace

bool hasLabel(const SceneObject& buttonObject, std::string_view label) {
  return buttonObject.activeInHierarchy() &&
         findText(buttonObject, [&](const Text& t) { return t.text == label; }) != nullptr;
}

std::string labelOf(const Button& button) {
  const SceneObject& o = button.object();
  const Text* t = o.activeInHierarchy() ? findText(o, [](const Text&) { return true; }) : nullptr;
  return t ? t->text : std::string();
}

} // namespace rb::engine
