// The cost of one fixed step (the components' fixed steps and the physics step) with two cars
// driving among 200 static boxes on a floor, with and without the vehicle layer's work.
#include "platform/backends/bullet/bullet_physics.h"
#include "platform/engine/frame_clock.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/memory_store.h"
#include "platform/vehicle/stunt_detector.h"
#include "platform/vehicle/transmission.h"
#include "platform/vehicle/vehicle_assist.h"
#include "platform/vehicle/vehicle_damage.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/wheel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace rb::engine;

// A floor of 20 m triangle tiles, 400 m square, its top at y = 0.
void addFloor(World& w) {
  SceneObject& o = w.createObject("Floor");
  auto& mesh = o.addComponent<MeshCollider>();
  // Twenty tiles a side need 21 vertices a side, 441 in all. Index 0 gives 400 * (0 - 0.5) = -200
  // and index 20 gives 200, so the floor is centred on the origin.
  constexpr int kTiles = 20;
  constexpr float kSize = 400;
  for (int j = 0; j <= kTiles; ++j) {
    for (int i = 0; i <= kTiles; ++i) {
      mesh.vertices.push_back(
          {kSize * (static_cast<float>(i) / kTiles - 0.5f), 0, kSize * (static_cast<float>(j) / kTiles - 0.5f)});
    }
  }
  // A row holds one vertex more than it has tiles. For i = 0, j = 1 the corners are a = 21, b =
  // 22, c = 42 and d = 43.
  constexpr std::uint32_t kRow = kTiles + 1;
  for (std::uint32_t j = 0; j < kTiles; ++j) {
    for (std::uint32_t i = 0; i < kTiles; ++i) {
      std::uint32_t a = j * kRow + i, b = a + 1, c = a + kRow, d = c + 1;
      // By the right-hand rule a, c, b and b, c, d both have normals along +y; reordering one of
      // them would turn half of the tile over.
      for (std::uint32_t k : {a, c, b, b, c, d}) mesh.indices.push_back(k);
    }
  }
}

// 200 crates on a grid, with lanes between them.
void addBoxes(World& w) {
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = w.createObject("Box" + std::to_string(i));
    // Fifteen boxes fill a row, so x runs from -140 to 140. Box 199 is column 4 of row 13, at x =
    // -60, z = 120. Boxes 2 m wide and 20 m apart leave lanes of 18 m.
    float x = -140.0f + 20.0f * static_cast<float>(i % 15);
    float z = -140.0f + 20.0f * static_cast<float>(i / 15);
    o.transform().setPosition({x, 1, z});
    o.addComponent<BoxCollider>().size = {2, 2, 2};
  }
}

VehicleRoot& addCar(World& w, const std::string& name, Vec3 position) {
  SceneObject& car = w.createObject(name);
  // The lift puts the wheels just on the floor: 0.79 less the wheel offset 0.41 and the radius
  // 0.38 is 0. A change to either of those needs a new lift.
  car.transform().setPosition(position + Vec3{0, 0.79f, 0});
  auto& body = car.addComponent<RigidBody>();
  body.mass = 1200;
  body.centerOfMass = {0, -0.42f, 0};
  body.continuousCollision = true;
  auto& box = car.addComponent<BoxCollider>();
  box.size = {1.9f, 0.84f, 4.2f};
  box.center = {0, 0.18f, 0};
  auto& root = car.addComponent<VehicleRoot>();
  car.addComponent<VehicleDamage>();
  car.addComponent<VehicleAssist>();
  car.addComponent<StuntDetector>();
  for (float z : {1.3f, -1.3f}) {
    for (float x : {-0.8f, 0.8f}) {
      SceneObject& wo = w.createObject("Wheel", &car);
      wo.transform().setLocalPosition({x, -0.41f, z});
      auto& wheel = wo.addComponent<Wheel>();
      wheel.radius = 0.38f;
      wheel.steered = z > 0;
      wheel.handbrake = z < 0;
    }
  }
  auto& engine = w.createObject("Engine", &car).addComponent<VehicleEngine>();
  engine.ignition = true;
  engine.actualInput = 0.6f;
  w.createObject("Transmission", &car).addComponent<GearboxTransmission>();
  return root;
}

// The store is declared before the world because the world is constructed from it and has to be
// destroyed first. The scene builder captures this, so a Scene must stay where it was built.
struct Scene {
  MemoryStore store;
  World world{store};
  std::vector<VehicleRoot*> cars;

  explicit Scene(bool vehicleLayer) {
    world.addSystem<PhysicsSystem>(makeBulletPhysics());
    world.addScene("bench", [this](World& w) {
      addFloor(w);
      addBoxes(w);
      cars.push_back(&addCar(w, "CarA", {-10, 0, -150}));
      cars.push_back(&addCar(w, "CarB", {10, 0, -150}));
    });
    // The builder above fills cars here, which the loop below depends on.
    world.loadSceneNow(0);
    for (VehicleRoot* car : cars) {
      car->setAccel(0.6f);
      car->setSteer(0.35f); // round and round, among the boxes
      if (!vehicleLayer) car->setEnabled(false);
    }
    // These steps, like the loading, come before the benchmark's own loop, so neither is part of
    // the measured time.
    for (int i = 0; i < 50; ++i) step();
  }
  void step() { world.runFrame(FrameClock::kFixedStep); }
};

void FixedStepTwoCars(benchmark::State& state) {
  Scene scene(true);
  std::uint64_t before = scene.world.fixedStepCount();
  for (auto _ : state) scene.step();
  // The rate comes from the world's own step counter, not from the iterations, so it stays a rate
  // per fixed step whatever number of steps a frame runs.
  state.SetItemsProcessed(static_cast<std::int64_t>(scene.world.fixedStepCount() - before));
}
BENCHMARK(FixedStepTwoCars)->Unit(benchmark::kMicrosecond);

// The same scene with the cars' vehicle roots switched off: the physics alone.
void FixedStepTwoBodiesWithoutVehicleLayer(benchmark::State& state) {
  Scene scene(false);
  std::uint64_t before = scene.world.fixedStepCount();
  for (auto _ : state) scene.step();
  state.SetItemsProcessed(static_cast<std::int64_t>(scene.world.fixedStepCount() - before));
}
BENCHMARK(FixedStepTwoBodiesWithoutVehicleLayer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
