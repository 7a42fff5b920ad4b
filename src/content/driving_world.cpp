#include "content/car_builder.h"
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

// Time limits from 90 s on the first level to 180 s on the tenth: with at least 50 s left a quick
// win earns three stars.
float levelTime(int level) { return 90.0f + 10.0f * static_cast<float>(level - 1); }

} // namespace

void buildDrivingWorld(World& world, GameSceneParts& parts) {
  auto ground = material("asphalt", {0.22f, 0.23f, 0.25f, 1});
  auto finish = material("finish line", {1, 1, 1, 1});
  auto wall = material("barrier", {0.75f, 0.2f, 0.15f, 1});
  for (int n = 1; n <= 10; ++n) {
    SceneObject& root = world.createObject("Level" + std::to_string(n));
    root.setActive(false);
    auto& level = root.addComponent<Level>();
    level.LevelTime = levelTime(n);
    makeSolid(world, &root, "Ground", {0, -0.5f, 0}, {200, 1, 200}, ground);
    // A walled square arena; the race course and the arenas of each level come with the level data.
    // The south wall has a gap that leads off the edge of the ground.
    for (auto [name, pos, size] : {std::tuple{"WallNorth", engine::Vec3{0, 1.5f, 80}, engine::Vec3{162, 3, 2}},
                                   std::tuple{"WallSouthWest", engine::Vec3{-46, 1.5f, -80}, engine::Vec3{70, 3, 2}},
                                   std::tuple{"WallSouthEast", engine::Vec3{46, 1.5f, -80}, engine::Vec3{70, 3, 2}},
                                   std::tuple{"WallEast", engine::Vec3{80, 1.5f, 0}, engine::Vec3{2, 3, 162}},
                                   std::tuple{"WallWest", engine::Vec3{-80, 1.5f, 0}, engine::Vec3{2, 3, 162}}}) {
      makeSolid(world, &root, name, pos, size, wall);
    }
    SceneObject& spawn = world.createObject("PlayerSpawn", &root);
    level.playerSpawningPoint = spawn;
    // Only a race's finish; the HUD switches it on in race mode.
    SceneObject& course = world.createObject("RaceCourse", &root);
    course.setActive(false);
    SceneObject& line = makeSolid(world, &course, "RaceFinish", {0, 1, 60}, {20, 2, 1}, finish);
    line.getComponent<engine::BoxCollider>()->isTrigger = true;
    line.addComponent<RaceLevelComplete>();
    parts.levels.push_back(&level);
  }

  const CarRoster& roster = parts.data->roster;
  for (std::size_t i = 0; i < roster.cars.size(); ++i) {
    SceneObject& car = buildCar(world, roster.cars[i], "Car" + std::to_string(i + 1), "Player", CarRole::Player);
    parts.cars.push_back(&car);
  }

  for (int k = 1; k <= 4; ++k) {
    SceneObject& enemy = buildCar(world, roster.enemies[static_cast<std::size_t>(k - 1)], "Enemy" + std::to_string(k),
                                  "Enemy" + std::to_string(k), CarRole::Enemy);
    // The first enemy waits straight ahead of the start, the others off to one side.
    enemy.transform().setLocalPosition({k == 1 ? 0.0f : 40.0f, 1, 40});
    enemy.transform().setLocalEulerAngles({0, 180, 0});
    parts.enemies.push_back(&enemy);
  }

  parts.rival = &buildCar(world, roster.rival, "Rival", "RaceCar", CarRole::Rival);
  parts.rival->transform().setLocalPosition({5, 1, 0});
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
