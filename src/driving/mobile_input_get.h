#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/vehicle/mobile_input_setter.h"
#include "platform/vehicle/vehicle_root.h"

namespace rb {

// The tilt scheme: steers from the accelerometer and takes throttle, brake, e-brake and boost from
// the scene's mobile-input setter. Without a setter it does nothing at all.
class MobileInputGet : public engine::Component {
private:
  engine::Ref<engine::VehicleRoot> vp;
  engine::Ref<engine::MobileInputSetter> setter; // looked up once, at the first frame

public:
  float steerFactor = 1;  // gain on the tilt steering
  float flipFactor = 1;   // gain on the tilt air yaw and air pitch
  float deltaFactor = 10; // weight of the step-to-step change of the sideways tilt

private:
  engine::Vec3 accelerationPrev{};  // reading at the previous fixed step
  engine::Vec3 accelerationDelta{}; // this step's reading minus the previous one

public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(vp);
    remap(setter);
  }

protected:
  void onFirstFrame() override;
  void onFixedStep() override;
};

} // namespace rb
