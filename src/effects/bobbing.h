#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <memory>

namespace rb {

// Floats its object up and down about `rest` (its local position) and turns it about the vertical,
// both by game time, so it stops with a paused game and runs the same on every run.
class Bobbing : public engine::Component {
public:
  engine::Vec3 rest;
  float height = 0.25f; // (m) from the middle to the top of the bob
  float period = 1.6f;  // (s) for one bob
  float turnSpeed = 90; // (deg/s)

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

  // Where the object is `time` seconds of game time in, and how far turned (deg).
  engine::Vec3 positionAt(double time) const;
  float headingAt(double time) const;

protected:
  void onFrame() override;
};

} // namespace rb
