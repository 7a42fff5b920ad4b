/*
 * Checks which impacts become crash sounds and when a car's loops run, in two layers. The HitGate
 * tests feed hand-made impacts and times straight to take(), with no world behind them. The
 * CarSounds tests put a car beside a wall in a SoundingCar, let it settle on its wheels, then set
 * velocities or engine health and read play counts, levels and volumes after some frames.
 */
#include "driving/car_sounds.h"
#include "driving_scene.h"
#include "platform/vehicle/vehicle_engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace rb::test {
namespace {

using engine::Impact;

// Builds an impact from its speed in the step before and in this one; from 0 means a new contact,
// anything higher a contact that was already there.
Impact grew(float from, float to) {
  Impact i;
  i.previousSpeed = from;
  i.speed = to;
  return i;
}

// One step's impacts at a game time, and what is heard of them.
struct Step {
  double time;
  std::vector<Impact> impacts;
  bool heard;
  // Read only for a step that is heard, so a case that leaves it out expects a light hit.
  bool heavy = false;
};

TEST(HitGate, HearsEachCrashOnceAndNoSoonerThanTheGap) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const HitGate defaults;
  const double gap = defaults.gap;
  const Case cases[] = {
      {"a touch below the least speed", {{0, {grew(0, 1.2f)}, false}}},
      {"a bump", {{0, {grew(0, 3)}, true, false}}},
      {"a hard hit", {{0, {grew(0, 10)}, true, true}}},
      {"the hardest of a step's impacts decides", {{0, {grew(0, 2), grew(0, 9), grew(0, 3)}, true, true}}},
      {"growth of a crash already heard is the same bang", {{0, {grew(0, 2)}, true}, {1, {grew(2, 12)}, false}}},
      {"a touch that grows into a hit is heard as it crosses", {{0, {grew(0, 1)}, false}, {0.02, {grew(1, 4)}, true}}},
      {"a second crash within the gap stays silent", {{0, {grew(0, 5)}, true}, {gap * 0.5, {grew(0, 12)}, false}}},
      {"a second crash after the gap is heard",
       {{0, {grew(0, 5)}, true}, {gap * 0.5, {grew(0, 5)}, false}, {gap * 1.01, {grew(0, 8)}, true, true}}},
      {"a silent step starts no gap", {{0, {grew(0, 1)}, false}, {0.01, {grew(0, 3)}, true}}},
  };
  for (const Case& c : cases) {
    HitGate gate;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      // The gap runs from the last hit that was heard. In the case with three steps the silent one
      // at 0.5 gaps must not restart it: the third comes 1.01 gaps after the first but just 0.51
      // after the second.
      const auto hit = gate.take(s.impacts, s.time);
      EXPECT_EQ(hit.has_value(), s.heard) << c.what << ", step " << i;
      if (hit && s.heard) {
        EXPECT_EQ(hit->heavy, s.heavy) << c.what << ", step " << i;
      }
    }
  }
}

TEST(HitGate, HarderHitsAreLouderUpToFull) {
  const HitGate defaults;
  float last = 0;
  for (float speed : {defaults.minSpeed, 3.0f, 6.0f, 10.0f, defaults.fullSpeed}) {
    // All hits are at time 0, so one shared gate would silence the second and later ones by its
    // gap.
    HitGate gate;
    const auto hit = gate.take({grew(0, speed)}, 0);
    ASSERT_TRUE(hit) << speed;
    EXPECT_GT(hit->volume, last) << speed << " m/s";
    last = hit->volume;
  }
  EXPECT_NEAR(last, 1, 1e-6f);
  HitGate gate;
  EXPECT_NEAR(gate.take({grew(0, 40)}, 0)->volume, 1, 1e-6f) << "beyond full stays full";
  HitGate soft;
  EXPECT_NEAR(soft.take({grew(0, defaults.minSpeed)}, 0)->volume, defaults.quietest, 1e-6f);
}

// A car on a floor beside a wall that runs along z at x = kWallX, with its sounds; it starts at
// `x`, or a hand's breadth from the wall.
constexpr float kWallX = 4;
// 4 - 0.95 - 0.15 = 2.9: the car's centre when its side, 0.95 out, is 0.15 short of the wall's
// face.
constexpr float kBesideTheWall = kWallX - 0.95f - 0.15f;

struct SoundingCar {
  // The pointers stand before `scene` because its constructor runs the setup function that fills
  // them. Declared after it, they would be set back to null by their own initialisers.
  engine::VehicleRoot* vp = nullptr;
  engine::RigidBody* body = nullptr;
  engine::VehicleEngine* engine = nullptr;
  CarSounds* sounds = nullptr;
  DrivingScene scene;

