#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rb {

// On each level's root object: the level's time limit, which level setup copies into the timer,
// and the name the player sees.
class Level : public engine::Component {
public:
  std::string displayName;
  float LevelTime = 0; // (s) a whole number; a fraction would never let the timer hit zero exactly
  float RaceTime = 0;  // (s) the race's limit, likewise whole; 0 when the race has LevelTime too
  engine::Ref<engine::SceneObject> playerSpawningPoint; // set in the scene; nothing reads it
  // Builds the level's ground, scenery, course and spawns under its root, the first time it is set
  // up: all ten places built with every scene load were most of the game's start.
  std::function<void(engine::SceneObject& root)> buildContent;

  void ensureBuilt() {
    if (!buildContent) return;
    auto build = std::exchange(buildContent, nullptr);
    build(object());
  }

  // Bound in the scene, if at all; does nothing.
  void NextParkingZone() {}

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(playerSpawningPoint); }
};

// The name the player sees of level `number` (counted from 1) of the list; "Level N" when the level
// has no name or the list does not hold it.
inline std::string levelNameOf(const std::vector<engine::Ref<Level>>& levels, std::int32_t number) {
  if (number >= 1 && static_cast<std::size_t>(number) <= levels.size()) {
    if (const Level* level = levels[static_cast<std::size_t>(number - 1)].get(); level && !level->displayName.empty())
      return level->displayName;
  }
  return "Level " + std::to_string(number);
}

} // namespace rb
