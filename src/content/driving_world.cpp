#include "content/car_builder.h"
#include "content/game_data.h"
#include "content/game_scene_parts.h"
#include "content/level_builder.h"
#include "driving/basic_camera_input.h"
#include "driving/camera_control.h"
#include "driving/chase_target.h"
#include "driving/follow_tracking_camera.h"
#include "driving/smooth_follow_camera.h"
#include "front_end/car_paint.h"
#include "game_flow/game_controller.h"
#include "game_flow/level.h"
#include "game_flow/player.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

#include <memory>
#include <string>

namespace rb::content {

namespace {

void fixFields(SceneObject& o) {
  for (auto* c : o.getComponents<engine::Collider>())
    if (!c->isTrigger) c->fixedFields = true;
  for (std::size_t i = 0; i < o.childCount(); ++i) fixFields(o.child(i));
}

} // namespace

void buildDrivingWorld(World& world, GameSceneParts& parts) {
  const std::vector<LevelSpec>& levelSpecs = parts.data->levels;
  for (std::size_t i = 0; i < levelSpecs.size(); ++i) {
    SceneObject& root = world.createObject("Level" + std::to_string(i + 1));
    root.setActive(false);
    auto& level = root.addComponent<Level>();
    level.LevelTime = static_cast<float>(levelSpecs[i].timeLimit);
    level.RaceTime = static_cast<float>(levelSpecs[i].raceTimeLimit());
    level.displayName = levelSpecs[i].name;
    // The specs belong to the game data that the scene's own builder keeps alive with the world.
    const LevelSpec* spec = &levelSpecs[i];
    level.buildContent = [spec](SceneObject& r) {
      buildLevel(r.world(), *spec, r);
      // A place's walls, ground and scenery never change; the physics need not look at them
      // every step, only when something moves them.
      fixFields(r);
    };
    parts.levels.push_back(&level);
  }

  const CarRoster& roster = parts.data->roster;
  for (std::size_t i = 0; i < roster.cars.size(); ++i) {
    SceneObject& car = buildCar(world, roster.cars[i], "Car" + std::to_string(i + 1), "Player", CarRole::Player);
    // The paint chosen in the garage goes on when level setup brings the car into play.
    auto& paint = car.addComponent<CarPaint>();
    paint.carNumber = static_cast<int>(i) + 1;
    paint.ownColor = roster.cars[i].paint;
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

  // Opponents wear whichever strong colour stands out most against the player's paint.
  std::vector<engine::Ref<CarPaint>> playerPaints;
  for (SceneObject* c : parts.cars) playerPaints.emplace_back(c->getComponent<CarPaint>());
  std::vector<SceneObject*> opponents = parts.enemies;
  opponents.push_back(parts.rival);
  for (SceneObject* o : opponents) {
    auto& paint = o->addComponent<OpponentPaint>();
    paint.playerCars = playerPaints;
    if (SceneObject* marker = o->findChild("Marker")) paint.marker = marker->getComponent<engine::Renderer>();
  }

  // The HUD's three cameras: a chase camera, a smooth follow camera and a high tracking camera.
  for (int c = 0; c < 3; ++c) {
    SceneObject& cam = world.createObject("Camera" + std::to_string(c));
    cam.setActive(false);
    cam.transform().setLocalPosition({0, 4, -8});
    cam.addComponent<engine::Camera>();
    cam.addComponent<engine::AudioListener>();
    parts.cameras.push_back(&cam);
  }
  auto& chase = parts.cameras[0]->addComponent<CameraControl>();
  chase.distance = 6;
  chase.height = 2.2f;
  chase.castMask = engine::PhysicsSystem::kDefaultRaycastLayers; // walls push the camera toward the car
  auto& look = parts.cameras[0]->addComponent<BasicCameraInput>();
  look.xInputAxis = "LookX";
  look.yInputAxis = "LookY";
  parts.cameras[0]->addComponent<ChaseTarget>();
  auto& smooth = parts.cameras[1]->addComponent<SmoothFollowCamera>();
  smooth.distance = 9;
  smooth.height = 3.5f;
  auto& high = parts.cameras[2]->addComponent<FollowTrackingCamera>();
  high.CameraRotation = {0, 20, 0};

  auto& controller = world.createObject("GameController").addComponent<GameController>();
  for (Level* l : parts.levels) controller.levels.emplace_back(l);
  for (SceneObject* c : parts.cars) controller.vehicles.emplace_back(c);
  for (SceneObject* e : parts.enemies) controller.EnemyVehicles.emplace_back(e);
}

} // namespace rb::content
