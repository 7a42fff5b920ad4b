#pragma once

#include "platform/backends/bullet/bullet_physics.h"
#include "platform/engine/frame_clock.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/memory_store.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/wheel.h"

#include <functional>
#include <string>

namespace rb::test {

enum class Physics { None, Bullet };

// A world whose one scene the test builds. Frames default to one fixed step each. Without physics
// nothing moves the bodies, so a test may set their velocities as the state it needs.
struct DrivingScene {
  engine::MemoryStore store;
  engine::World world{store};

  explicit DrivingScene(std::function<void(engine::World&)> build, Physics physics = Physics::None) {
    if (physics == Physics::Bullet) world.addSystem<engine::PhysicsSystem>(engine::makeBulletPhysics());
    world.addScene("driving", std::move(build));
    world.loadSceneNow(0);
  }
  void frames(int n, double realDelta = engine::FrameClock::kFixedStep) {
    for (int i = 0; i < n; ++i) world.runFrame(realDelta);
  }
  engine::InputState& input() { return world.input(); }
};

// The body of a car: a vehicle root beside a rigid body and its box, without wheels.
inline engine::SceneObject& makeCarBody(engine::World& w, const std::string& name = "Car") {
  engine::SceneObject& car = w.createObject(name);
  car.addComponent<engine::RigidBody>().mass = 1200;
  car.addComponent<engine::BoxCollider>().size = {1.9f, 1.2f, 4.2f};
  car.addComponent<engine::VehicleRoot>();
  return car;
}

// A flat floor whose top is at height 0.
inline void makeGround(engine::World& w) {
  engine::SceneObject& ground = w.createObject("Ground");
  ground.setTag("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<engine::BoxCollider>().size = {400, 1, 400};
}

// Four wheels under a car body, resting on the floor when the car stands at height kRideHeight.
inline constexpr float kRideHeight = 0.8f;
inline void addWheels(engine::World& w, engine::SceneObject& car) {
  car.getComponent<engine::RigidBody>()->centerOfMass = {0, -0.4f, 0};
  struct Corner {
    const char* name;
    float x, z;
  };
  for (Corner c : {Corner{"WheelFL", -0.8f, 1.3f}, Corner{"WheelFR", 0.8f, 1.3f}, Corner{"WheelRL", -0.8f, -1.3f},
                   Corner{"WheelRR", 0.8f, -1.3f}}) {
    engine::SceneObject& o = w.createObject(c.name, &car);
    o.transform().setLocalPosition({c.x, -0.45f, c.z});
    auto& wheel = o.addComponent<engine::Wheel>();
    wheel.steered = c.z > 0;
  }
}

} // namespace rb::test
