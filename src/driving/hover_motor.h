#pragma once

#include "driving/motor.h"
#include "platform/vehicle/hover_wheel.h"

#include <vector>

namespace rb {

// The engine of a hovering car: turns the throttle into target speed and force of its hover wheels.
class HoverMotor : public Motor {
public:
  // Drive force by forward speed (m/s); the last key's time is also the top speed.
  engine::Curve forceCurve = engine::Curve::easeInOut(0, 1, 50, 0);
  // The car's hover wheels; when the scene gives none, those under the vehicle root are taken.
  std::vector<engine::Ref<engine::HoverWheel>> wheels;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onFirstFrame() override;
  void onFixedStep() override;
  void onFrame() override;
};

} // namespace rb
