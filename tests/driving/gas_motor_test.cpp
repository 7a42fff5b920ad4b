/*
 * Drives a car with a GasMotor through short simulated runs and checks the engine input, the load
 * read from targetPitch, and the motion that results. GasCar builds the ground, the body, the
 * wheels, one kind of transmission and the motor. Each test then sets pedals, gear or velocity and
 * steps frames before reading the motor. Gear indices run from 0 for reverse through 1 for
 * neutral, with forward gears from 2, and several loops rely on that numbering.
 */
#include "driving/gas_motor.h"
#include "driving_scene.h"
#include "platform/vehicle/transmission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rb::test {
namespace {

struct GasCar {
  engine::VehicleRoot* vp = nullptr;
  engine::RigidBody* body = nullptr;
  GasMotor* motor = nullptr;
  engine::GearboxTransmission* gearbox = nullptr;
  engine::ContinuousTransmission* cvt = nullptr;
  // Has to stay the last member: its constructor runs the callback that assigns the pointers
  // above, and their nullptr initialisers must already have run.
  DrivingScene scene;

  enum class Box { Gears, ManualGears, Continuous };

  GasCar(Physics physics, Box box = Box::Gears, float height = kRideHeight)
      : scene(
            [this, box, height](engine::World& w) {
              makeGround(w);
              engine::SceneObject& car = makeCarBody(w);
              car.transform().setPosition({0, height, 0});
              addWheels(w, car);
              vp = car.getComponent<engine::VehicleRoot>();
              body = car.getComponent<engine::RigidBody>();
              engine::SceneObject& drivetrain = w.createObject("Transmission", &car);
              // Just one of gearbox and cvt is set and the other stays null, so a test may only
              // use the one that matches its Box.
              if (box == Box::Continuous) {
                cvt = &drivetrain.addComponent<engine::ContinuousTransmission>();
              } else {
                gearbox = &drivetrain.addComponent<engine::GearboxTransmission>();
                // ManualGears leaves the car in neutral until a test presses upshift.
                gearbox->automatic = box == Box::Gears;
              }
              motor = &w.createObject("Engine", &car).addComponent<GasMotor>();
              motor->ignition = true;
            },
            physics) {}
};

TEST(GasMotor, ShapesThrottleAndReverseIntoTheEngineInput) {
  struct Case {
    const char* what;
    float throttle;
    float brake;
    bool brakeIsReverse;
    float forwardSpeed; // m/s
    float input;
  };
  // The ease curve is 3x^2 - 2x^3: 0.25 gives 0.1875 - 0.03125 = 0.15625, while 0, 0.5 and 1 map
  // to themselves. Brake counts as negative input only with brakeIsReverse set and the car not
  // already moving forward at speed.
  const Case cases[] = {
      {"full throttle", 1, 0, true, 0, 1},
      {"a quarter through the ease curve", 0.25f, 0, true, 0, 0.15625f},
      {"brake from rest reverses", 0, 1, true, 0, -1},
      {"brake rolling backwards reverses", 0, 0.5f, true, -3, -0.5f},
      {"brake at speed only brakes", 0, 1, true, 10, 0},
      {"brake that is not reverse", 0, 1, false, 0, 0},
      {"throttle and reverse cancel", 1, 1, true, 0, 0},
      {"negative throttle", -1, 0, true, 0, -1},
  };
  for (const Case& k : cases) {
    GasCar c(Physics::None);
    c.vp->setAccel(k.throttle);
    c.vp->setBrake(k.brake);
    c.vp->brakeIsReverse = k.brakeIsReverse;
    c.body->velocity = {0, 0, k.forwardSpeed};
    c.scene.frames(2);
    EXPECT_NEAR(c.motor->actualInput, k.input, 1e-5f) << k.what;
  }
}

TEST(GasMotor, LoadFollowsTheRevsOfTheCurrentGear) {
  // Coasting at 5 m/s: the low gear turns the engine fast, the top gear slowly.
  for (int gear : {2, 4, 6}) {
    GasCar c(Physics::Bullet, GasCar::Box::ManualGears);
    c.scene.frames(1);
    // Counting starts at 1 because the box starts in neutral, so gear 4 takes three presses. Each
    // press gets its own frame.
    for (int i = 1; i < gear; ++i) {
      c.vp->pressUpshift();
      c.scene.frames(1);
    }
    ASSERT_EQ(c.gearbox->currentGear(), gear);
    // Set after the shifting, so the car is still close to 5 m/s when the load is read. No
    // throttle is applied, which leaves the revs as the only source of load.
    c.body->velocity = {0, 0, 5};
    c.scene.frames(1);
    // The speed is read again because the physics step may have changed it. Revs are its share of
    // the current gear's top speed, so a lower gear gives a higher value.
    float revs = std::abs(c.vp->forwardSpeed()) / c.gearbox->gearTopSpeed(gear, c.vp->topSpeed, c.vp->reverseSpeed);
    EXPECT_NEAR(c.motor->targetPitch, revs, 0.02f) << "gear " << gear;
  }
}

TEST(GasMotor, LoadFollowsTheContinuousRatio) {
  GasCar c(Physics::Bullet, GasCar::Box::Continuous);
  c.scene.frames(1);
  c.body->velocity = {0, 0, 5};
  c.scene.frames(1);
  // Full revs are reached at topSpeed when the ratio is at minRatio. At twice minRatio the same
  // revs come at half that speed.
  float revs = std::abs(c.vp->forwardSpeed()) * c.cvt->currentRatio() / (c.vp->topSpeed * c.cvt->minRatio);
  EXPECT_NEAR(c.motor->targetPitch, revs, 0.02f);
}

TEST(GasMotor, ThrottleRaisesTheLoadAndFreeRevsReachFull) {
  struct Case {
    const char* what;
    GasCar::Box box;
    float height;
    float throttle;
    float low, high; // bounds of the load
  };
  // Equal bounds of 1 demand exactly full load, expected when the wheels cannot hold the engine
  // back: in neutral, or with the car lifted to 6. On the ground in gear, full throttle at rest
  // must stay between 0.35 and 0.5.
  const Case cases[] = {
      {"idle at rest", GasCar::Box::Gears, kRideHeight, 0, 0, 0.01f},
      {"full throttle at rest", GasCar::Box::Gears, kRideHeight, 1, 0.35f, 0.5f},
      {"full throttle in neutral", GasCar::Box::ManualGears, kRideHeight, 1, 1, 1},
      {"full throttle in the air", GasCar::Box::Gears, 6, 1, 1, 1},
  };
  for (const Case& k : cases) {
    GasCar c(Physics::Bullet, k.box, k.height);
    c.vp->setAccel(k.throttle);
    c.scene.frames(2);
    EXPECT_GE(c.motor->targetPitch, k.low) << k.what;
    EXPECT_LE(c.motor->targetPitch, k.high) << k.what;
  }
}

// Flat out from rest through the automatic gears: within each gear the load (and with it the
// pitch) climbs, and at each change up it falls back, by as much as the revs do.
TEST(GasMotor, LoadClimbsThroughEachGearAndFallsAtEachChangeUp) {
  GasCar c(Physics::Bullet);
  c.vp->setAccel(1);
  struct Span {
    int gear;
    float first, last;
  };
  std::vector<Span> spans;
  // Stops on reaching gear 6, or after 1500 frames so that a car that never shifts cannot hang the
  // test.
  for (int step = 0; step < 1500 && c.gearbox->currentGear() < 6; ++step) {
    c.scene.frames(1);
    const int gear = c.gearbox->currentGear();
    if (gear < 2) continue;
    // A new span opens whenever the gear differs from the last one recorded, so shifting back down
    // would add a span and fail the gear + 1 check below.
    if (spans.empty() || spans.back().gear != gear) spans.push_back({gear, c.motor->targetPitch, c.motor->targetPitch});
    spans.back().last = c.motor->targetPitch;
  }
  ASSERT_GE(spans.size(), 4u) << "the car should reach the upper gears";
  // The last span has no following change to compare with, and gear 6 holds a single reading
  // because the loop ends there, so it serves only as the next span.
  for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
    const Span& s = spans[i];
    const Span& next = spans[i + 1];
    ASSERT_EQ(next.gear, s.gear + 1);
    EXPECT_GT(s.last - s.first, 0.2f) << "the load climbs through gear " << s.gear;
    EXPECT_GT(s.last - next.first, 0.15f) << "the load falls at the change from gear " << s.gear;
  }
}

TEST(GasMotor, DrivesTheCarForwardAndBackward) {
  GasCar c(Physics::Bullet);
  c.vp->setAccel(1);
  c.scene.frames(100);
  EXPECT_GT(c.vp->forwardSpeed(), 5);
  GasCar r(Physics::Bullet);
  // Braking from rest acts as reverse, which is why the gearbox is expected in gear 0.
  r.vp->setBrake(1);
  r.scene.frames(100);
  EXPECT_LT(r.vp->forwardSpeed(), -3);
  EXPECT_EQ(r.gearbox->currentGear(), 0);
}

} // namespace
} // namespace rb::test
