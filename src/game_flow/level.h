#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

#include <string>

namespace rb {

// On each level's root object: the level's time limit, which level setup copies into the timer,
// and the name the player sees.
class Level : public engine::Component {
public:
  std::string displayName;
  float LevelTime = 0; // (s) a whole number; a fraction would never let the timer hit zero exactly
  float RaceTime = 0;  // (s) the race's limit, likewise whole; 0 when the race has LevelTime too
  engine::Ref<engine::SceneObject> playerSpawningPoint; // set in the scene; nothing reads it

  // Bound in the scene, if at all; does nothing.
  void NextParkingZone() {}

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(playerSpawningPoint); }
};

} // namespace rb
