#pragma once

#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_root.h"

namespace rb {

// The game's car: the vehicle root with a health bar and the rule that takes a wrecked car out of
// a fight — an enemy's defeat flag is set, the player's car loses the level.
class CarRoot : public engine::VehicleRoot {
public:
  engine::Ref<engine::Image> HealthSlider; // fill amount = engine health

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(HealthSlider); }

protected:
  void afterVehicleStep() override;
};

} // namespace rb
