/*
 * Checks how VehicleDebug puts a player's car back on its wheels, on a button press or after a
 * fall, in each game mode. ResetCar sets up a tilted, moving, damaged car with no physics, so any
 * change of position, rotation or health comes from the reset. Tests press a button or place the
 * car below the limit, advance some frames, and compare. The last test uses Bullet instead,
 * because it needs wheels that really touch a ground.
 */
#include "driving/motor.h"
#include "driving/vehicle_debug.h"
#include "driving_scene.h"
#include "game_flow/game_manager.h"
#include "platform/vehicle/vehicle_damage.h"
#include "platform/vehicle/vehicle_globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace rb::test {
namespace {

constexpr float kTol = 1e-4f;

void expectNear(engine::Vec3 a, engine::Vec3 b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A damaged player car lying on its side and moving, in a game of the given mode (none: a bare scene).
// Without a physics system nothing moves it but the reset.
struct ResetCar {
  engine::SceneObject* car = nullptr;
  engine::RigidBody* body = nullptr;
  Motor* motor = nullptr;
  VehicleDebug* debug = nullptr;
  // Kept last, since its constructor runs the lambda that sets the pointers above, and their null
  // initialisers must already have run by then.
  DrivingScene scene;

  explicit ResetCar(std::optional<GAME_MODE> mode, engine::Vec3 at = {5, 2, -3})
      : scene([this, mode, at](engine::World& w) {
          // With no mode there is no GameManager at all, which is a case of its own in the repair
          // test.
          if (mode) w.createObject("GameManager").addComponent<GameManager>().gameMode = *mode;
          car = &makeCarBody(w);
          car->setTag("Player");
          car->transform().setPosition(at);
          // The yaw of 30 is what righting the car must keep, while the pitch of 20 and roll of 90
          // must go.
          car->transform().setRotation(engine::Quat::euler(20, 30, 90));
          body = car->getComponent<engine::RigidBody>();
          body->velocity = {3, -4, 5};
          body->angularVelocity = {1, 2, 3};
          car->addComponent<engine::VehicleDamage>();
          motor = &w.createObject("Engine", car).addComponent<Motor>();
          motor->health = 0.3f;
          debug = &car->addComponent<VehicleDebug>();
          debug->spawnPos = {10, 1, 20};
          // A direction to face, not angles: the car must end up with its forward along +x.
          debug->spawnRot = {1, 0, 0};
        }) {
    // Runs the first frame, so the components have started before a test presses anything.
    scene.frames(1);
  }
  void press(const char* button) {
    scene.input().pressButton(button);
    // Allows more frames than one reset needs. As righting lifts the car by 1, the exact height
    // checked afterwards also shows that one press resets once.
    scene.frames(3);
  }
  engine::Transform& t() { return car->transform(); }
  void expectUprightInPlace(engine::Vec3 from) {
    expectNear(t().position(), from + engine::Vec3{0, 1, 0});
    engine::Vec3 e = t().eulerAngles();
    EXPECT_NEAR(e.y, 30, 0.01f);
    expectNear(t().up(), {0, 1, 0});
    expectAtRest();
  }
  void expectAtRest() {
    EXPECT_EQ(body->velocity, engine::Vec3::zero());
    EXPECT_EQ(body->angularVelocity, engine::Vec3::zero());
  }
};

TEST(VehicleDebug, InAFightResetRotationRightsTheCarWithoutRepairing) {
  ResetCar c(GAME_MODE::FightMode);
  engine::Vec3 from = c.t().position();
  c.press(VehicleDebug::kResetRotationButton);
  c.expectUprightInPlace(from);
  EXPECT_FLOAT_EQ(c.motor->health, 0.3f);
}

// The car stays where it is although a spawn point is set. The repair is what sets this button
// apart from the rotation one in a fight.
TEST(VehicleDebug, InAFightResetPositionRightsTheCarInPlaceAndRepairs) {
  ResetCar c(GAME_MODE::FightMode);
  engine::Vec3 from = c.t().position();
  c.press(VehicleDebug::kResetPositionButton);
  c.expectUprightInPlace(from);
  EXPECT_FLOAT_EQ(c.motor->health, 1);
}

TEST(VehicleDebug, ResetRotationRepairsInRaceAndFreePlayOnly) {
  struct Case {
    std::optional<GAME_MODE> mode;
    float health;
  };
  const Case cases[] = {
      {GAME_MODE::FightMode, 0.3f}, {GAME_MODE::RaceMode, 1}, {GAME_MODE::FreePlay, 1}, {std::nullopt, 0.3f}};
  for (const Case& k : cases) {
    ResetCar c(k.mode);
    c.press(VehicleDebug::kResetRotationButton);
    EXPECT_FLOAT_EQ(c.motor->health, k.health) << (k.mode ? static_cast<int>(*k.mode) : -1);
  }
}

TEST(VehicleDebug, InFreePlayResetPositionReturnsToTheSpawnFacingItsDirectionAtRest) {
  ResetCar c(GAME_MODE::FreePlay);
  c.press(VehicleDebug::kResetPositionButton);
  expectNear(c.t().position(), c.debug->spawnPos);
  expectNear(c.t().forward(), {1, 0, 0});
  expectNear(c.t().up(), engine::VehicleGlobals::worldUpDir);
  c.expectAtRest();
  EXPECT_FLOAT_EQ(c.motor->health, 1);
}

TEST(VehicleDebug, TheSpawnDirectionIsTakenAgainstTheWorldUp) {
  ResetCar c(GAME_MODE::FreePlay);
  // Set after the car was built and started, so the up direction has to be read at the moment of
  // the reset. It is at right angles to the spawn direction, so both can be met exactly.
  engine::VehicleGlobals::worldUpDir = {0, 0, 1};
  c.press(VehicleDebug::kResetPositionButton);
  expectNear(c.t().forward(), {1, 0, 0});
  expectNear(c.t().up(), {0, 0, 1});
}

// The limit itself is still allowed: -10 stays put and -10.5 is rescued. In a fight the rescued
// car rises by 1 to -9.5, in free play it goes to the spawn point at height 1.
TEST(VehicleDebug, ACarBelowTheFallLimitIsRescued) {
  struct Case {
    float height;
    std::optional<GAME_MODE> mode;
    bool rescued;
  };
  const Case cases[] = {
      {-10.5f, GAME_MODE::FightMode, true}, {-10.5f, GAME_MODE::FreePlay, true}, {-10, GAME_MODE::FightMode, false},
      {-10, GAME_MODE::FreePlay, false},    {-9, GAME_MODE::FreePlay, false},
  };
  for (const Case& k : cases) {
    ResetCar c(k.mode, {0, k.height, 0});
    c.scene.frames(3);
    float y = c.t().position().y;
    if (!k.rescued) {
      // An exact comparison works because there is no physics to make the car drift.
      EXPECT_EQ(y, k.height) << k.height;
      EXPECT_FLOAT_EQ(c.motor->health, 0.3f);
    } else {
      EXPECT_GE(y, -10) << k.height;
      EXPECT_FLOAT_EQ(c.motor->health, 1) << "every rescue repairs";
    }
  }
}

TEST(VehicleDebug, OutsideFreePlayAFallenCarRisesOneUnitPerRescue) {
  ResetCar c(GAME_MODE::RaceMode, {0, -12.5f, 0});
  EXPECT_FLOAT_EQ(c.t().position().y, -12.5f) << "the rescue waits for the next fixed step";
  c.scene.frames(1);
  EXPECT_FLOAT_EQ(c.t().position().y, -11.5f);
  c.scene.frames(5);
  // Two more rescues, -11.5 to -10.5 to -9.5, bring it above -10, and the remaining three frames
  // leave it alone.
  EXPECT_FLOAT_EQ(c.t().position().y, -9.5f) << "rescued frame after frame until above the limit";
}

TEST(VehicleDebug, OnBulletAFallenCarComesBackNearWhereItLastStoodOnItsWheels) {
  // Declared before the scene because the setup lambda fills it through a reference while the
  // scene is being constructed.
  engine::SceneObject* car = nullptr;
  DrivingScene scene(
      [&](engine::World& w) {
        w.createObject("GameManager").addComponent<GameManager>().gameMode = GAME_MODE::FightMode;
        makeGround(w);
        car = &makeCarBody(w);
        car->setTag("Player");
        car->transform().setPosition({20, kRideHeight, 30});
        addWheels(w, *car);
        car->addComponent<VehicleDebug>();
      },
      Physics::Bullet);
  scene.frames(20);
  // The rescue returns to a place where the wheels stood, so the test first makes sure that all
  // four do.
  ASSERT_EQ(car->getComponent<engine::VehicleRoot>()->groundedWheels(), 4);
  // Off the level, far from there and below the limit.
  car->transform().setPosition({300, -12, 300});
  scene.frames(5);
  engine::Vec3 p = car->transform().position();
  // Leaves some room because the car may land close to the old spot rather than on it. Rising in
  // place would leave it hundreds of units away.
  EXPECT_LT(std::hypot(p.x - 20, p.z - 30), 3);
  EXPECT_NEAR(p.y, kRideHeight, 0.35f);
}

} // namespace
} // namespace rb::test
