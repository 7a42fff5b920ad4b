/*
 * Prepares a level for the current game mode as it becomes active: its optional parts are switched
 * first, then the player's car is placed, then the mode's opponents. The cars are looked up by tag
 * at that moment, so the player's and enemy cars have to be active already. A car that is not
 * found is logged and the rest of the setup goes on.
 */
#include "game_flow/level_spawns.h"

#include "game_flow/game_manager.h"
#include "platform/engine/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_root.h"

#include <cmath>
#include <string>

namespace rb {

namespace {

void setActive(const engine::Ref<engine::SceneObject>& ref, bool active) {
  if (engine::SceneObject* o = ref.get()) o->setActive(active);
}

} // namespace

// The heading is measured from +Z, so x takes the sine and z the cosine: 90 degrees gives (1, 0,
// 0) up to rounding.
engine::Vec3 LevelSpawns::Pose::direction() const {
  float h = heading * engine::kDegToRad;
  return {std::sin(h), 0, std::cos(h)};
}

void LevelSpawns::onActivate() {
  GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  const GAME_MODE mode = gm->gameMode;
  setActive(Arena, mode != GAME_MODE::RaceMode);
  setActive(FreePlayExtras, mode == GAME_MODE::FreePlay);
  setActive(Barriers, mode != GAME_MODE::FreePlay);

  if (engine::SceneObject* player = world().findWithTag("Player")) {
    place(*player, mode == GAME_MODE::FightMode ? fightStart : mode == GAME_MODE::RaceMode ? raceStart : freePlayStart);
    // On the grid until the countdown releases it with the rival.
    if (auto* root = player->getComponent<engine::VehicleRoot>()) root->held = mode == GAME_MODE::RaceMode;
    // The rescue point is handed over in every mode, and it is the free-play start even when the
    // car was placed at another one.
    if (setRescuePoint) setRescuePoint(*player, freePlayStart.position, freePlayStart.direction());
  } else {
    world().log().warning("level '" + object().name() + "': no active car tagged Player to put at its start");
  }

  if (mode == GAME_MODE::FightMode) {
    bool found = false;
    // There is one enemyStart, so every active car found under these four tags gets the same pose.
    for (const char* tag : {"Enemy1", "Enemy2", "Enemy3", "Enemy4"}) {
      for (engine::SceneObject* enemy : world().findAllWithTag(tag)) {
        place(*enemy, enemyStart);
        found = true;
      }
    }
    if (!found) world().log().warning("level '" + object().name() + "': no active enemy car to put at its start");
  } else if (mode == GAME_MODE::RaceMode) {
    if (engine::SceneObject* rival = findRival()) {
      place(*rival, rivalStart);
      if (setRivalCourse && firstWaypoint) setRivalCourse(*rival, *firstWaypoint);
    } else {
      world().log().warning("level '" + object().name() + "': no rival car tagged RaceCar to put at its start");
    }
  }
}

// The heading replaces the whole rotation, which drops any earlier pitch and roll. Clearing both
// velocities keeps the car from carrying its old motion into the new place.
void LevelSpawns::place(engine::SceneObject& car, const Pose& pose) {
  car.transform().setPosition(pose.position);
  car.transform().setRotation(engine::Quat::euler(0, pose.heading, 0));
  if (auto* body = car.getComponent<engine::RigidBody>()) {
    body->velocity = engine::Vec3::zero();
    body->angularVelocity = engine::Vec3::zero();
  }
}

engine::SceneObject* LevelSpawns::findRival() const {
  engine::SceneObject* rival = nullptr;
  // The visitor returns false once a rival is found, which ends the walk at the first match.
  world().visitAll([&](engine::SceneObject& o) {
    if (o.hasTag("RaceCar")) rival = &o;
    return rival == nullptr;
  });
  return rival;
}

} // namespace rb
