#include "platform/vehicle/vehicle_damage.h"

#include "platform/engine/scene_object.h"
#include "platform/vehicle/impact_tracker.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_root.h"

#include <algorithm>

namespace rb::engine {

std::unique_ptr<Component> VehicleDamage::clone() const {
  auto copy = std::make_unique<VehicleDamage>(*this);
  copy->impacts_ = 0;
  copy->lastSpeed_ = 0;
  return copy;
}

float VehicleDamage::severity(float speed) const {
  float span = fullImpactSpeed - minImpactSpeed;
  if (span <= 0) return speed >= minImpactSpeed ? 1.0f : 0.0f;
  return std::clamp((speed - minImpactSpeed) / span, 0.0f, 1.0f);
}

void VehicleDamage::takeImpacts(const std::vector<Impact>& impacts, VehicleEngine* engine) {
  for (const Impact& i : impacts) {
    float cost = (severity(i.speed) - severity(i.previousSpeed)) * i.weight;
    if (cost <= 0) continue;
    if (i.previousSpeed < minImpactSpeed) ++impacts_;
    lastSpeed_ = i.speed;
    if (engine) {
      float share = std::clamp(1 - engine->strength, 0.0f, 1.0f);
      engine->health = std::max(0.0f, engine->health - cost * share);
    }
  }
}

void VehicleDamage::repair() {
  impacts_ = 0;
  lastSpeed_ = 0;
  auto* root = object().getComponent<VehicleRoot>();
  VehicleEngine* engine = root ? root->engine() : object().getComponentInChildren<VehicleEngine>(true);
  if (engine) engine->health = 1;
}

} // namespace rb::engine
