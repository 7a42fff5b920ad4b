#pragma once

#include "platform/engine/component.h"

#include <memory>

namespace rb::engine {

// The engine of a car as the vehicle layer sees it. The game's engines derive from it and keep
// these fields up to date; the layer reads ignition, power, actualInput and boosting, lowers
// health on impacts, sets it back to 1 on repair and adds to boost for stunts.
class VehicleEngine : public Component {
public:
  bool ignition = false;
  float power = 1;       // scales the drive force
  float actualInput = 0; // signed engine input -1..1; its size is the share of the drive force
  float targetPitch = 0; // engine load 0..1
  bool canBoost = true;
  bool boosting = false;
  float boost = 1;
  float maxBoost = 1;
  float strength = 1; // resistance to damage: impacts cost health in proportion to (1 - strength)
  float health = 1;

  std::unique_ptr<Component> clone() const override;
};

} // namespace rb::engine
