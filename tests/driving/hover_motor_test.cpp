/*
 * Checks what a HoverMotor writes to its hover pads, and the pitch it derives, for given pedals,
 * steering, ignition, health and power. HoverCar builds a hovering car with two pads and hands
 * them to the motor, or leaves the motor's list empty so it must find them itself. Tests set the
 * controls, step a few frames and read the pads' targetSpeed, targetForce and floatFlag. Expected
 * numbers come from the motor's default curves, so changing those defaults breaks the cases.
 */
#include "driving/hover_motor.h"
#include "driving_scene.h"
#include "platform/audio/audio_source.h"
#include "platform/vehicle/hover_wheel.h"

#include <gtest/gtest.h>

#include <vector>

namespace rb::test {

namespace {

struct HoverCar {
  engine::VehicleRoot* vp = nullptr;
  engine::RigidBody* body = nullptr;
  HoverMotor* motor = nullptr;
  // Must be constructed before scene, whose constructor runs the callback that appends to this
  // vector. Declared after it, push_back would act on a vector that does not exist yet.
  std::vector<engine::HoverWheel*> pads;
  DrivingScene scene;

  explicit HoverCar(bool wheelsFromScene = true)
      : scene([this, wheelsFromScene](engine::World& w) {
          engine::SceneObject& car = makeCarBody(w, "Hover");
          vp = car.getComponent<engine::VehicleRoot>();
          vp->hover = true;
          body = car.getComponent<engine::RigidBody>();
          for (const char* name : {"PadFront", "PadRear"}) {
            pads.push_back(&w.createObject(name, &car).addComponent<engine::HoverWheel>());
          }
          engine::SceneObject& eng = w.createObject("Engine", &car);
          motor = &eng.addComponent<HoverMotor>();
          motor->ignition = true;
          eng.addComponent<engine::AudioSource>();
          if (wheelsFromScene) {
            for (auto* p : pads) motor->wheels.emplace_back(p);
          }
        }) {}
};

TEST(HoverMotor, WritesTargetSpeedForceAndFloatToEveryPad) {
  struct Case {
    const char* what;
    float throttle;
    float brake;
    bool brakeIsReverse;
    bool ignition;
    float health;
    float power;
    float speed; // expected target speed (m/s)
    float force; // expected target force
    bool floats;
  };
  // At rest forceCurve gives 1 and its last key is at 50.
  const Case cases[] = {
      {"full throttle", 1, 0, true, true, 1, 1, 50, 1, true},
      {"half throttle through the ease curve", 0.5f, 0, true, true, 1, 1, 25, 0.5f, true},
      {"brake as reverse", 0, 1, true, true, 1, 1, -50, 1, true},
      {"brake that is not reverse", 0, 1, false, true, 1, 1, 0, 0, true},
      {"throttle and reverse cancel", 0.5f, 0.5f, true, true, 1, 1, 0, 0, true},
      {"ignition off", 1, 0, true, false, 1, 1, 0, 0, false},
      {"dead engine pushes nothing and sinks", 1, 0, true, true, 0, 1, 50, 0, false},
      {"power and health scale the force", 1, 0, true, true, 0.5f, 3, 50, 1.5f, true},
  };
  for (const Case& k : cases) {
    HoverCar c;
    c.vp->setAccel(k.throttle);
    c.vp->setBrake(k.brake);
    c.vp->brakeIsReverse = k.brakeIsReverse;
    c.motor->ignition = k.ignition;
    c.motor->health = k.health;
    c.motor->power = k.power;
    c.scene.frames(2);
    // A boost would raise both speed and force, so the expected numbers hold only without one.
    ASSERT_FALSE(c.motor->boosting);
    for (auto* p : c.pads) {
      EXPECT_NEAR(p->targetSpeed, k.speed, 1e-4f) << k.what;
      EXPECT_NEAR(p->targetForce, k.force, 1e-4f) << k.what;
      EXPECT_EQ(p->floatFlag, k.floats) << k.what;
    }
  }
}

TEST(HoverMotor, BoostRaisesSpeedAndForceByThePowerCurve) {
  HoverCar c;
  c.vp->setAccel(1);
  // Running a frame with boost released first makes the next frame a clear change from released to
  // held.
  c.vp->setBoost(false);
  c.scene.frames(1);
  c.vp->setBoost(true);
  c.scene.frames(1);
  ASSERT_TRUE(c.motor->boosting);
  // At rest boostPowerCurve gives 0.1.
  for (auto* p : c.pads) {
    // The curve's 0.1 is added to 1 and scales both values: 50 * 1.1 = 55 and 1 * 1.1 = 1.1.
    EXPECT_NEAR(p->targetSpeed, 55, 1e-4f);
    EXPECT_NEAR(p->targetForce, 1.1f, 1e-4f);
  }
}

TEST(HoverMotor, PitchFollowsInputOrSteerAndFallsWithTheForceLeft) {
  struct Case {
    float throttle;
    float steer;
    float forwardSpeed;
    float pitch;
  };
  // forceCurve is 1 at rest and 0.5 at 25 m/s.
  const Case cases[] = {
      {1, 0, 0, 0}, {1, 0, 25, 0.5f}, {0.5f, 0, 25, 0.25f}, {0, 1, 25, 0.25f}, {0.2f, -0.8f, 25, 0.2f},
  };
  for (const Case& k : cases) {
    HoverCar c;
    c.vp->setAccel(k.throttle);
    c.vp->setSteer(k.steer);
    c.body->velocity = {0, 0, k.forwardSpeed};
    c.scene.frames(3);
    EXPECT_NEAR(c.motor->targetPitch, k.pitch, 1e-4f)
        << "throttle " << k.throttle << ", steer " << k.steer << ", speed " << k.forwardSpeed;
  }
}

TEST(HoverMotor, TakesTheCarsPadsWhenTheSceneGivesNone) {
  HoverCar c(false);
  c.vp->setAccel(1);
  c.scene.frames(2);
  // The list started empty, so the two entries were found by the motor. The size check also rules
  // out a pad being added again in the second frame.
  ASSERT_EQ(c.motor->wheels.size(), 2u);
  for (auto* p : c.pads) EXPECT_NEAR(p->targetSpeed, 50, 1e-4f);
}

} // namespace
} // namespace rb::test
