/*
 * Builds a small world with one enemy car and checks how a difficulty level, taken from the game
 * manager's mode, changes the car's driver and engine. Expected values are not typed in: tunedBy()
 * computes them from the component's own default profiles, so retuning a profile does not break
 * the level tests. The remaining tests step the world frame by frame to see when the boost is
 * pressed and whether the engine really starts boosting.
 */
#include "driving/driver_difficulty.h"
#include "driving/motor.h"
#include "game_flow/game_manager.h"
#include "platform/vehicle/vehicle_engine.h"
#include "pursuit_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace rb::test {
namespace {

constexpr float kTol = 1e-5f;

// An enemy car as the scene sets it up (throttle 0.9, follow distance 2, engine strength 0.4),
// rolling at 10 m/s on the still physics toward a car straight ahead, with its difficulty on.
struct Enemy {
  GameManager* gm = nullptr;
  FollowAI* ai = nullptr;
  engine::VehicleEngine* motor = nullptr;
  engine::VehicleRoot* vp = nullptr;
  DriverDifficulty* difficulty = nullptr;
  engine::SceneObject* target = nullptr;
  // Must stay the last member. Its constructor runs the build function, which fills in the
  // pointers above; a pointer declared after it would be set back to null by its own initializer
  // once the scene was built.
  DrivingScene scene;

