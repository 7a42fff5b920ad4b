/*
 * Tests the driving aids: rollover detection, air control, self-righting and downforce. A test
 * builds a world whose setup callback places the car, sets inputs on `car.root`, runs fixed steps
 * of 0.02 s (50 to a second) and reads the state back. Tests in the air start at a height of 100
 * without a floor, so no wheel contact interferes.
 */
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rb::test {
namespace {

TEST(VehicleAssist, RolledOverOnItsRoofOrSideNotUpright) {
  struct Case {
    const char* name;
    Quat rotation;
    float height;
    bool rolled;
  };
  for (Case c : {Case{"on its roof", Quat::axisAngle(Vec3::forward(), 180), 0.8f, true},
                 Case{"on its roof, leaning", Quat::axisAngle(Vec3::forward(), 150), 1.0f, true},
                 Case{"upright", Quat{}, 0, false}}) {
    SCOPED_TRACE(c.name);
    Car car;
    VehicleWorld v([&](World& w) {
      makeFloor(w);
      CarOptions opt;
      opt.rotation = c.rotation;
      opt.position = {0, c.height, 0};
      // A car that starts overturned must not be placed as if standing on its wheels.
      opt.onGround = !c.rolled;
      car = makeCar(w, opt);
    });
    int firstRolled = -1;
    v.stepsWhile(2 * 50, [&] {
      // Keeps the first step at which the state appeared, so an upright car that reports it even
      // briefly fails, not just one that ends that way. Returning true lets the full two seconds
      // run.
      if (car.assist->rolledOver() && firstRolled < 0) firstRolled = static_cast<int>(v.world.fixedStepCount());
      return true;
    });
    EXPECT_EQ(car.assist->rolledOver(), c.rolled);
    EXPECT_EQ(firstRolled >= 0, c.rolled);
    if (c.rolled) {
      EXPECT_EQ(car.root->groundedWheels(), 0);
    }
  }
}

// Ten seconds of full throttle while weaving; `ever` latches a report from any single step.
TEST(VehicleAssist, NeverRolledOverWhileDrivingAround) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w, {400, 1, 400});
    car = makeCar(w);
  });
  car.root->setAccel(1);
  bool ever = false;
  for (int i = 0; i < 10 * 50; ++i) {
    car.root->setSteer(std::sin(static_cast<float>(i) * 0.02f));
    v.steps(1);
    ever = ever || car.assist->rolledOver();
  }
  EXPECT_FALSE(ever);
  EXPECT_GT(car.root->upDir().y, 0.9f);
}

TEST(VehicleAssist, AirControlTurnsTheCarUpToTheSpinCap) {
  Car car;
  VehicleWorld v([&](World& w) {
    CarOptions opt;
    opt.position = {0, 100, 0};
    car = makeCar(w, opt);
  });
  car.root->setPitch(1);
  v.steps(10);
  Vec3 spin = car.body->angularVelocity;
  // Nose up: the turn is about the car's left axis.
  EXPECT_LT(dot(spin, car.root->rightDir()), -0.5f);
  // Ten steps are 0.2 s, so the spin should be about `airControl` × 0.2.
  EXPECT_NEAR(spin.length(), car.root->airControl * 10 * 0.02f, 0.3f);
  // Two more seconds of the same input bring the spin to its cap: no higher, and within 0.3 below
  // it.
  v.steps(100);
  EXPECT_LE(car.body->angularVelocity.length(), car.root->maxAirSpin + 1e-3f);
  EXPECT_GT(car.body->angularVelocity.length(), car.root->maxAirSpin - 0.3f);
}

TEST(VehicleAssist, SelfRightsInTheAir) {
  Car car;
  VehicleWorld v([&](World& w) {
    CarOptions opt;
    opt.position = {0, 100, 0};
    // Rolled by 60 degrees, the up axis has a y of cos 60 = 0.5; half a second must raise it by
    // over 0.1.
    opt.rotation = Quat::axisAngle(Vec3::forward(), 60);
    opt.onGround = false;
    car = makeCar(w, opt);
  });
  float before = car.root->upDir().y;
  v.steps(25);
  EXPECT_GT(car.root->upDir().y, before + 0.1f);
}

// Compares the mean spring compression of two equal runs, with and without the assist, so the
// car's own weight cancels out.
TEST(VehicleAssist, DownforceWithAllWheelsDown) {
  auto compressionAt = [](bool assist) {
    Car car;
    VehicleWorld v([&](World& w) {
      makeFloor(w, {60, 1, 2400});
      CarOptions opt;
      opt.position = {0, 0, -1150};
      opt.velocity = {0, 0, 30};
      car = makeCar(w, opt);
      if (!assist) car.assist->setEnabled(false);
    });
    car.root->setAccel(1);
    v.steps(100);
    float sum = 0;
    for (auto* w : car.wheels) sum += w->compression();
    return sum / 4;
  };
  EXPECT_GT(compressionAt(true), compressionAt(false) + 0.02f);
}

} // namespace
} // namespace rb::test
