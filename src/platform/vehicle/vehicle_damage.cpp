#include "platform/vehicle/vehicle_damage.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/vehicle/impact_tracker.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_root.h"

#include <algorithm>

namespace rb::engine {

std::unique_ptr<Component> VehicleDamage::clone() const {
  auto copy = std::make_unique<VehicleDamage>(*this);
  copy->impacts_ = 0;
  copy->lastSpeed_ = 0;
  copy->hitStart_ = -1e9;
  copy->hitCost_ = 0;
  return copy;
}

float VehicleDamage::severity(float speed) const {
  float span = fullImpactSpeed - minImpactSpeed;
  if (span <= 0) return speed >= minImpactSpeed ? 1.0f : 0.0f;
  return std::clamp((speed - minImpactSpeed) / span, 0.0f, 1.0f);
}

float VehicleDamage::cost(float speed, const Impact& impact, float share) const {
  float source = impact.byCar ? std::max(impact.hitPower, 0.0f) : std::max(levelHitShare, 0.0f);
  // A wall does not care which end of the car meets it: the nose's advantage is a rammer's.
  float weight = impact.byCar ? impact.weight : 0.5f + 0.5f * impact.weight;
  return std::min(severity(speed) * weight * source * share, std::max(maxHitCost, 0.0f));
}

void VehicleDamage::takeImpacts(const std::vector<Impact>& impacts, VehicleEngine* engine) {
  for (const Impact& i : impacts) {
    float share = engine ? std::clamp(1 - engine->strength, 0.0f, 1.0f) : 1.0f;
    // An impact reported again as it grows costs only what it added, up to the cap for the whole.
    float added = cost(i.speed, i, share) - cost(i.previousSpeed, i, share);
    if (!(severity(i.speed) > severity(i.previousSpeed))) continue;
    if (severity(i.previousSpeed) <= 0) ++impacts_;
    lastSpeed_ = i.speed;
    if (!engine || added <= 0) continue;
    // Several colliders struck at once (a car and the wall it pins this one to) are one hit.
    double now = world().gameTime();
    if (now - hitStart_ > hitWindow) {
      hitStart_ = now;
      hitCost_ = 0;
    }
    added = std::min(added, std::max(maxHitCost - hitCost_, 0.0f));
    hitCost_ += added;
    engine->health = std::max(0.0f, engine->health - added);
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
