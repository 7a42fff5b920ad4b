#pragma once

#include "driving/car_placement.h"
#include "platform/engine/component.h"
#include "platform/vehicle/vehicle_root.h"

namespace rb {

// On the computer's cars: one that falls below the world is put down at the free spot nearest to
// where it last stood on its wheels, at rest, so that a fight or a race can always be finished.
class FallRescue : public engine::Component {
public:
  float fallLimit = -10; // world height below which the car is rescued (m)

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(root_); }

protected:
  void onActivate() override;
  void onFixedStep() override;

private:
  engine::Ref<engine::VehicleRoot> root_;
  Footing footing_;
};

} // namespace rb