  explicit SoundingCar(float x = 0)
      : scene(
            [this, x](engine::World& w) {
              makeGround(w);
              engine::SceneObject& wall = w.createObject("Wall");
              wall.transform().setPosition({kWallX + 0.5f, 1.5f, 0});
              wall.addComponent<engine::BoxCollider>().size = {1, 3, 200};
              engine::SceneObject& car = makeCarBody(w);
              car.transform().setPosition({x, kRideHeight, -40});
              addWheels(w, car);
              vp = car.getComponent<engine::VehicleRoot>();
              body = car.getComponent<engine::RigidBody>();
              engine = &w.createObject("Engine", &car).addComponent<engine::VehicleEngine>();
              engine::SceneObject& o = w.createObject("CarSounds", &car);
              sounds = &o.addComponent<CarSounds>();
              auto source = [&](const char* clip, bool loop) {
                auto& a = w.createObject(clip, &o).addComponent<engine::AudioSource>();
                a.clip = clip;
                a.loop = loop;
                return engine::Ref<engine::AudioSource>(&a);
              };
              sounds->lightHit = source("hit_light", false);
              sounds->heavyHit = source("hit_heavy", false);
              sounds->scrape = source("scrape_loop", true);
              sounds->skid = source("skid_loop", true);
              sounds->wreck = source("wreck", false);
              // Has to come after addWheels; the engine and sound objects are children of the car
              // too and are passed over because they have no Wheel.
              for (std::size_t i = 0; i < car.childCount(); ++i) {
                if (auto* wheel = car.child(i).getComponent<engine::Wheel>()) sounds->wheels.emplace_back(wheel);
              }
            },
            Physics::Bullet) {}

  // Settles on the wheels first, so that the landing is no hit.
  void settle() { scene.frames(60); }
  // Runs `steps` fixed steps with the car's velocity set before each.
  void moveFor(int steps, engine::Vec3 velocity) {
    for (int i = 0; i < steps; ++i) {
      // Contacts and tyres change the velocity during a step, so it is set again before the next;
      // with the spin cleared too, the car keeps close to its heading.
      body->velocity = velocity;
      body->angularVelocity = engine::Vec3::zero();
      scene.frames(1);
    }
  }
  int plays(const engine::Ref<engine::AudioSource>& s) const { return s->playCount(); }
};

TEST(CarSounds, AStandingCarIsSilentAndHoldsNoLoops) {
  SoundingCar c;
  c.settle();
  c.scene.frames(60);
  // The counts include the settling frames, so the landing must have been silent as well.
  for (const auto* s :
       {&c.sounds->lightHit, &c.sounds->heavyHit, &c.sounds->scrape, &c.sounds->skid, &c.sounds->wreck}) {
    EXPECT_EQ((*s)->playCount(), 0) << (*s)->clip;
    EXPECT_FALSE((*s)->isPlaying()) << (*s)->clip;
  }
}

// Driven sideways into the wall: a slow touch is a bump, a fast one the heavy crunch, and louder.
TEST(CarSounds, HitsTheWallLouderTheFasterItGoes) {
  struct Case {
    float speed; // (m/s) into the wall
    bool heavy;
  };
  const Case cases[] = {{3, false}, {12, true}};
  float lastVolume = 0;
  for (const Case& k : cases) {
    SoundingCar c(kBesideTheWall);
    c.settle();
    // Set once, then left to the physics: whatever contact with the wall follows in the remaining
    // frames must not count as a second bang.
    c.body->velocity = {k.speed, 0, 0};
    c.scene.frames(60);
    const auto& played = k.heavy ? c.sounds->heavyHit : c.sounds->lightHit;
    const auto& other = k.heavy ? c.sounds->lightHit : c.sounds->heavyHit;
    EXPECT_EQ(c.plays(played), 1) << k.speed << " m/s: one crash, one bang";
    EXPECT_EQ(c.plays(other), 0) << k.speed << " m/s";
    EXPECT_GT(played->volume, lastVolume) << k.speed << " m/s";
    lastVolume = played->volume;
  }
}

TEST(CarSounds, ScrapesWhileSlidingAlongTheWallAndStopsAfter) {
  SoundingCar c(kBesideTheWall);
  c.settle();
  // Sideways up to the wall, then along it while leaning on it.
  c.moveFor(20, {1, 0, 0});
  // The 0.5 m/s into the wall keeps the contact while the 10 m/s along z does the scraping.
  c.moveFor(30, {0.5f, 0, 10});
  EXPECT_TRUE(c.sounds->scrape->isPlaying());
  EXPECT_GT(c.sounds->scrapeLevel(), 0.5f);
  c.moveFor(60, {-2, 0, 0});
  EXPECT_FALSE(c.sounds->scrape->isPlaying()) << "away from the wall";
}

TEST(CarSounds, SkidsWhenTheTyresSlideAndNotWhenTheyRoll) {
  struct Case {
    const char* what;
    engine::Vec3 velocity;
    bool skids;
  };
  const Case cases[] = {{"rolling straight on", {0, 0, 10}, false}, {"sliding sideways", {-8, 0, 4}, true}};
  for (const Case& k : cases) {
    SoundingCar c;
    c.settle();
    c.moveFor(10, k.velocity);
    EXPECT_EQ(c.sounds->skid->isPlaying(), k.skids) << k.what;
    EXPECT_EQ(c.sounds->skidLevel() > 0.3f, k.skids) << k.what;
  }
}

TEST(CarSounds, CrashesOnceWhenTheEngineDies) {
  SoundingCar c;
  c.settle();
  // The wreck sounds when health falls to 0, not for as long as it is 0: 30 frames give one play.
  // Health is then raised for some frames so that the next fall counts again.
  c.engine->health = 0;
  c.scene.frames(30);
  EXPECT_EQ(c.sounds->wreck->playCount(), 1);
  c.engine->health = 1;
  c.scene.frames(5);
  c.engine->health = 0;
  c.scene.frames(5);
  EXPECT_EQ(c.sounds->wreck->playCount(), 2) << "repaired and wrecked again";
}

} // namespace
} // namespace rb::test
