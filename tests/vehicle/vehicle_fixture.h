#pragma once

#include "platform/backends/bullet/bullet_physics.h"
#include "platform/engine/frame_clock.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/memory_store.h"
#include "platform/vehicle/hover_wheel.h"
#include "platform/vehicle/stunt_detector.h"
#include "platform/vehicle/transmission.h"
#include "platform/vehicle/vehicle_assist.h"
#include "platform/vehicle/vehicle_damage.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/wheel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rb::test {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using engine::World;

// A fresh world with the Bullet physics, whose one scene the test builds. Each frame is exactly
// one fixed step.
struct VehicleWorld {
  engine::MemoryStore store;
  World world{store};

  explicit VehicleWorld(std::function<void(World&)> build) {
    world.addSystem<engine::PhysicsSystem>(engine::makeBulletPhysics());
    world.addScene("vehicle", std::move(build));
    world.loadSceneNow(0);
  }
  void steps(int n = 1) {
    for (int i = 0; i < n; ++i) world.runFrame(engine::FrameClock::kFixedStep);
  }
  // Runs steps while `each` returns true, at most `n`; returns the number run.
  int stepsWhile(int n, const std::function<bool()>& each) {
    for (int i = 0; i < n; ++i) {
      steps();
      if (!each()) return i + 1;
    }
    return n;
  }
  engine::PhysicsSystem& physics() { return *world.system<engine::PhysicsSystem>(); }
};

// A static box: a wall, a crate.
inline SceneObject& makeBox(World& w, const std::string& name, Vec3 position, Vec3 size, Quat rotation = {}) {
  SceneObject& o = w.createObject(name);
  o.transform().setPosition(position);
  o.transform().setRotation(rotation);
  o.addComponent<engine::BoxCollider>().size = size;
  return o;
}

// Static ground as a triangle mesh in tiles of about 20 m, its top at the object's origin. The wheels'
// ray casts against a mesh are exact; Bullet's ray test against a large box is not (it misses or
// stops short tens of centimetres off), which would shake the suspension.
inline SceneObject& makeFloor(World& w, Vec3 size = {200, 1, 200}, Vec3 centre = {0, 0, 0}, Quat rotation = {},
                              const std::string& name = "Floor") {
  SceneObject& o = w.createObject(name);
  o.transform().setPosition(centre);
  o.transform().setRotation(rotation);
  auto& mesh = o.addComponent<engine::MeshCollider>();
  constexpr float kTile = 20;
  int nx = std::max(1, static_cast<int>(std::ceil(size.x / kTile)));
  int nz = std::max(1, static_cast<int>(std::ceil(size.z / kTile)));
  for (int j = 0; j <= nz; ++j) {
    for (int i = 0; i <= nx; ++i) {
      mesh.vertices.push_back({size.x * (static_cast<float>(i) / static_cast<float>(nx) - 0.5f), 0,
                               size.z * (static_cast<float>(j) / static_cast<float>(nz) - 0.5f)});
    }
  }
  auto row = static_cast<std::uint32_t>(nx + 1);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(nz); ++j) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(nx); ++i) {
      std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
      for (std::uint32_t k : {a, c, b, b, c, d}) mesh.indices.push_back(k);
    }
  }
  return o;
}

enum class Gearing { None, Gearbox, ManualGearbox, Continuous };

struct CarOptions {
  Vec3 position{0, 0, 0}; // where the car's origin goes; y = 0 puts the tyres on a floor at y = 0
  Quat rotation{};
  Vec3 velocity{};
  bool onGround = true; // lift the origin so the tyres touch a surface at `position`
  bool engine = false;  // a bare VehicleEngine, running, full input
  float strength = 1;
  Gearing gearing = Gearing::None;
  bool hover = false;
  bool brakeIsReverse = true;
};

