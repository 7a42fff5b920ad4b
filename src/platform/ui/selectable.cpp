/*
 * Implements the controls' state checks, clicks and value changes. Clicks pass only while the
 * control is interactable, whereas the value setters work regardless and fire their event only
 * when the value really changes.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

bool Selectable::isInteractable() const {
  const SceneObject& o = object();
  return interactable && !o.isDestroyed() && o.activeInHierarchy() && CanvasGroup::interactableAt(o);
}

bool Selectable::isPressed() const {
  const UiSystem* ui = world().system<UiSystem>();
  // Interactability is tested again, so a control disabled while held no longer counts as pressed.
  return ui && ui->pressed() == this && isInteractable();
}

RectTransform* Selectable::rectTransform() const { return object().getComponent<RectTransform>(); }

void Button::click() {
  if (isInteractable()) onClick.invoke();
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  // The state is stored before the event, so a listener reads the new value and setting it again
  // returns at once.
  isOn_ = on;
  onValueChanged.invoke(on);
}

void Toggle::click() {
  if (isInteractable()) setIsOn(!isOn_);
}

float Slider::constrain(float v) const {
  // The limits may be given in either order, but std::clamp needs the lower one first.
  float lo = std::min(minValue, maxValue);
  float hi = std::max(minValue, maxValue);
  v = std::isnan(v) ? lo : std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  float before = value();
  value_ = constrain(v);
  if (value_ != before) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
  float span = maxValue - minValue;
  // Swapped limits work too: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
  return span == 0 ? 0.0f : (value() - minValue) / span;
}

void Slider::setNormalizedValue(float t) {
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  setValue(minValue + (maxValue - minValue) * t);
}

void Slider::setFromPointer(Vec2 canvasPoint) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rectInCanvas();
  if (r.width <= 0) return;
  // A point 50 units into a box 200 wide gives 0.25; points beyond the edges are clamped by the
  // setter.
  setNormalizedValue((canvasPoint.x - r.x) / r.width);
}

} // namespace rb::engine
