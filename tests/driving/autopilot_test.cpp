/*
 * Checks how the autopilot takes over the player's car, chooses what to drive at and hands the car
 * back. PlayerCar builds a scene with fixed player axes, and a test then switches the autopilot,
 * runs frames and reads the inputs that reached the VehicleRoot. The axis values differ from what
 * the autopilot asks for, so those inputs show who is driving. The target is an active enemy in a
 * fight and a waypoint otherwise, and with neither the car is held on the brake. All but the last
 * test run on still physics, where the car's place is known and steering can be computed by hand.
 */
#include "driving/autopilot.h"
#include "driving/basic_input.h"
#include "driving/control_scheme.h"
#include "driving/mobile_input_get.h"
#include "game_flow/game_manager.h"
#include "pursuit_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rb::test {
namespace {

constexpr float kTol = 1e-4f;

// The player's car with its input components as the game builds them (in a game the control scheme
// picks the wheel, "Steering": BasicInput on, the tilt input off) and an autopilot; the scene's
// physics is the still one unless `bullet`.
struct PlayerCar {
  engine::SceneObject* car = nullptr;
  engine::VehicleRoot* vp = nullptr;
  BasicInput* basic = nullptr;
  MobileInputGet* tilt = nullptr;
  Autopilot* autopilot = nullptr;
  GameManager* gm = nullptr;
  // Must stay the last member. Its constructor runs the setup lambda, which fills the pointers
  // above; were it declared first, their nullptr initialisers would run afterwards and wipe them.
  DrivingScene scene;

