#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/input/input_state.h"
#include "platform/ui/ui_types.h"

#include <optional>

#include <vector>

namespace rb::engine {

class ControlMix;
class RectTransform;
class UiSystem;

// Base of the on-screen controls. The TouchControlSystem gives each control the fingers that went
// down on it and asks it every frame what it publishes. A finger belongs to the control it went
// down on until it lifts, wherever it slides; one that went down anywhere else never presses a
// control. A control that goes inactive lets go of its fingers for good.
class TouchControl : public Component {
public:
  // Whether a finger going down at this point (screen pixels) lands on the control; by default
  // the box of its own object.
  virtual bool covers(const UiSystem& ui, Vec2 screenPx) const;
  // Whether it takes one more finger now.
  virtual bool takesFinger() const { return true; }
  // What the control asks for this frame.
  virtual void publish(ControlMix& mix) const = 0;

  // --- called by the TouchControlSystem
  void press(const UiSystem& ui, const Touch& touch);
  void drag(const UiSystem& ui, const Touch& touch);
  void lift(int touchId);
  bool holds(int touchId) const;
  // Some finger holds it. While it does, the image on its object shows brighter: more opaque, and
  // lighter, so that a dark plate lights up as plainly as a light symbol.
  bool held() const { return !fingers_.empty(); }

protected:
  TouchControl() = default;
  // A copy holds no fingers.
  TouchControl(const TouchControl& other) : Component(other) {}

  virtual void fingerDown(const UiSystem& /*ui*/, const Touch& /*touch*/) {}
  virtual void fingerMoved(const UiSystem& /*ui*/, const Touch& /*touch*/) {}
  virtual void fingerUp(int /*touchId*/) {}

  // Lets go of every finger; a control that overrides it calls this one too.
  void onDeactivate() override;

  // The box of `object` on the screen (pixels); none unless it has a RectTransform and is active
  // in the hierarchy.
  static std::optional<Rect> screenRect(const UiSystem& ui, const SceneObject* object);

private:
  void showHeld(bool held);

  std::vector<int> fingers_;
  Color restColor_{}; // the image's colour while nothing holds the control
};

} // namespace rb::engine
