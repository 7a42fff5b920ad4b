#pragma once

#include "platform/backends/bullet/bullet_physics.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/memory_store.h"

#include <cmath>
#include <functional>
#include <string>

namespace rb::test {

// A headless world with the Bullet physics and small helpers to build a scene and run it.
struct PhysicsWorld {
  using Builder = std::function<void(PhysicsWorld&)>;

  engine::MemoryStore store;
  engine::World world{store};
  engine::PhysicsSystem& physics;

  // `build` makes the scene's content; a reload builds it again.
  explicit PhysicsWorld(Builder build = {})
      : physics(world.addSystem<engine::PhysicsSystem>(engine::makeBulletPhysics())) {
    world.addScene("physics", [this, build](engine::World&) {
      if (build) build(*this);
    });
    world.loadSceneNow(0);
  }

  engine::SceneObject& object(const std::string& name, engine::Vec3 position, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = world.createObject(name, parent);
    o.transform().setLocalPosition(position);
    return o;
  }

  // A static box floor 100 m wide whose top is at `top`.
  engine::BoxCollider& floor(float top = 0, float thickness = 1) {
    auto& c = object("floor", {0, top - thickness / 2, 0}).addComponent<engine::BoxCollider>();
    c.size = {100, thickness, 100};
    return c;
  }

  engine::BoxCollider& staticBox(const std::string& name, engine::Vec3 position,
                                 engine::Vec3 size = engine::Vec3::one()) {
    auto& c = object(name, position).addComponent<engine::BoxCollider>();
    c.size = size;
    return c;
  }

  // A dynamic box body with one box collider.
  engine::RigidBody& box(const std::string& name, engine::Vec3 position, engine::Vec3 size = engine::Vec3::one(),
                         float mass = 1) {
    engine::SceneObject& o = object(name, position);
    o.addComponent<engine::BoxCollider>().size = size;
    auto& body = o.addComponent<engine::RigidBody>();
    body.mass = mass;
    return body;
  }

  // One frame of one fixed step, so one physics step.
  void step(int count = 1) {
    for (int i = 0; i < count; ++i) world.runFrame(engine::FrameClock::kFixedStep);
  }
  void simulate(double seconds) { step(static_cast<int>(std::lround(seconds / engine::FrameClock::kFixedStep))); }
};

} // namespace rb::test
