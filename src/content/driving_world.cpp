#include "content/game_scene_parts.h"
#include "game_flow/game_controller.h"
#include "game_flow/level.h"
#include "game_flow/player.h"
#include "game_flow/race_level_complete.h"
#include "content/game_data.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/renderer.h"

#include <memory>
#include <string>

namespace rb::content {

namespace {

std::shared_ptr<const engine::Material> material(const std::string& name, Color color) {
  return std::make_shared<const engine::Material>(engine::Material{name, color});
}

SceneObject& makeSolid(World& world, SceneObject* parent, const std::string& name, engine::Vec3 position,
                       engine::Vec3 size, std::shared_ptr<const engine::Material> look) {
  SceneObject& o = world.createObject(name, parent);
  o.transform().setLocalPosition(position);
  auto& r = o.addComponent<engine::Renderer>();
  r.mesh = "box";
  r.material = std::move(look);
  o.transform().setLocalScale(size);
  o.addComponent<engine::BoxCollider>();
  return o;
}

// The body shared by the player's cars, the enemies and the rival; physics makes them drive later.
SceneObject& makeCarBody(World& world, const std::string& name, const std::string& tag, Color paint) {
  SceneObject& car = world.createObject(name);
  car.setTag(tag);
  car.setActive(false);
  car.addComponent<engine::RigidBody>().mass = 1200;
  auto& box = car.addComponent<engine::BoxCollider>();
  box.size = {1.9f, 1.2f, 4.2f};
  auto& r = car.addComponent<engine::Renderer>();
  r.mesh = "car";
  r.material = material(name + " paint", paint);
  return car;
}

// Time limits from 90 s on the first level to 180 s on the tenth: with at least 50 s left a quick
// win earns three stars.
float levelTime(int level) { return 90.0f + 10.0f * static_cast<float>(level - 1); }

} // namespace

void buildDrivingWorld(World& world, GameSceneParts& parts) {
  auto ground = material("asphalt", {0.22f, 0.23f, 0.25f, 1});
  auto finish = material("finish line", {1, 1, 1, 1});
  for (int n = 1; n <= 10; ++n) {
    SceneObject& root = world.createObject("Level" + std::to_string(n));
    root.setActive(false);
    auto& level = root.addComponent<Level>();
    level.LevelTime = levelTime(n);
    makeSolid(world, &root, "Ground", {0, -0.5f, 0}, {200, 1, 200}, ground);
    SceneObject& spawn = world.createObject("PlayerSpawn", &root);
    level.playerSpawningPoint = spawn;
    // Only a race's finish; the HUD switches it on in race mode.
    SceneObject& course = world.createObject("RaceCourse", &root);
    course.setActive(false);
    SceneObject& line = makeSolid(world, &course, "RaceFinish", {0, 1, 90}, {20, 2, 1}, finish);
    line.getComponent<engine::BoxCollider>()->isTrigger = true;
    line.addComponent<RaceLevelComplete>();
    parts.levels.push_back(&level);
  }

  const CarRoster& roster = parts.data->roster;
  for (std::size_t i = 0; i < roster.cars.size(); ++i) {
    SceneObject& car = makeCarBody(world, "Car" + std::to_string(i + 1), "Player", roster.cars[i].paint);
    car.addComponent<Player>();
    world.createObject("FollowedObject", &car).transform().setLocalPosition({0, 1.2f, 0});
    // The race finish knows the player's car by this part of it.
    SceneObject& damage = world.createObject("DamageZone", &car);
    damage.setTag("Damage");
    damage.addComponent<engine::BoxCollider>().size = {1.9f, 1.2f, 4.2f};
    parts.cars.push_back(&car);
  }

  for (int k = 1; k <= 4; ++k) {
    SceneObject& enemy = makeCarBody(world, "Enemy" + std::to_string(k), "Enemy" + std::to_string(k),
                                     roster.enemies[static_cast<std::size_t>(k - 1)].paint);
    enemy.transform().setLocalPosition({0, 0, 40});
    enemy.transform().setLocalEulerAngles({0, 180, 0});
    parts.enemies.push_back(&enemy);
  }

  parts.rival = &makeCarBody(world, "Rival", "RaceCar", roster.rival.paint);
  parts.rival->transform().setLocalPosition({4, 0, 0});
  parts.rival->getComponent<engine::RigidBody>()->isKinematic = true; // held until the countdown ends

  for (int c = 0; c < 3; ++c) {
    SceneObject& cam = world.createObject("Camera" + std::to_string(c));
    cam.setActive(false);
    cam.addComponent<engine::AudioListener>();
    parts.cameras.push_back(&cam);
  }

  auto& controller = world.createObject("GameController").addComponent<GameController>();
  for (Level* l : parts.levels) controller.levels.emplace_back(l);
  for (SceneObject* c : parts.cars) controller.vehicles.emplace_back(c);
  for (SceneObject* e : parts.enemies) controller.EnemyVehicles.emplace_back(e);
}

} // namespace rb::content
