#pragma once

#include "platform/engine/component.h"
#include "platform/vehicle/vehicle_root.h"

#include <string>

namespace rb {

// Passes named touch-control axes and buttons to the car's vehicle root one to one. An empty name
// switches its input off: that input is then left to other writers.
class BasicInput : public engine::Component {
private:
  engine::Ref<engine::VehicleRoot> vp;

public:
  std::string accelAxis;
  std::string brakeAxis;
  std::string steerAxis;
  std::string ebrakeAxis;
  std::string boostButton;
  std::string upshiftButton;   // pressed: shift up; also the axis of the upshift hold value
  std::string downshiftButton; // pressed: shift down; also the axis of the downshift hold value
  std::string pitchAxis;
  std::string yawAxis;
  std::string rollAxis;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(vp); }

protected:
  void onFirstFrame() override;
  // Presses are taken per frame so that one between two fixed steps is not lost.
  void onFrame() override;
  void onFixedStep() override;
};

} // namespace rb
