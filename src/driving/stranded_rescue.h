#pragma once

#include "platform/engine/component.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_root.h"

namespace rb {

// On every car: one that stays upright with no wheel on the ground and hardly moving (beached on
// another car's roof, on a wall top or an obstacle) cannot drive away, so after a while it is put
// down at the free spot nearest to it.
class StrandedRescue : public engine::Component {
public:
  float strandedTime = 1.5f; // (s) before the car is put down
  float stillSpeed = 2;      // (m/s) slower than this counts as stuck

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onActivate() override;
  void onFixedStep() override;

private:
  float stranded_ = 0; // (s)
  engine::Ref<engine::VehicleRoot> root_;
  engine::Ref<engine::RigidBody> body_;
};

} // namespace rb