  PlayerCar(std::optional<GAME_MODE> mode, const std::function<void(engine::World&)>& more, bool bullet = false)
      : scene(
            [this, mode, more, bullet](engine::World& w) {
              if (!bullet) w.addSystem<engine::PhysicsSystem>(std::make_unique<StillPhysics>());
              if (bullet) makeGround(w);
              // With no mode there is no GameManager in the scene at all, and gm stays null.
              if (mode) {
                gm = &w.createObject("GameManager").addComponent<GameManager>();
                gm->gameMode = *mode;
                gm->gameStatus = GAME_STATUS::GAME_PLAY;
                gm->controlsType = 2;
              }
              car = &makeCarBody(w, "Car1");
              car->setTag("Player");
              car->transform().setPosition({0, kRideHeight, 0});
              addWheels(w, *car);
              car->addComponent<engine::VehicleAssist>();
              vp = car->getComponent<engine::VehicleRoot>();
              car->addComponent<ControlScheme>();
              basic = &car->addComponent<BasicInput>();
              basic->accelAxis = "Accelerate";
              basic->steerAxis = "Steer";
              tilt = &car->addComponent<MobileInputGet>();
              autopilot = &car->addComponent<Autopilot>();
              // Runs last, so the player's car is complete and tagged before a test adds its own
              // objects.
              more(w);
            },
            bullet ? Physics::Bullet : Physics::None) {
    // Held for the whole test. The values are neither 0 nor 1, so they can't be mistaken for the
    // autopilot's full throttle or for a car at rest.
    scene.input().setAxis("Accelerate", 0.6f);
    scene.input().setAxis("Steer", -0.2f);
  }
  // PlayerCar adds no FollowAI, so this is null until the autopilot has been switched on and has
  // run. It is looked up afresh on each call for that reason.
  FollowAI* driver() const { return car->getComponent<FollowAI>(); }
};

// The height in `at` is ignored: the car is put at kRideHeight. Its name doubles as its tag, and
// it gets no wheels here, so a test on Bullet adds them itself.
engine::SceneObject& placeCar(engine::World& w, const std::string& name, engine::Vec3 at, bool active = true) {
  engine::SceneObject& e = makeCarBody(w, name);
  e.setTag(name);
  e.transform().setPosition({at.x, kRideHeight, at.z});
  e.setActive(active);
  return e;
}

// Merely having the component changes nothing: no driver is created and the player's axes pass
// through, even with an enemy to hunt.
TEST(Autopilot, IsOffUntilSwitchedOnAndThePlayerDrives) {
  PlayerCar p(GAME_MODE::FightMode, [](engine::World& w) { placeCar(w, "Enemy1", {0, 0, 40}); });
  p.scene.frames(3);
  EXPECT_FALSE(p.autopilot->isOn());
  EXPECT_EQ(p.driver(), nullptr);
  EXPECT_FLOAT_EQ(p.vp->accelInput(), 0.6f);
  EXPECT_FLOAT_EQ(p.vp->steerInput(), -0.2f);
}

TEST(Autopilot, TakesTheInputsWhileOnAndGivesThemBackAsTheyWere) {
  PlayerCar p(GAME_MODE::FightMode, [](engine::World& w) { placeCar(w, "Enemy1", {0, 0, 40}); });
  p.scene.frames(2);
  // The two inputs start out in different states, so giving back the old state can be told from
  // simply enabling both.
  ASSERT_TRUE(p.basic->enabled());
  ASSERT_FALSE(p.tilt->enabled());

  p.autopilot->setOn(true);
  EXPECT_TRUE(p.autopilot->isOn());
  EXPECT_FALSE(p.basic->enabled());
  EXPECT_FALSE(p.tilt->enabled());
  p.scene.frames(3);
  ASSERT_NE(p.driver(), nullptr);
  EXPECT_TRUE(p.driver()->enabled());
  // The enemy stands straight ahead at z = 40, so the steering below is 0, while the player's axes
  // would give 0.6 and -0.2.
  EXPECT_FLOAT_EQ(p.vp->accelInput(), 1) << "the driver's full throttle toward the enemy ahead";
  EXPECT_NEAR(p.vp->steerInput(), 0, kTol);

  p.autopilot->setOn(false);
  EXPECT_FALSE(p.autopilot->isOn());
  EXPECT_TRUE(p.basic->enabled());
  EXPECT_FALSE(p.tilt->enabled()) << "stays as the control scheme left it";
  EXPECT_FALSE(p.driver()->enabled());
  // Checked before another frame runs: switching off itself clears the throttle, and the player's
  // input writes its own value only in the frames that follow.
  EXPECT_EQ(p.vp->accelInput(), 0) << "left at rest";
  p.scene.frames(2);
  EXPECT_FLOAT_EQ(p.vp->accelInput(), 0.6f);
  EXPECT_FLOAT_EQ(p.vp->steerInput(), -0.2f);
}

// Reactivation makes the control scheme enable BasicInput again, which would leave two writers for
// the same inputs. The autopilot must switch it off once more, yet still remember that it was on,
// so that it can be given back at the end.
TEST(Autopilot, StaysInChargeWhenTheCarComesBackIntoPlay) {
  PlayerCar p(GAME_MODE::FightMode, [](engine::World& w) { placeCar(w, "Enemy1", {0, 0, 40}); });
  p.autopilot->setOn(true);
  p.scene.frames(2);
  p.car->setActive(false);
  p.car->setActive(true); // the control scheme switches the wheel input on again
  // No frame has run since the car came back, so the input has to be off already at this point.
  EXPECT_FALSE(p.basic->enabled());
  p.scene.frames(2);
  EXPECT_FLOAT_EQ(p.vp->accelInput(), 1);
  p.autopilot->setOn(false);
  EXPECT_TRUE(p.basic->enabled());
}

TEST(Autopilot, InAFightHuntsTheActiveEnemy) {
  engine::SceneObject* enemies[4] = {};
  PlayerCar p(GAME_MODE::FightMode, [&](engine::World& w) {
    enemies[0] = &placeCar(w, "Enemy1", {0, 0, 40}, false);
    enemies[1] = &placeCar(w, "Enemy2", {40, 0, 40});
    enemies[2] = &placeCar(w, "Enemy3", {-40, 0, 40}, false);
  });
  p.autopilot->setOn(true);
  p.scene.frames(3);
  // The driver's own first frame picked the car tagged "Player": this car itself.
  EXPECT_EQ(p.driver()->target, enemies[1]);
  EXPECT_LT(p.driver()->resetReverseCount, 0) << "never put back on course, which is the enemy car";
  // From the origin to (40, 40) the unit direction is (0.707, 0.707), and the steering is its
  // sideways part, √0.5. The enemy at (-40, 40) gives the same with a minus sign below.
  EXPECT_NEAR(p.vp->steerInput(), std::sqrt(0.5f), kTol);

  enemies[1]->setActive(false);
  enemies[2]->setActive(true);
  p.scene.frames(2);
  EXPECT_EQ(p.driver()->target, enemies[2]);
  EXPECT_NEAR(p.vp->steerInput(), -std::sqrt(0.5f), kTol);

  // Now no enemy is active. The old target must be dropped, not chased while it is out of play.
  enemies[2]->setActive(false);
  p.scene.frames(2);
  EXPECT_FALSE(p.driver()->target);
  EXPECT_EQ(p.vp->accelInput(), 0) << "nothing to hunt: held";
  EXPECT_EQ(p.vp->ebrakeInput(), 1);
}

// From the car at the origin, waypoint 0 is nearest at 5 m but lies behind. Of the two ahead,
// waypoint 2 is about 22.4 m away (10 across, 20 on) and waypoint 1 is 60 m away, so the start is
// index 2.
TEST(Autopilot, OnACourseStartsFromTheNearestWaypointAhead) {
  struct Case {
    std::optional<GAME_MODE> mode;
    bool withAhead;
    int start; // index into the course
  };
  const Case cases[] = {
      {GAME_MODE::RaceMode, true, 2},
      {GAME_MODE::FreePlay, true, 2},
      {std::nullopt, true, 2},
      {GAME_MODE::RaceMode, false, 0},
  };
  for (const Case& k : cases) {
    std::vector<engine::VehicleWaypoint*> course;
    PlayerCar p(k.mode, [&](engine::World& w) {
      course = makeCourse(w, {{0, kRideHeight, -5}, {0, kRideHeight, 60}, {10, kRideHeight, 20}});
      // With both waypoints ahead inactive only the one behind is left, and it is taken rather
      // than leaving the car without a target.
      if (!k.withAhead) {
        course[1]->object().setActive(false);
        course[2]->object().setActive(false);
      }
    });
    p.autopilot->setOn(true);
    p.scene.frames(3);
    EXPECT_EQ(p.driver()->target, &course[static_cast<std::size_t>(k.start)]->object()) << k.withAhead;
    // The opposite of the fight, where the count stays below 0: on a course the car may be put
    // back.
    EXPECT_EQ(p.driver()->resetReverseCount, 1);
    if (!k.withAhead) continue;
    // From there the driver follows the chain itself.
    p.driver()->target = course[1]->object();
    p.scene.frames(2);
    EXPECT_EQ(p.driver()->target, &course[1]->object());
  }
}

TEST(Autopilot, OnACourseWithoutWaypointsHoldsTheCar) {
  PlayerCar p(GAME_MODE::FreePlay, [](engine::World&) {});
  p.autopilot->setOn(true);
  p.scene.frames(3);
  EXPECT_EQ(p.vp->accelInput(), 0);
  EXPECT_EQ(p.vp->ebrakeInput(), 1);
}

// The enemy has wheels but no driver and is turned to face the player. The start distance is √(12²
// + 40²), about 41.8 m.
TEST(Autopilot, OnBulletClosesOnTheEnemyInAFight) {
  engine::SceneObject* enemy = nullptr;
  PlayerCar p(
      GAME_MODE::FightMode,
      [&](engine::World& w) {
        enemy = &placeCar(w, "Enemy1", {12, 0, 40});
        addWheels(w, *enemy);
        enemy->transform().setRotation(engine::Quat::euler(0, 180, 0));
      },
      true);
  p.autopilot->setOn(true);
  float start = flatDistance(p.car->transform().position(), enemy->transform().position());
  float nearest = start;
  for (int i = 0; i < 60 * 6; ++i) {
    p.scene.frames(1);
    // The smallest distance is kept because the car may hit the enemy or run past it and be
    // farther away when the loop ends.
    nearest = std::min(nearest, flatDistance(p.car->transform().position(), enemy->transform().position()));
  }
  EXPECT_GT(start, 40);
  EXPECT_LT(nearest, 5) << "reaches the enemy";
}

} // namespace
} // namespace rb::test
