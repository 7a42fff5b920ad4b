/*
 * Keeps the list of fingers holding a control and turns press, drag and lift into the hooks that
 * derived controls override. The same list decides the highlight: the first finger brightens the
 * image and the last one to leave restores it.
 */
#include "platform/touch/touch_control.h"

#include "platform/ui/graphic.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

#include <algorithm>

namespace rb::engine {

std::optional<Rect> TouchControl::screenRect(const UiSystem& ui, const SceneObject* object) {
  if (!object || object->isDestroyed() || !object->activeInHierarchy()) return std::nullopt;
  const auto* rect = object->getComponent<RectTransform>();
  if (!rect) return std::nullopt;
  // The laid-out box: the steering wheel turns its own object, which must not grow its reach.
  return ui.layoutRectOf(*rect);
}

bool TouchControl::covers(const UiSystem& ui, Vec2 screenPx) const {
  auto r = screenRect(ui, &object());
  return r && r->contains(screenPx);
}

void TouchControl::press(const UiSystem& ui, const Touch& touch) {
  // Each id is listed once, which lift relies on, as it erases a single entry.
  if (holds(touch.id)) return;
  fingers_.push_back(touch.id);
  // Only the first finger may brighten the image; a second call would save the brightened colour
  // as the rest colour.
  if (fingers_.size() == 1) showHeld(true);
  fingerDown(ui, touch);
}

void TouchControl::drag(const UiSystem& ui, const Touch& touch) {
  if (holds(touch.id)) fingerMoved(ui, touch);
}

void TouchControl::lift(int touchId) {
  auto it = std::find(fingers_.begin(), fingers_.end(), touchId);
  if (it == fingers_.end()) return;
  // Erased before the hook runs, so held() inside fingerUp already tells whether other fingers
  // remain.
  fingers_.erase(it);
  if (fingers_.empty()) showHeld(false);
  fingerUp(touchId);
}

void TouchControl::showHeld(bool held) {
  auto* image = object().getComponent<Image>();
  if (!image) return;
  if (held) {
    restColor_ = image->color;
    constexpr float kLift = 0.4f; // of the way to white
    const auto lift = [](float c) { return c + (1 - c) * kLift; };
    // A channel of 0.5 goes to 0.7, and an alpha of 0.3 to 0.75.
    image->color = {lift(restColor_.r), lift(restColor_.g), lift(restColor_.b),
                    std::min(1.0f, restColor_.a * 2 + 0.15f)};
  } else {
    image->color = restColor_;
  }
}

bool TouchControl::holds(int touchId) const {
  return std::find(fingers_.begin(), fingers_.end(), touchId) != fingers_.end();
}

// Goes through lift, so the colour is restored and fingerUp runs for each finger; lift shortens
// the list, which ends the loop.
void TouchControl::onDeactivate() {
  while (!fingers_.empty()) lift(fingers_.back());
}

} // namespace rb::engine