struct Car {
  SceneObject* object = nullptr;
  engine::VehicleRoot* root = nullptr;
  engine::RigidBody* body = nullptr;
  engine::VehicleEngine* engine = nullptr;
  engine::VehicleAssist* assist = nullptr;
  engine::VehicleDamage* damage = nullptr;
  engine::StuntDetector* stunts = nullptr;
  engine::Transmission* transmission = nullptr;
  std::vector<engine::Wheel*> wheels;
  std::vector<engine::HoverWheel*> pads;

  Vec3 position() const { return object->transform().position(); }
  float health() const { return engine ? engine->health : 1; }
};

// Car body dimensions shared by the tests: a 1200 kg car of 1.9 × 0.84 × 4.2 m with its centre of
// mass at the hubs' height.
inline constexpr float kHubY = -0.41f;
inline constexpr float kWheelRadius = 0.38f;
inline constexpr float kPadY = -0.5f;

inline Car makeCar(World& w, const CarOptions& opt = {}, const std::string& name = "Car") {
  Car car;
  SceneObject& o = w.createObject(name);
  car.object = &o;
  Vec3 lift = opt.rotation * Vec3{0, opt.hover ? 0.8f - kPadY : kWheelRadius - kHubY, 0};
  o.transform().setPosition(opt.position + (opt.onGround ? lift : Vec3{}));
  o.transform().setRotation(opt.rotation);

  auto& body = o.addComponent<engine::RigidBody>();
  body.mass = 1200;
  body.centerOfMass = {0, -0.42f, 0};
  body.continuousCollision = true;
  body.velocity = opt.velocity;
  car.body = &body;
  auto& box = o.addComponent<engine::BoxCollider>();
  box.size = {1.9f, 0.84f, 4.2f};
  box.center = {0, 0.18f, 0};

  car.root = &o.addComponent<engine::VehicleRoot>();
  car.root->brakeIsReverse = opt.brakeIsReverse;
  car.root->hover = opt.hover;
  car.damage = &o.addComponent<engine::VehicleDamage>();
  car.assist = &o.addComponent<engine::VehicleAssist>();
  car.stunts = &o.addComponent<engine::StuntDetector>();

  struct Corner {
    const char* name;
    float x, z;
  };
  for (Corner c : {Corner{"WheelFL", -0.8f, 1.3f}, Corner{"WheelFR", 0.8f, 1.3f}, Corner{"WheelRL", -0.8f, -1.3f},
                   Corner{"WheelRR", 0.8f, -1.3f}}) {
    SceneObject& wo = w.createObject(c.name, &o);
    bool front = c.z > 0;
    if (opt.hover) {
      wo.transform().setLocalPosition({c.x, kPadY, c.z});
      car.pads.push_back(&wo.addComponent<engine::HoverWheel>());
      continue;
    }
    wo.transform().setLocalPosition({c.x, kHubY, c.z});
    auto& wheel = wo.addComponent<engine::Wheel>();
    wheel.radius = kWheelRadius;
    wheel.steered = front;
    wheel.handbrake = !front;
    wheel.grip = front ? 1.5f : 1.3f;
    car.wheels.push_back(&wheel);
  }

  if (opt.engine || opt.strength != 1) {
    SceneObject& e = w.createObject("Engine", &o);
    car.engine = &e.addComponent<engine::VehicleEngine>();
    car.engine->ignition = true;
    car.engine->actualInput = opt.engine ? 1.0f : 0.0f;
    car.engine->strength = opt.strength;
  }
  if (opt.gearing != Gearing::None) {
    SceneObject& t = w.createObject("Transmission", &o);
    if (opt.gearing == Gearing::Continuous) {
      car.transmission = &t.addComponent<engine::ContinuousTransmission>();
    } else {
      auto& g = t.addComponent<engine::GearboxTransmission>();
      g.automatic = opt.gearing == Gearing::Gearbox;
      car.transmission = &g;
    }
  }
  return car;
}

} // namespace rb::test
