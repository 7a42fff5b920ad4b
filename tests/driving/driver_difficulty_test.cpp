#include "driving/driver_difficulty.h"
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
  DrivingScene scene;

  explicit Enemy(std::optional<int> level, engine::Vec3 targetAt = {0, 0, 100})
      : scene([this, level, targetAt](engine::World& w) {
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
          motor = &w.createObject("Engine", &car).addComponent<engine::VehicleEngine>();
          motor->strength = 0.4f;
          difficulty = &car.addComponent<DriverDifficulty>();
        }) {}
  void reactivate() {
    ai->object().setActive(false);
    ai->object().setActive(true);
  }
};

struct Tuned {
  float speed, followDistance, strength;
  bool canBoost;
};

void expectTuned(const Enemy& e, const Tuned& want, int level) {
  EXPECT_NEAR(e.ai->speed, want.speed, kTol) << level;
  EXPECT_NEAR(e.ai->followDistance, want.followDistance, kTol) << level;
  EXPECT_NEAR(e.motor->strength, want.strength, kTol) << level;
  EXPECT_EQ(e.motor->canBoost, want.canBoost) << level;
}

const Tuned kEasy{0.9f * 0.75f, 2 + 6, 0.4f * 0.6f, false};
const Tuned kNormal{0.9f, 2, 0.4f, true};
const Tuned kHard{1, 2, 0.4f + 0.6f * 0.5f, true};

TEST(DriverDifficulty, EachLevelTunesTheDriverAndTheEngine) {
  struct Case {
    int level;
    Tuned want;
    int effective;
  };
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

TEST(DriverDifficulty, ActivatingAgainStartsFromTheSceneValues) {
  Enemy e(DriverDifficulty::kEasy);
  e.scene.frames(1);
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
  expectTuned(e, kNormal, 0);
  EXPECT_FALSE(e.vp->boostButton());
}

TEST(DriverDifficulty, OnlyHardBoostsAndOnlyWithTheTargetFarAndStraightAhead) {
  struct Case {
    const char* label;
    int level;
    engine::Vec3 target;
    bool boost;
  };
  const Case cases[] = {
      {"hard, far ahead", 3, {0, 0, 100}, true},
      {"hard, near ahead", 3, {0, 0, 20}, false},
      {"hard, far off to the side", 3, {60, 0, 100}, false},
      {"hard, far behind", 3, {0, 0, -100}, false},
      {"normal, far ahead", 2, {0, 0, 100}, false},
      {"easy, far ahead", 1, {0, 0, 100}, false},
  };
  for (const Case& k : cases) {
    Enemy e(k.level, k.target);
    e.scene.frames(3);
    EXPECT_EQ(e.vp->boostButton(), k.boost) << k.label;
  }
}

} // namespace
} // namespace rb::test
