/*
 * Turns the frame's pointer events into calls on controls, and works out where boxes lie on the
 * screen. A press finds its control through hitTest and keeps it in pressed_ until a release, a
 * cancel or the next press; letGo then moves it to released_, from which pressScaleOf eases the
 * look back. Hit tests go through screenAffineOf, which leaves the squeeze out, while
 * drawnAffineOf adds it. Pointer positions arrive in pixels and reach the controls in canvas
 * units.
 */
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
    case PointerEvent::Kind::Cancel: letGo(); break;
    }
  }
  // Dragging comes after the events and at most once a frame, from the latest position. A control
  // pressed in this frame can thus get a drag right after its press, and one let go in it gets
  // none.
  Vec2 pointer = world.input().pointerPosition();
  bool moved = !(pointer == lastPointer_);
  lastPointer_ = pointer;
  if (Selectable* s = pressed_.get(); moved && s && s->isInteractable()) s->onPointerDrag(layoutPointOf(*s, pointer));
}

namespace {
constexpr float kPressedScale = 0.94f;
constexpr double kSqueezeTime = 0.08; // (s) to the pressed size
constexpr double kReleaseTime = 0.15; // (s) back to the full size
} // namespace

// Without a RectTransform, or when its map has no inverse (scaled to zero, say), the control gets
// the plain canvas point.
Vec2 UiSystem::layoutPointOf(const Selectable& control, Vec2 screenPx) const {
  const Vec2 p = screenToCanvas(screenPx);
  const RectTransform* rt = control.rectTransform();
  const auto inverse = rt ? rt->canvasAffine().inverse() : std::nullopt;
  return inverse ? inverse->apply(p) : p;
}

// With nothing pressed, released_ stays as it is, so a button still easing back goes on doing so.
void UiSystem::letGo() {
  if (Selectable* s = pressed_.get()) {
    released_ = s;
    releasedAt_ = world_ ? world_->realTime() : 0;
    // A tap within one frame still shows; a press let go early eases back from where it got to.
    releasedDepth_ = releasedAt_ == pressedAt_ ? 1 : std::min(1.0, (releasedAt_ - pressedAt_) / kSqueezeTime);
  }
  pressed_ = nullptr;
}

float UiSystem::pressScaleOf(const Selectable& control) const {
  if (!world_ || !dynamic_cast<const Button*>(&control)) return 1;
  const double now = world_->realTime();
  double depth = 0;
  // Asked before released_, as both may name the same button when it is pressed again.
  if (pressed_.get() == &control) depth = std::min(1.0, (now - pressedAt_) / kSqueezeTime);
  else if (released_.get() == &control) depth = releasedDepth_ * std::max(0.0, 1 - (now - releasedAt_) / kReleaseTime);
  // A depth of 0.5 gives a scale of 0.97, a full one 0.94.
  return static_cast<float>(1 - (1 - kPressedScale) * depth);
}

void UiSystem::press(World& world, Vec2 screenPx) {
  // A press that comes while another is held ends that one without a click, even if it hits
  // nothing itself.
  letGo();
  Graphic* target = hitTest(world, screenPx);
  if (!target) return;
  Selectable* s = target->object().getComponentInParent<Selectable>();
  if (!s || !s->isInteractable()) return;
  // Set before the call, so that code run by onPointerDown already finds the control in pressed().
  pressed_ = s;
  pressedAt_ = world.realTime();
  s->onPointerDown(layoutPointOf(*s, screenPx));
}

void UiSystem::release(World& world, Vec2 screenPx) {
  // Read before letGo, which clears pressed_. The button eases back wherever the release lands;
  // only the click depends on the place.
  Selectable* s = pressed_.get();
  letGo();
  if (!s || !s->isInteractable()) return;
  Graphic* target = hitTest(world, screenPx);
  if (!target || target->object().getComponentInParent<Selectable>() != s) return;
  // Comes last because a click's listeners may destroy the control; s must not be used after it.
  s->onPointerClick();
}