  explicit Enemy(std::optional<int> level, engine::Vec3 targetAt = {0, 0, 100}, bool realEngine = false)
      : scene([this, level, targetAt, realEngine](engine::World& w) {
          w.addSystem<engine::PhysicsSystem>(std::make_unique<StillPhysics>());
          if (level) {
            gm = &w.createObject("GameManager").addComponent<GameManager>();
            gm->mode = *level;
          }
          target = &w.createObject("Target");
          target->transform().setPosition({targetAt.x, kRideHeight, targetAt.z});
          target->addComponent<engine::RigidBody>();
          ai = &makeDrivenCar(w, {}, 0, "Enemy1");
          ai->speed = 0.9f;
          ai->followDistance = 2;
          ai->target = target;
          engine::SceneObject& car = ai->object();
          car.getComponent<engine::RigidBody>()->velocity = {0, 0, 10};
          vp = car.getComponent<engine::VehicleRoot>();
          engine::SceneObject& e = w.createObject("Engine", &car);
          // Both kinds are handled through the base pointer. The plain engine is enough to look at
          // tuned values; the Motor, with its ignition on, is needed where a boost has to run.
          if (realEngine) {
            auto& m = e.addComponent<Motor>();
            m.ignition = true;
            motor = &m;
          } else {
            motor = &e.addComponent<engine::VehicleEngine>();
          }
          // The scene's throttle, distance and strength are in place before the difficulty is
          // added, so these are the values it starts from.
          motor->strength = 0.4f;
          difficulty = &car.addComponent<DriverDifficulty>();
        }) {}
  // Switching the car off and on makes the difficulty tune again, with whatever mode the game
  // manager holds by then.
  void reactivate() {
    ai->object().setActive(false);
    ai->object().setActive(true);
  }
};

struct Tuned {
  float speed, followDistance, strength, leadTime, backUpTime;
  bool canBoost;
};

// What a profile makes of the scene's car above: throttle 0.9, follow distance 2, strength 0.4, and
// the driver's own lead time 1 s and backing-up time 1 s.
Tuned tunedBy(const DrivingProfile& p) {
  // Up to 1 the profile's strength scales the engine's own; above 1 it closes the gap to full
  // strength instead. With 0.4 in the scene, 0.5 gives 0.2, 1 gives 0.4 by either branch, 1.5
  // gives 0.4 + 0.6 · 0.5 = 0.7 and 2 gives 1.
  float strength = p.strength <= 1 ? 0.4f * p.strength : 0.4f + 0.6f * (p.strength - 1);
  return {p.fullThrottle ? 1 : 0.9f * p.speed, 2, strength, p.leadTime, p.backUpTime, p.boosts};
}

void expectTuned(const Enemy& e, const Tuned& want, int level) {
  EXPECT_NEAR(e.ai->speed, want.speed, kTol) << level;
  EXPECT_NEAR(e.ai->followDistance, want.followDistance, kTol) << level << ": no difficulty holds off";
  EXPECT_NEAR(e.motor->strength, want.strength, kTol) << level;
  EXPECT_NEAR(e.ai->leadTime, want.leadTime, kTol) << level;
  EXPECT_NEAR(e.ai->reverseAttemptTime, want.backUpTime, kTol) << level;
  EXPECT_EQ(e.motor->canBoost, want.canBoost) << level;
}

// Has to stand before the three constants below, which read it: within one source file such
// objects are initialized in the order they are written.
const DriverDifficulty kDefaults;
const Tuned kEasy = tunedBy(kDefaults.easy);
const Tuned kNormal = tunedBy(kDefaults.normal);
const Tuned kHard = tunedBy(kDefaults.hard);

TEST(DriverDifficulty, EachLevelTunesTheDriverAndTheEngine) {
  struct Case {
    int level;
    Tuned want;
    int effective;
  };
  // Levels 0 and 7 have no profile: they are driven as normal, level() reports 2, and one warning
  // is logged.
  const Case cases[] = {{1, kEasy, 1}, {2, kNormal, 2}, {3, kHard, 3}, {0, kNormal, 2}, {7, kNormal, 2}};
  for (const Case& k : cases) {
    Enemy e(k.level);
    expectTuned(e, k.want, k.level);
    EXPECT_EQ(e.difficulty->level(), k.effective);
    EXPECT_EQ(e.scene.world.log().countContaining("is unknown"), k.level == k.effective ? 0u : 1u);
    // The driver takes the tuned throttle as its own at its first frame and keeps to it.
    e.scene.frames(3);
    EXPECT_NEAR(e.vp->accelInput(), k.want.speed, kTol) << k.level;
  }
}

TEST(DriverDifficulty, HarderMeansFasterTougherAndHittingHarderNeverHoldingOff) {
  const DrivingProfile* order[] = {&kDefaults.easy, &kDefaults.normal, &kDefaults.hard};
  for (int i = 0; i + 1 < 3; ++i) {
    const Tuned a = tunedBy(*order[i]), b = tunedBy(*order[i + 1]);
    // Throttle and ease-off time may be equal at neighbouring levels, but strength and hit power
    // have to rise strictly.
    EXPECT_LE(a.speed, b.speed) << i;
    EXPECT_LT(a.strength, b.strength) << i;
    EXPECT_LT(order[i]->hitPower, order[i + 1]->hitPower) << i;
    EXPECT_GE(order[i]->easeOffTime, order[i + 1]->easeOffTime) << i;
  }
  EXPECT_FALSE(kDefaults.easy.boosts);
  EXPECT_TRUE(kDefaults.hard.boosts);
}

TEST(DriverDifficulty, ActivatingAgainStartsFromTheSceneValues) {
  Enemy e(DriverDifficulty::kEasy);
  e.scene.frames(1);
  // Twice in a row, because tuning on top of tuned values would show here: a strength factor of
  // 0.5 would take 0.4 to 0.2 and then to 0.1.
  e.reactivate();
  e.reactivate();
  expectTuned(e, kEasy, 1);
  e.gm->mode = DriverDifficulty::kHard;
  e.reactivate();
  expectTuned(e, kHard, 3);
  e.gm->mode = DriverDifficulty::kNormal;
  e.reactivate();
  expectTuned(e, kNormal, 2);
}

TEST(DriverDifficulty, WithoutAGameStateTheCarStaysAsBuilt) {
  Enemy e(std::nullopt);
  e.scene.frames(3);
  // The values set by the scene and the driver's and engine's own defaults; the level 0 only
  // labels failure messages.
  expectTuned(e, Tuned{0.9f, 2, 0.4f, 1, 1, true}, 0);
  EXPECT_FALSE(e.vp->boostButton());
}

TEST(DriverDifficulty, NormalAndHardBoostOnlyWithTheTargetFarAndStraightAhead) {
  struct Case {
    const char* label;
    int level;
    engine::Vec3 target;
    bool boost;
  };
  const Case cases[] = {
      {"hard, far ahead", 3, {0, 0, 100}, true},
      {"hard, near ahead", 3, {0, 0, 15}, false},
      {"hard, far off to the side", 3, {60, 0, 100}, false},
      {"hard, far behind", 3, {0, 0, -100}, false},
      {"normal, far ahead", 2, {0, 0, 100}, true},
      {"normal, at hard's reach", 2, {0, 0, 25}, false},
      {"easy, far ahead", 1, {0, 0, 100}, false},
  };
  for (const Case& k : cases) {
    Enemy e(k.level, k.target);
    bool pressed = false;
    for (int i = 0; i < 3; ++i) {
      e.scene.frames(1);
      // One press in any of the three frames counts, since the button need not be down in the last
      // one.
      pressed = pressed || e.vp->boostButton();
    }
    EXPECT_EQ(pressed, k.boost) << k.label;
  }
}

TEST(DriverDifficulty, TheHardDriversBoostReallyBegins) {
  // An engine starts a boost only at a fresh press; the driver wants one from its first step.
  Enemy e(DriverDifficulty::kHard, {0, 0, 200}, true);
  int boosting = 0;
  for (int i = 0; i < 30; ++i) {
    e.scene.frames(1);
    boosting += e.motor->boosting ? 1 : 0;
  }
  // Allows for a few frames without boost at the start, before the fresh press reaches the engine.
  EXPECT_GT(boosting, 20);
  EXPECT_LT(e.motor->boost, e.motor->maxBoost) << "the reserve is spent";
}

} // namespace
} // namespace rb::test
