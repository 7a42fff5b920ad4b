#pragma once

#include "platform/touch/touch_control.h"

#include <memory>
#include <string>

namespace rb::engine {

// An on-screen steering wheel, turned by one finger dragged around the centre of its box. The
// angle turned since the finger went down, clamped to ±maxAngle, gives the axis from -1 (full
// left) to 1 (full right); on release the wheel springs back to straight at once. A second finger
// on a held wheel is ignored.
class TouchSteeringWheel : public TouchControl {
public:
  std::string axis = "Steer";
  float maxAngle = 90; // (deg) turn that gives full lock

  // (deg) how far the wheel is turned now, counter-clockwise on the screen (a right turn is
  // negative); its object is turned as far, so that the wheel's picture turns.
  float rotation = 0;

  TouchSteeringWheel() = default;
  // A copy takes the settings, not the turn of a finger that holds the original.
  TouchSteeringWheel(const TouchSteeringWheel& other)
      : TouchControl(other), axis(other.axis), maxAngle(other.maxAngle) {}

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
  bool takesFinger() const override { return !held(); }
  void publish(ControlMix& mix) const override;
  // -1..1, right positive.
  float value() const;

protected:
  void fingerDown(const UiSystem& ui, const Touch& touch) override;
  void fingerMoved(const UiSystem& ui, const Touch& touch) override;
  void fingerUp(int touchId) override;

private:
  void turnTo(float degrees);
  // The finger's direction from the centre (deg, counter-clockwise from the right); false near the
  // centre, where the direction jumps about with every pixel.
  bool fingerAngle(const UiSystem& ui, Vec2 screenPx, float& degrees) const;

  float turned_ = 0;    // (deg) unclamped, counter-clockwise, since the finger went down
  float lastAngle_ = 0; // (deg) the finger's direction at its last usable position
  bool hasAngle_ = false;
};

} // namespace rb::engine