float UiSystem::scaleFactor() const { return canvasScaleFor(screenSize); }

Vec2 UiSystem::screenToCanvas(Vec2 screenPx) const { return screenPx * (1.0f / scaleFactor()); }

Rect UiSystem::layoutRectOf(const RectTransform& rect) const { return rect.rectInCanvas().scaled(scaleFactor()); }

namespace {
// A map of canvas units as one of pixels: the same turn and scale, the offset in pixels.
Affine2 inPixels(Affine2 m, float pixelsPerUnit) {
  // Boxes are scaled to pixels before they are mapped, so the offset has to be too: at a scale
  // factor of 2, 10 units become 20 pixels.
  m.tx *= pixelsPerUnit;
  m.ty *= pixelsPerUnit;
  return m;
}
} // namespace

Affine2 UiSystem::screenAffineOf(const RectTransform& rect) const {
  return inPixels(rect.canvasAffine(), scaleFactor());
}

Affine2 UiSystem::drawnAffineOf(const RectTransform& rect) const {
  const RectTransform* parent = rect.parentRectTransform();
  const Selectable* control = rect.object().getComponent<Selectable>();
  Affine2 local = rect.localAffine();
  if (const float k = control ? pressScaleOf(*control) : 1; k != 1) {
    // About the box's centre, whatever its pivot: a button anchored to a side still sinks in evenly.
    const Vec2 c = rect.rectInCanvas().center();
    // Read from the right: the centre goes to the origin, the box shrinks, the centre goes back,
    // and then the object's own map applies. With the centre at x 100 and k at 0.94, x 150 lands
    // on 147 before that map.
    local = local * Affine2::translation(c) * Affine2::scaling({k, k}) * Affine2::translation(c * -1.0f);
  }
  const Affine2 own = inPixels(local, scaleFactor());
  // The parent's map is applied last and carries its own squeeze, so a label on a held button
  // shrinks along with it.
  return parent ? drawnAffineOf(*parent) * own : own;
}

Rect UiSystem::screenRectOf(const RectTransform& rect) const {
  return boundsOf(layoutRectOf(rect), screenAffineOf(rect));
}

bool UiSystem::covers(const RectTransform& rect, Vec2 screenPx) const {
  const Affine2 m = screenAffineOf(rect);
  if (m.isIdentity()) return layoutRectOf(rect).contains(screenPx);
  const auto inverse = m.inverse();
  // A box squashed to a line or a point has no inverse and covers nothing.
  return inverse && layoutRectOf(rect).contains(inverse->apply(screenPx));
}

Graphic* UiSystem::hitTest(const World& world, Vec2 screenPx) const {
  Graphic* best = nullptr;
  // Means nothing until best is set, which is why best is checked along with it: a canvas with
  // sortOrder -1 can still win when it is the only one hit.
  int bestOrder = 0;
  world.visitActive([&](SceneObject& o) {
    for (Graphic* g : o.getComponents<Graphic>()) {
      if (!g->raycastTarget) continue;
      const RectTransform* rt = g->rectTransform();
      const Canvas* canvas = rootCanvasOf(o);
      if (!rt || !canvas) continue;
      // Visited in scene order, so among equal sort orders the later one is on top.
      if (best && canvas->sortOrder < bestOrder) continue;
      if (!covers(*rt, screenPx) || !CanvasGroup::blocksRaycastsAt(o)) continue;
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
  // Buttons A, B, C with orders 0, 1, 0 are reversed to C, B, A and sorted to B, C, A. An unstable
  // sort could swap C and A.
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
  // Cuts off the whole subtree. Only the object's own flag is looked at, so callers check
  // activeInHierarchy on the starting object to account for its ancestors.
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
  // The first active Text decides, even if it is empty; a later one is not tried.
  const Text* t = o.activeInHierarchy() ? findText(o, [](const Text&) { return true; }) : nullptr;
  return t ? t->text : std::string();
}

} // namespace rb::engine
