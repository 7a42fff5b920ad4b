#pragma once

#include "driving/car_placement.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/vehicle/vehicle_root.h"

namespace rb {

// Two rescue buttons on the player's car, and an automatic rescue of a car that has fallen below
// the world. In free play and race a reset also repairs the car; "Reset Position" always does.
class VehicleDebug : public engine::Component {
public:
  engine::Vec3 spawnPos{}; // world position of the free-play return (m)
  engine::Vec3 spawnRot{}; // direction the car faces after that return (a look direction)
  float fallLimit = -10;   // world height below which the car is rescued (m)

  static constexpr const char* kResetRotationButton = "Reset Rotation";
  static constexpr const char* kResetPositionButton = "Reset Position";

  engine::Routine ResetRotation();
  engine::Routine ResetPosition();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(root_); }

protected:
  void onActivate() override;
  void onFrame() override;

private:
  void repair();
  // Upright, heading kept, at rest, on the ground nearest to where the car is, or, fallen off the
  // level, to where it last stood on its wheels.
  void rightInPlace();
  bool fallRescuePending_ = false;
  engine::Ref<engine::VehicleRoot> root_;
  Footing footing_;
};

} // namespace rb
