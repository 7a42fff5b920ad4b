/*
 * Checks which particle effects a car asks for as it is damaged, wrecked, crashed or slid.
 * FeedbackCar builds the scene and hands CarFeedback one emitter per effect, plus two for the
 * explosion, while keeping raw pointers to them. A test sets the engine's health or the body's
 * velocity, runs frames, and then reads the emitters. Smoke and fire are judged by whether they
 * play, the other effects by the bursts queued on them. Reading bursts empties the queue, so a
 * count covers only the time since the last read.
 */
#include "driving/car_feedback.h"
#include "driving_scene.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/vehicle/vehicle_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::ParticleSystem;
using engine::Surface;
using engine::Vec3;

// A car with its feedback and an emitter for each effect; with Bullet, optionally on a floor of
// the given surface, with wheels, and a wall across +z at z = 5.
struct FeedbackCar {
  struct Setup {
    Physics physics = Physics::None;
    bool wheels = false;
    std::optional<Surface> floor;
    bool wall = false;
  };
  engine::SceneObject* car = nullptr;
  engine::RigidBody* body = nullptr;
  engine::VehicleEngine* engine = nullptr;
  CarFeedback* feedback = nullptr;
  ParticleSystem *smoke = nullptr, *sparks = nullptr, *skid = nullptr, *dust = nullptr, *fire = nullptr;
  std::vector<ParticleSystem*> explosion;
  // Declared last because its constructor runs the setup lambda, which fills the members above.
  // Placed earlier, their own initialisers would run after it and clear them.
  DrivingScene scene;

  explicit FeedbackCar(Setup s)
      : scene(
            [this, s](engine::World& w) {
              if (s.floor) {
                engine::SceneObject& ground = w.createObject("Ground");
                // The box is 1 m thick, so a centre at -0.5 puts its top at y = 0.
                ground.transform().setPosition({0, -0.5f, 0});
                ground.addComponent<engine::BoxCollider>().size = {400, 1, 400};
                // The kind of ground travels in the renderer's material, so the floor needs a
                // renderer as well as a collider.
                auto& look = ground.addComponent<engine::Renderer>();
                look.material = std::make_shared<const engine::Material>(engine::Material{"floor", {}, *s.floor});
              }
              if (s.wall) {
                engine::SceneObject& wall = w.createObject("Wall");
                // Half the 1 m thickness off 5.5 leaves the near face at z = 5, which the sparks
                // test relies on.
                wall.transform().setPosition({0, 0, 5.5f});
                wall.addComponent<engine::BoxCollider>().size = {20, 20, 1};
              }
              car = &makeCarBody(w);
              car->transform().setPosition({0, s.floor ? kRideHeight : 0, 0});
              body = car->getComponent<engine::RigidBody>();
              if (s.wheels) addWheels(w, *car);
              engine = &w.createObject("Engine", car).addComponent<engine::VehicleEngine>();
              feedback = &car->addComponent<CarFeedback>();
              auto emitter = [&](const char* name) {
                return &w.createObject(name, car).addComponent<ParticleSystem>();
              };
              // The inner assignment keeps the pointer for the test, and the outer one gives the
              // same emitter to the feedback.
              feedback->smoke = *(smoke = emitter("Smoke"));
              feedback->sparks = *(sparks = emitter("Sparks"));
              feedback->skid = *(skid = emitter("Skid"));
              feedback->dust = *(dust = emitter("Dust"));
              feedback->fire = *(fire = emitter("Fire"));
              for (const char* part : {"Flash", "Fireball"}) {
                explosion.push_back(emitter(part));
                feedback->explosion.emplace_back(explosion.back());
              }
              // Paired with the explosion emitters by index: 2 for "Flash" and 20 for "Fireball".
              // Keep both lists in the same order.
              feedback->explosionCounts = {2, 20};
            },
            s.physics) {
    // Without a floor the car would fall away, so gravity is turned off and it coasts in a
    // straight line. A scene may also have no physics system, hence the null check.
    if (auto* physics = scene.world.system<engine::PhysicsSystem>(); physics && !s.floor) physics->gravity = {};
  }
  void steps(int n) { scene.frames(n); }
};

// Everything asked of an emitter so far, taken from it.
struct Asked {
  int count = 0;
  std::vector<ParticleSystem::Burst> bursts;
};
// Takes the bursts out of the emitter, so a second call counts only what was asked in between.
// Tests also call it just to throw away earlier bursts.
Asked take(ParticleSystem& e) {
  Asked a;
  a.bursts = e.takeBursts();
  for (const auto& b : a.bursts) a.count += b.count;
  return a;
}

// One minus the mean of the three channels: white gives 0 and black gives 1. Alpha plays no part.
float darkness(engine::Color c) { return 1 - (c.r + c.g + c.b) / 3; }

TEST(CarFeedback, SmokeStartsWhenDamagedAndThickensAndDarkensAsHealthFalls) {
  FeedbackCar f({});
  struct Case {
    float health;
    bool smokes;
  };
  const Case cases[] = {{1, false}, {0.9f, false}, {0.7f, true}, {0.4f, true}, {0.1f, true}, {0, true}};
  // Set below any value a smoking car should give, so the first smoking case passes and later ones
  // must beat the case before. Darkness can be 0 for white, hence -1.
  float rate = 0, size = 0, dark = -1;
  for (const Case& k : cases) {
    f.engine->health = k.health;
    f.steps(1);
    EXPECT_EQ(f.smoke->isPlaying(), k.smokes) << "health " << k.health;
    if (!k.smokes) continue;
    EXPECT_GT(f.smoke->emissionRate, rate) << "health " << k.health;
    EXPECT_GT(f.smoke->endSize, size) << "health " << k.health;
    EXPECT_GT(darkness(f.smoke->startColor), dark) << "health " << k.health;
    rate = f.smoke->emissionRate;
    size = f.smoke->endSize;
    dark = darkness(f.smoke->startColor);
  }
  f.engine->health = 1; // repaired
  f.steps(1);
  EXPECT_FALSE(f.smoke->isPlaying());
}

