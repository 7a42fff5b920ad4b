#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

#include <functional>

namespace rb {

// On each level's root object. When level setup activates the level (after the player's car and,
// in a fight, the enemy car), it puts the cars of the current mode at the level's starts, at rest,
// switches the level's mode-specific parts, and tells the player's car where a free-play rescue
// returns it.
class LevelSpawns : public engine::Component {
public:
  struct Pose {
    engine::Vec3 position;
    float heading = 0; // (deg) about the vertical axis; 0 faces +Z, 90 faces +X
    engine::Vec3 direction() const;
  };

  Pose fightStart;    // the player's car in a fight
  Pose enemyStart;    // the active enemy car (tag "Enemy1" … "Enemy4")
  Pose raceStart;     // the player's car in a race
  Pose rivalStart;    // the rival car (tag "RaceCar")
  Pose freePlayStart; // the player's car in free play, and the free-play rescue point

  engine::Ref<engine::SceneObject> Arena;          // the fight's own parts: on in fights and free play
  engine::Ref<engine::SceneObject> FreePlayExtras; // on in free play only
  engine::Ref<engine::SceneObject> Barriers;       // on in fights and races, off in free play
  engine::Ref<engine::SceneObject> firstWaypoint;  // where the rival's course begins
  // The car's rescue and the rival's driver live in the driving layer above this one, so the scene
  // supplies how to hand them the rescue point and the course.
  std::function<void(engine::SceneObject& playerCar, engine::Vec3 position, engine::Vec3 direction)> setRescuePoint;
  std::function<void(engine::SceneObject& rival, engine::SceneObject& firstWaypoint)> setRivalCourse;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(Arena);
    remap(FreePlayExtras);
    remap(Barriers);
    remap(firstWaypoint);
  }

protected:
  // Without a game state (a bare scene) there is no mode to set up, and nothing happens.
  void onActivate() override;

private:
  void place(engine::SceneObject& car, const Pose& pose);
  // The rival is switched on later, by the HUD's race objects, so it is looked for among inactive
  // objects too.
  engine::SceneObject* findRival() const;
};

} // namespace rb
