/*
 * Tests what collisions cost a car. WallScene drives one at a wall, and the tests read its health,
 * crash state and impact count after some fixed steps, 50 to a second. Health starts at 1, so a
 * loss is 1 minus what is left. The last two tests build their own worlds for a ram between cars
 * and a drop onto the wheels.
 */
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

// A car heading +z at `speed` toward a wall whose face is `gap` metres ahead of its bumper.
struct WallScene {
  Car car;
  std::unique_ptr<VehicleWorld> v;

  WallScene(float speed, float strength, float gap = 4) {
    v = std::make_unique<VehicleWorld>([&](World& w) {
      makeFloor(w);
      // The bumper is 2.1 ahead of the car's origin and the wall is 1 thick, so its centre is half
      // a metre behind its face: with a gap of 4, the face is at z 6.1 and the centre at 6.6.
      makeBox(w, "Wall", {0, 2, 2.1f + gap + 0.5f}, {20, 4, 1});
      CarOptions opt;
      opt.velocity = {0, 0, speed};
      opt.strength = strength;
      opt.engine = true;
      car = makeCar(w, opt);
    });
  }
};

// Strength 1 takes away the whole loss and strength 0 none of it. The 35 m/s case has the same
// range as 20 m/s because both are past the speed where the cost peaks.
TEST(VehicleDamage, ImpactsCostHealthByTheirSpeed) {
  struct Case {
    const char* name;
    float speed;
    float strength;
    float minLoss, maxLoss;
  };
  // A wall costs a car a quarter of what another car's hit would, and the most a hit can cost at
  // all is reached at 14 m/s.
  for (Case c : {Case{"20 m/s, strength 0.5", 20, 0.5f, 0.05f, 0.1f}, Case{"2 m/s bump", 2, 0.5f, 0, 0},
                 Case{"20 m/s, strength 1", 20, 1, 0, 0}, Case{"20 m/s, strength 0", 20, 0, 0.1f, 0.2f},
                 Case{"10 m/s, strength 0", 10, 0, 0.05f, 0.12f}, Case{"35 m/s, strength 0", 35, 0, 0.1f, 0.2f}}) {
    SCOPED_TRACE(c.name);
    WallScene s(c.speed, c.strength);
    bool crashed = false;
    s.v->stepsWhile(3 * 50, [&] {
      // The crash state passes before the run ends, so it is latched step by step.
      crashed = crashed || s.car.root->crashing();
      return true;
    });
    float loss = 1 - s.car.health();
    EXPECT_GE(loss, c.minLoss);
    EXPECT_LE(loss, c.maxLoss);
    EXPECT_LT(s.car.root->forwardSpeed(), c.speed * 0.5f) << "the wall stopped the car";
    // The limit of 3 only parts the 2 m/s bump from the real crashes in the table.
    EXPECT_EQ(crashed, c.speed > 3) << "crash state";
    EXPECT_EQ(s.car.damage->impactCount(), c.speed > 3 ? 1 : 0) << "impacts are counted whatever the strength";
  }
}

TEST(VehicleDamage, CrashStateLastsAMoment) {
  WallScene s(15, 0.5f);
  int crashSteps = 0;
  s.v->stepsWhile(3 * 50, [&] {
    crashSteps += s.car.root->crashing() ? 1 : 0;
    return true;
  });
  // 9 to 16 steps are 0.18 to 0.32 s.
  EXPECT_GE(crashSteps, 9);
  EXPECT_LE(crashSteps, 16);
  EXPECT_FALSE(s.car.root->crashing());
}

TEST(VehicleDamage, PushingAgainstAWallDoesNotDrain) {
  // Starts at rest 0.3 m from the wall, so the car leans on it with hardly any impact speed.
  WallScene s(0, 0, 0.3f);
  s.car.root->setAccel(1);
  s.v->steps(3 * 50);
  EXPECT_EQ(s.car.health(), 1);
  // The 0.3 m gap plus 5 cm of slack.
  EXPECT_LT(s.car.position().z, 0.35f) << "it stayed at the wall";
  EXPECT_FALSE(s.car.root->crashing());
}

TEST(VehicleDamage, PushingOnAfterACrashCostsNothingMore) {
  WallScene s(20, 0.5f);
  s.car.root->setAccel(1);
  // At 20 m/s the 4 m gap takes about 0.2 s, so the crash falls well within this first second.
  s.v->steps(50);
  float afterCrash = s.car.health();
  // Without a real loss here, the equality below would prove nothing.
  ASSERT_LT(afterCrash, 0.97f);
  s.v->steps(3 * 50);
  EXPECT_EQ(s.car.health(), afterCrash);
  EXPECT_EQ(s.car.damage->impactCount(), 1);
}

TEST(VehicleDamage, RepairRestoresHealth) {
  WallScene s(25, 0.2f);
  s.v->steps(50);
  ASSERT_LT(s.car.health(), 0.95f);
  EXPECT_GT(s.car.damage->lastImpactSpeed(), 20);
  s.car.damage->repair();
  EXPECT_EQ(s.car.health(), 1);
  EXPECT_EQ(s.car.damage->impactCount(), 0);
  // The car still stands near the wall, so another second shows whether the repaired state holds.
  s.v->steps(50);
  EXPECT_EQ(s.car.health(), 1) << "the old impact is not counted again";
}

// Both cars have strength 0.3, so the difference in loss comes from their roles: the victim stands
// across the rammer's path, its side toward it.
TEST(VehicleDamage, ARamCostsTheRammerLessThanTheCarItStrikesSideOn) {
  Car rammer, victim;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    CarOptions side;
    side.position = {0, 0, 8};
    side.rotation = engine::Quat::euler(0, 90, 0);
    side.strength = 0.3f;
    side.engine = true;
    victim = makeCar(w, side, "Victim");
    CarOptions ram;
    ram.velocity = {0, 0, 15};
    ram.strength = 0.3f;
    ram.engine = true;
    rammer = makeCar(w, ram, "Rammer");
  });
  v.steps(2 * 50);
  float rammerLoss = 1 - rammer.health(), victimLoss = 1 - victim.health();
  EXPECT_GT(victimLoss, 0.1f);
  EXPECT_LE(victimLoss, 0.3f + 1e-4f) << "no hit takes more than that of a full car";
  EXPECT_GT(rammerLoss, 0);
  EXPECT_LT(rammerLoss, victimLoss * 0.5f);
}

TEST(VehicleDamage, LandingOnTheWheelsCostsNothing) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    CarOptions opt;
    opt.position = {0, 3, 0};
    // With no strength to soften it, any damage from the 3 m drop would show.
    opt.strength = 0;
    car = makeCar(w, opt);
  });
  v.steps(2 * 50);
  EXPECT_EQ(car.root->groundedWheels(), 4);
  EXPECT_EQ(car.health(), 1);
}

} // namespace
} // namespace rb::test
