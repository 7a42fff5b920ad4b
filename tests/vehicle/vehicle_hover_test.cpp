/*
 * Floats a four-pad hover car over a flat floor in real physics steps, fifty to a simulated
 * second, and checks its ride height, drive, drop and steering once it has had time to settle.
 */
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rb::test {
namespace {

struct HoverScene {
  Car car;
  std::unique_ptr<VehicleWorld> v;
  HoverScene() {
    // The build callback fills car through the captured this, so car is declared before v and
    // already exists when the scene is built.
    v = std::make_unique<VehicleWorld>([&](World& w) {
      makeFloor(w, {400, 1, 400});
      CarOptions opt;
      opt.hover = true;
      // With onGround off no lift is added, so the pads start at 1.5 - 0.5 = 1 m. Starting at z =
      // -150 leaves 350 m of floor ahead and 50 m behind for reversing.
      opt.position = {0, 1.5f, -150};
      opt.onGround = false;
      car = makeCar(w, opt);
    });
  }
  void drive(float speed, float force) {
    for (auto* p : car.pads) {
      p->targetSpeed = speed;
      p->targetForce = force;
    }
  }
};

TEST(VehicleHover, FloatsAtItsHeight) {
  HoverScene s;
  s.v->steps(4 * 50);
  EXPECT_EQ(s.car.root->groundedWheels(), 4);
  for (auto* p : s.car.pads) {
    EXPECT_TRUE(p->grounded());
    EXPECT_NEAR(p->height(), p->hoverHeight, 0.05f);
  }
  EXPECT_LT(std::abs(s.car.body->velocity.y), 0.05f);
  EXPECT_GT(s.car.root->upDir().y, 0.99f);
}

TEST(VehicleHover, DrivesTowardItsTargetSpeed) {
  struct Case {
    float speed;
  };
  for (Case c : {Case{12}, Case{-6}}) {
    SCOPED_TRACE(c.speed);
    HoverScene s;
    s.v->steps(50);
    s.drive(c.speed, 1);
    s.v->steps(6 * 50);
    // The tolerance is a tenth of the speed, 1.2 for 12 and 0.6 for -6; abs keeps it positive in
    // reverse.
    EXPECT_NEAR(s.car.root->forwardSpeed(), c.speed, 0.1f * std::abs(c.speed));
    EXPECT_NEAR(s.car.pads[0]->height(), s.car.pads[0]->hoverHeight, 0.1f);
  }
}

TEST(VehicleHover, DropsWithoutTheFloatFlag) {
  HoverScene s;
  s.v->steps(2 * 50);
  for (auto* p : s.car.pads) p->floatFlag = false;
  s.v->steps(2 * 50);
  for (auto* p : s.car.pads) EXPECT_LT(p->height(), 0.6f * p->hoverHeight);
}

TEST(VehicleHover, TurnsWithTheSteering) {
  HoverScene s;
  s.v->steps(50);
  s.drive(10, 1);
  s.v->steps(3 * 50);
  s.car.root->setSteer(1);
  s.v->steps(2 * 50);
  EXPECT_GT(s.car.root->forwardDir().x, 0.2f);
}

} // namespace
} // namespace rb::test