// At 0.05 health the car is still no wreck. Reaching 0 lights the fire and fires the explosion
// once; only a repair arms it again.
TEST(CarFeedback, AWreckBurnsAndExplodesOnceUntilRepaired) {
  FeedbackCar f({});
  f.engine->health = 0.05f;
  f.steps(3);
  EXPECT_FALSE(f.fire->isPlaying());
  EXPECT_EQ(take(*f.explosion[1]).count, 0);

  f.engine->health = 0;
  f.steps(1);
  EXPECT_TRUE(f.fire->isPlaying());
  EXPECT_EQ(take(*f.explosion[0]).count, 2);
  EXPECT_EQ(take(*f.explosion[1]).count, 20);
  // The earlier takes emptied the queue, so a count of 0 here means that nothing was added during
  // these 30 frames.
  f.steps(30);
  EXPECT_TRUE(f.fire->isPlaying());
  EXPECT_EQ(take(*f.explosion[1]).count, 0) << "one explosion per wreck";

  f.engine->health = 1;
  f.steps(1);
  EXPECT_FALSE(f.fire->isPlaying());
  f.engine->health = 0;
  f.steps(1);
  EXPECT_EQ(take(*f.explosion[1]).count, 20) << "a new wreck explodes again";
}

TEST(CarFeedback, SparksWhereTheCarHitsAWallMoreForHarderHits) {
  struct Case {
    float speed; // (m/s) toward the wall
    int least, most;
  };
  const Case cases[] = {{1, 0, 0}, {6, 3, 40}, {16, 15, 200}};
  // Below zero so that the slowest case, which must give no sparks, still counts as more than the
  // one before.
  int previous = -1;
  for (const Case& k : cases) {
    // A new car for each speed. It has no wheels and no gravity, so it drifts to the wall at the
    // speed set below.
    FeedbackCar f({.physics = Physics::Bullet, .floor = std::nullopt, .wall = true});
    f.body->velocity = {0, 0, k.speed};
    f.steps(120);
    Asked sparks = take(*f.sparks);
    std::string what = "at " + std::to_string(k.speed) + " m/s";
    EXPECT_GE(sparks.count, k.least) << what;
    EXPECT_LE(sparks.count, k.most) << what;
    EXPECT_GT(sparks.count, previous) << what;
    previous = sparks.count;
    for (const auto& b : sparks.bursts) {
      // The burst must carry its own point of contact instead of coming from where the emitter
      // sits on the car.
      EXPECT_FALSE(b.atEmitter);
      EXPECT_NEAR(b.point.z, 5, 0.3f) << what << ": at the wall's face";
      EXPECT_LT(b.normal.z, -0.9f) << what << ": flying off the wall";
    }
  }
}

TEST(CarFeedback, SlidingWheelsMarkTheGroundAndLooseGroundThrowsDust) {
  struct Case {
    const char* what;
    Surface floor;
    Vec3 velocity;
    bool skids, dusts;
  };
  // Skid marks and dust are independent: asphalt gives only marks, grass only dust, sand both.
  // Rolling on concrete shows that speed alone gives neither.
  const Case cases[] = {
      {"at rest on dirt", Surface::Dirt, {}, false, false},
      {"sliding sideways on asphalt", Surface::Asphalt, {12, 0, 0}, true, false},
      {"sliding sideways on sand", Surface::Sand, {12, 0, 0}, true, true},
      {"rolling on grass", Surface::Grass, {0, 0, 10}, false, true},
      {"rolling on concrete", Surface::Concrete, {0, 0, 10}, false, false},
  };
  for (const Case& k : cases) {
    FeedbackCar f({.physics = Physics::Bullet, .wheels = true, .floor = k.floor});
    f.steps(60); // settle on the springs
    // Settling may slide or bounce the wheels, so whatever it asked for is dropped before the real
    // motion starts.
    take(*f.skid);
    take(*f.dust);
    f.body->velocity = k.velocity;
    f.steps(10);
    // The body gets its speed at once while the wheels still stand, so they slip at first. Those
    // marks are dropped for the rolling cases; a sideways slide keeps them.
    if (k.velocity.z != 0) take(*f.skid); // the wheels spin up to the road's speed
    f.steps(10);
    Asked skid = take(*f.skid);
    Asked dust = take(*f.dust);
    EXPECT_EQ(skid.count > 0, k.skids) << k.what;
    EXPECT_EQ(dust.count > 0, k.dusts) << k.what;
    for (const auto& b : skid.bursts) {
      // Allows heights from 0 to 0.06 m, at or just above the floor's top at y = 0.
      EXPECT_NEAR(b.point.y, 0.03f, 0.03f) << k.what << ": marks lie on the ground";
      EXPECT_GT(b.normal.y, 0.99f) << k.what;
    }
  }
}

} // namespace
} // namespace rb::test
