/*
 * Runs cars along a long strip with stepped and continuous gearing and checks the gear or ratio
 * against speed, pedals and shift inputs. Each test gets its car from carOnStrip, casts the
 * transmission to its concrete type, sets inputs on the root and steps the world. Gear numbers are
 * indices: 0 is reverse, 1 is neutral and 2 is the first forward gear. Pedals and holds stay set
 * until changed, while a shift press takes effect in a following step and moves one gear.
 */
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rb::test {
namespace {

// The car's pointers lead into the world that v owns, so the two are kept together and the car
// must not be used after v is gone.
struct StripRun {
  Car car;
  std::unique_ptr<VehicleWorld> v;
};

StripRun carOnStrip(Gearing gearing) {
  StripRun r;
  CarOptions opt;
  // The floor is 2400 long about the origin, so it ends at -1200 and 1200. Starting at -1150
  // leaves about 2350 units ahead for reaching top speed.
  opt.position = {0, 0, -1150};
  opt.gearing = gearing;
  r.v = std::make_unique<VehicleWorld>([&](World& w) {
    makeFloor(w, {60, 1, 2400});
    r.car = makeCar(w, opt);
  });
  return r;
}

// Only for cars built with one of the gearbox gearings. For another transmission the cast gives
// null, and there is nothing to refer to.
engine::GearboxTransmission& gearbox(Car& car) { return *dynamic_cast<engine::GearboxTransmission*>(car.transmission); }

TEST(VehicleTransmission, AutomaticGearboxShiftsUpWithSpeed) {
  StripRun r = carOnStrip(Gearing::Gearbox);
  auto& box = gearbox(r.car);
  EXPECT_EQ(box.currentGear(), 1) << "neutral before driving";
  r.car.root->setAccel(1);
  int last = box.currentGear();
  float speedAtLastShift = 0;
  for (int i = 0; i < 25 * 50; ++i) {
    r.v->steps(1);
    int g = box.currentGear();
    ASSERT_GE(g, last) << "no change down under full throttle, step " << i;
    if (g != last) {
      // Each shift must come at a higher speed than the last one. The first is compared with 0, so
      // the car must already be rolling forward.
      EXPECT_GT(r.car.root->forwardSpeed(), speedAtLastShift);
      speedAtLastShift = r.car.root->forwardSpeed();
    }
    last = g;
  }
  // Reverse and neutral take up the first two entries, so the highest gear is the last index, not
  // the number of forward gears.
  EXPECT_EQ(box.currentGear(), static_cast<int>(box.gears.size()) - 1) << "top gear at top speed";
  EXPECT_NEAR(r.car.root->forwardSpeed(), r.car.root->topSpeed, 0.03f * r.car.root->topSpeed);
  EXPECT_GT(r.car.root->engineRpm(), 0.7f);

  r.car.root->setAccel(0);
  r.car.root->setBrake(0.5f);
  r.v->steps(20 * 50);
  EXPECT_LE(box.currentGear(), 2) << "back down as the car slows";
}

TEST(VehicleTransmission, GearboxShowsReverseAndNeutral) {
  StripRun r = carOnStrip(Gearing::ManualGearbox);
  auto& box = gearbox(r.car);
  Vec3 start = r.car.position();
  ASSERT_EQ(box.currentGear(), 1);
  r.car.root->setAccel(1);
  r.v->steps(100);
  EXPECT_EQ(box.currentGear(), 1);
  EXPECT_LT(distance(r.car.position(), start), 0.05f) << "neutral passes no drive";

  r.car.root->pressUpshift();
  r.v->steps(100);
  EXPECT_EQ(box.currentGear(), 2);
  EXPECT_GT(r.car.root->forwardSpeed(), 5);
  float firstGearTop = box.gearTopSpeed(2, r.car.root->topSpeed, r.car.root->reverseSpeed);
  // Six more seconds at full throttle give the car time to run past the top of the gear if the box
  // let it.
  r.v->steps(300);
  EXPECT_LT(r.car.root->forwardSpeed(), firstGearTop * 1.01f) << "a manual box holds its gear";
  EXPECT_EQ(box.currentGear(), 2);

  r.car.root->setAccel(0);
  r.car.root->setBrake(1);
  r.v->steps(300);
  r.car.root->pressDownshift();
  // A step between the presses lets each one take effect by itself: 2 to 1, then 1 to 0.
  r.v->steps(1);
  r.car.root->pressDownshift();
  r.v->steps(1);
  EXPECT_EQ(box.currentGear(), 0);
  r.car.root->setBrake(0);
  r.car.root->setAccel(1);
  r.v->steps(100);
  EXPECT_LT(r.car.root->forwardSpeed(), -3) << "reverse gear drives backwards";
  r.car.root->pressDownshift();
  r.v->steps(1);
  EXPECT_EQ(box.currentGear(), 0) << "nothing below reverse";
}

TEST(VehicleTransmission, UpshiftPressOverridesAnAutomaticForAMoment) {
  StripRun r = carOnStrip(Gearing::Gearbox);
  auto& box = gearbox(r.car);
  r.car.root->setAccel(1);
  r.v->steps(30);
  int g = box.currentGear();
  r.car.root->pressUpshift();
  r.v->steps(1);
  EXPECT_EQ(box.currentGear(), g + 1);
  // Turned off so that four seconds of full brake only stop the car. The test expects it to end in
  // first gear, not in reverse.
  r.car.root->brakeIsReverse = false;
  r.car.root->setAccel(0);
  r.car.root->setBrake(1);
  r.v->steps(4 * 50);
  r.car.root->setBrake(0);
  r.v->steps(10);
  EXPECT_EQ(box.currentGear(), 2) << "the automatic takes over again";
}

TEST(VehicleTransmission, ContinuousRatioMovesWithinItsRange) {
  StripRun r = carOnStrip(Gearing::Continuous);
  auto& cvt = *dynamic_cast<engine::ContinuousTransmission*>(r.car.transmission);
  r.car.root->setAccel(1);
  r.v->steps(1);
  // The ratio starts at its maximum from rest; the tolerance covers what it may move during this
  // one step.
  EXPECT_NEAR(cvt.currentRatio(), cvt.maxRatio, 0.05f);
  float prev = cvt.currentRatio();
  for (int i = 0; i < 20 * 50; ++i) {
    r.v->steps(1);
    float ratio = cvt.currentRatio();
    ASSERT_GE(ratio, cvt.minRatio);
    ASSERT_LE(ratio, cvt.maxRatio);
    ASSERT_LE(ratio, prev + 1e-4f) << "falls as the car speeds up";
    prev = ratio;
  }
  // Below the middle of the range: the ratio must really have travelled, not just have stayed
  // within its limits.
  EXPECT_LT(cvt.currentRatio(), 0.5f * (cvt.minRatio + cvt.maxRatio));
  EXPECT_NEAR(r.car.root->forwardSpeed(), r.car.root->topSpeed, 0.05f * r.car.root->topSpeed);
}

TEST(VehicleTransmission, ManualContinuousFollowsTheShiftHolds) {
  StripRun r = carOnStrip(Gearing::Continuous);
  auto& cvt = *dynamic_cast<engine::ContinuousTransmission*>(r.car.transmission);
  cvt.automatic = false;
  r.v->steps(1);
  float start = cvt.currentRatio();
  r.car.root->setUpshiftHold(1);
  r.v->steps(25);
  // 25 steps are half a second, so a full hold lowers the ratio by half of shiftRate, which is a
  // change per second.
  EXPECT_NEAR(cvt.currentRatio(), start - 0.5f * cvt.shiftRate, 0.03f);
  r.v->steps(200);
  // Four more seconds would carry the ratio past the end, and it must stop exactly there.
  EXPECT_EQ(cvt.currentRatio(), cvt.minRatio);
  r.car.root->setUpshiftHold(0);
  r.car.root->pressDownshift();
  r.v->steps(1);
  // Unlike a hold, a press moves the ratio by a fixed tenth of the range, whatever the step
  // length.
  EXPECT_NEAR(cvt.currentRatio(), cvt.minRatio + 0.1f * (cvt.maxRatio - cvt.minRatio), 1e-4f);
}

} // namespace
} // namespace rb::test
