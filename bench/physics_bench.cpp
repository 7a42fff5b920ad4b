/*
 * Times the physics step of a small world on the Bullet backend, with no game app or renderer
 * around it. Building the level fills one scene with bodies and runs 100 untimed steps; the
 * benchmark then takes one step of that same level per iteration. Nothing is reset in between, so
 * each step starts from where the last one left the cars and crates.
 */
#include "platform/backends/bullet/bullet_physics.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/memory_store.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using rb::engine::BoxCollider;
using rb::engine::RigidBody;
using rb::engine::SceneObject;
using rb::engine::Vec3;
using rb::engine::World;

// A level's worth of physics: 196 floor tiles and 4 walls (200 static boxes), 25 crates and two
// car-sized compound bodies driving about.
struct Level {
  // The order of these members matters: the world is built on the store and the physics system is
  // added to the world, so each must exist before the next.
  rb::engine::MemoryStore store;
  World world{store};
  rb::engine::PhysicsSystem& physics{world.addSystem<rb::engine::PhysicsSystem>(rb::engine::makeBulletPhysics())};
  std::vector<RigidBody*> cars;

  Level() {
    world.addScene("level", [](World&) {});
    world.loadSceneNow(0);
    for (int x = 0; x < 14; ++x) {
      // Centres run from -65 to 65 in steps of 10, so the 10-wide tiles meet edge to edge and
      // cover -70 to 70, where the walls stand. Their tops lie at y = 0.
      for (int z = 0; z < 14; ++z) staticBox({x * 10.0f - 65, -0.5f, z * 10.0f - 65}, {10, 1, 10});
    }
    staticBox({-70, 2, 0}, {1, 4, 140});
    staticBox({70, 2, 0}, {1, 4, 140});
    staticBox({0, 2, -70}, {140, 4, 1});
    staticBox({0, 2, 70}, {140, 4, 1});
    for (int i = 0; i < 25; ++i) {
      SceneObject& o = world.createObject("crate");
      o.transform().setPosition({(i % 5) * 3.0f - 6, 0.5f, (i / 5) * 3.0f + 10});
      o.addComponent<BoxCollider>();
      o.addComponent<RigidBody>().mass = 20;
    }
    for (int i = 0; i < 2; ++i) cars.push_back(&car({i * 6.0f - 3, 1, -20}));
    for (int i = 0; i < 100; ++i) step(); // settled and under way
  }

  void staticBox(Vec3 at, Vec3 size) {
    SceneObject& o = world.createObject("static");
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = size;
  }

  RigidBody& car(Vec3 at) {
    SceneObject& o = world.createObject("car");
    o.transform().setPosition(at);
    auto& body = o.addComponent<RigidBody>();
    body.mass = 1200;
    body.centerOfMass = {0, -0.3f, 0};
    body.continuousCollision = true;
    // The chassis reaches 0.3 above the body's origin and the cabin, centred at 0.6, starts there,
    // so the two boxes meet without overlapping.
    world.createObject("chassis", &o).addComponent<BoxCollider>().size = {2, 0.6f, 4.5f};
    SceneObject& cabin = world.createObject("cabin", &o);
    cabin.transform().setLocalPosition({0, 0.6f, -0.3f});
    cabin.addComponent<BoxCollider>().size = {1.6f, 0.6f, 2};
    return body;
  }

  // What the vehicle layer does each step: forces on the cars, then the physics step.
  void step() {
    // The push follows the car's current heading while the torque turns it about y, which bends
    // its path.
    for (RigidBody* c : cars) {
      c->addForce(c->transform().forward() * 8000.0f);
      c->addTorque({0, 600, 0});
    }
    physics.onPhysicsStep(world);
    physics.onTriggerEvents(world);
  }
};

// One physics step; items per second = physics steps per second.
void PhysicsStepOfALevel(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PhysicsStepOfALevel)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
