#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_event.h"

#include <memory>

namespace rb::engine {

class RectTransform;
class UiSystem;

// A control that takes the pointer. It receives presses on the raycast targets of its object
// and of its descendants that have no nearer control.
class Selectable : public Component {
public:
  bool interactable = true;

  // Its own flag, every canvas group over it, and its object active in the hierarchy.
  bool isInteractable() const;
  // Holding the pointer pressed on it (for drawing the pressed look).
  bool isPressed() const;
  RectTransform* rectTransform() const;

protected:
  Selectable() = default;
  Selectable(const Selectable&) = default;

  // Called by the UiSystem, only while interactable; points are in canvas units, taken back through
  // the control's transforms onto its laid-out box.
  virtual void onPointerDown(Vec2 /*canvasPoint*/) {}
  virtual void onPointerDrag(Vec2 /*canvasPoint*/) {}
  // Pressed and released over this control.
  virtual void onPointerClick() {}

private:
  friend class UiSystem;
};

class Button : public Selectable {
public:
  UiEvent onClick;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const RefRemap& remap) override { onClick.remapRefs(remap); }

  // Runs the listeners if the button is interactable.
  void click();

protected:
  void onPointerClick() override { click(); }
};

class Toggle : public Selectable {
public:
  UiEventOf<bool> onValueChanged;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const RefRemap& remap) override { onValueChanged.remapRefs(remap); }

  bool isOn() const { return isOn_; }
  // Notifies only on a change.
  void setIsOn(bool on);
  // For showing a stored setting without reacting to it.
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  // Flips it if interactable.
  void click();

protected:
  void onPointerClick() override { click(); }

private:
  bool isOn_ = false;
};

// A value in [minValue, maxValue]; a press, and dragging while pressed, set it from the pointer's
// x along the slider's box (left is minValue).
class Slider : public Selectable {
public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UiEventOf<float> onValueChanged;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const RefRemap& remap) override { onValueChanged.remapRefs(remap); }

  // Always within the current range, rounded when wholeNumbers.
  float value() const { return constrain(value_); }
  // Clamps and rounds; notifies only on a change.
  void setValue(float v);
  void setValueWithoutNotify(float v) { value_ = constrain(v); }
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void setNormalizedValue(float t);

protected:
  void onPointerDown(Vec2 canvasPoint) override { setFromPointer(canvasPoint); }
  void onPointerDrag(Vec2 canvasPoint) override { setFromPointer(canvasPoint); }

private:
  float constrain(float v) const;
  void setFromPointer(Vec2 canvasPoint);

  float value_ = 0;
};

} // namespace rb::engine
