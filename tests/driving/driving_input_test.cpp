/*
 * Checks the two components that turn player input into the inputs of a vehicle root: one reads
 * named axes and buttons, the other reads the device's tilt and the touch buttons held in a
 * setter. Each test builds a fresh car, feeds the world's input state, runs frames and reads the
 * vehicle root back. Shift presses are observed through the gearbox, which takes them only in a
 * fixed step, so those tests run on Bullet while most others need no physics.
 */
#include "driving/basic_input.h"
#include "driving/mobile_input_get.h"
#include "driving_scene.h"
#include "platform/vehicle/mobile_input_setter.h"
#include "platform/vehicle/transmission.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rb::test {
namespace {

// A car with a manual gearbox in neutral, so that each shift press that arrives moves it one gear;
// presses reach the gearbox only in a physics step.
struct InputCar {
  engine::VehicleRoot* vp = nullptr;
  BasicInput* basic = nullptr;
  engine::GearboxTransmission* gearbox = nullptr;
  // Declared last because its constructor runs the build function that stores the pointers above;
  // members declared after it would be initialized later and lose what was stored.
  DrivingScene scene;

  explicit InputCar(std::function<void(BasicInput&)> names, Physics physics = Physics::None)
      : scene(
            [this, names](engine::World& w) {
              makeGround(w);
              engine::SceneObject& car = makeCarBody(w);
              car.transform().setPosition({0, kRideHeight, 0});
              addWheels(w, car);
              vp = car.getComponent<engine::VehicleRoot>();
              basic = &car.addComponent<BasicInput>();
              // The caller chooses the names while the scene is being built, so they are in place
              // before the first frame.
              names(*basic);
              gearbox = &w.createObject("Gearbox", &car).addComponent<engine::GearboxTransmission>();
              // With an automatic gearbox a gear change would not prove that a press had arrived.
              gearbox->automatic = false;
            },
            physics) {}
};

void nameEverything(BasicInput& b) {
  b.accelAxis = "Accel";
  b.brakeAxis = "Brake";
  b.steerAxis = "Steer";
  b.ebrakeAxis = "Ebrake";
  b.boostButton = "Boost";
  b.upshiftButton = "ShiftUp";
  b.downshiftButton = "ShiftDown";
  b.pitchAxis = "Pitch";
  b.yawAxis = "Yaw";
  b.rollAxis = "Roll";
}

void feedEveryName(engine::InputState& in) {
  // The two shift names are fed as axes here and as button presses below, because the shift hold
  // is read from the axis that bears the button's name.
  for (const char* axis : {"Accel", "Brake", "Steer", "Ebrake", "Pitch", "Yaw", "Roll", "ShiftUp", "ShiftDown"}) {
    in.setAxis(axis, 0.9f);
  }
  in.setButtonHeld("Boost", true);
  in.pressButton("ShiftUp");
  in.pressButton("ShiftDown");
}

struct Inputs {
  float accel, brake, steer, ebrake, pitch, yaw, roll, up, down;
  bool boost;
  // Compares floats exactly, which works as long as the values are only stored and read back, not
  // computed.
  friend bool operator==(const Inputs&, const Inputs&) = default;
};

// The values are matched to the fields of Inputs by position, so this order has to follow the
// declaration there.
Inputs read(const engine::VehicleRoot& v) {
  return {v.accelInput(), v.brakeInput(), v.steerInput(),  v.ebrakeInput(),   v.pitchInput(),
          v.yawInput(),   v.rollInput(),  v.upshiftHold(), v.downshiftHold(), v.boostButton()};
}

void write(engine::VehicleRoot& v, const Inputs& i) {
  v.setAccel(i.accel);
  v.setBrake(i.brake);
  v.setSteer(i.steer);
  v.setEbrake(i.ebrake);
  v.setPitch(i.pitch);
  v.setYaw(i.yaw);
  v.setRoll(i.roll);
  v.setUpshiftHold(i.up);
  v.setDownshiftHold(i.down);
  v.setBoost(i.boost);
}

TEST(BasicInput, WithEveryNameEmptyWritesNothing) {
  InputCar c([](BasicInput&) {}, Physics::Bullet);
  // The numbers differ from one another, so a value landing in the wrong slot would show, and they
  // lie within the vehicle root's limits, so clamping leaves them as they are.
  const Inputs before{0.1f, 0.2f, -0.3f, 0.4f, 0.5f, -0.6f, 0.7f, 0.25f, 0.75f, true};
  write(*c.vp, before);
  feedEveryName(c.scene.input());
  c.scene.input().setAxis("", 1);
  c.scene.frames(5);
  EXPECT_EQ(read(*c.vp), before);
  EXPECT_EQ(c.gearbox->currentGear(), 1) << "no shift press arrived";
}

TEST(BasicInput, PassesEachNamedInputThroughToItsOwnSlot) {
  struct Case {
    const char* name;
    float value;
    float expected; // after the vehicle root's clamp
    std::function<float(const engine::VehicleRoot&)> slot;
  };
  // The out-of-range rows show the limits: steer and throttle stop at −1 and 1, as −2 becomes −1
  // and 1.5 becomes 1, while the e-brake stops at 0 from below.
  const Case cases[] = {
      {"Accel", 0.6f, 0.6f, &engine::VehicleRoot::accelInput},
      {"Accel", 1.5f, 1, &engine::VehicleRoot::accelInput},
      {"Brake", -0.4f, -0.4f, &engine::VehicleRoot::brakeInput},
      {"Steer", -2, -1, &engine::VehicleRoot::steerInput},
      {"Ebrake", 0.3f, 0.3f, &engine::VehicleRoot::ebrakeInput},
      {"Ebrake", -0.5f, 0, &engine::VehicleRoot::ebrakeInput},
      {"Pitch", 0.2f, 0.2f, &engine::VehicleRoot::pitchInput},
      {"Yaw", -0.7f, -0.7f, &engine::VehicleRoot::yawInput},
      {"Roll", 0.8f, 0.8f, &engine::VehicleRoot::rollInput},
      {"ShiftUp", 0.65f, 0.65f, &engine::VehicleRoot::upshiftHold},
      {"ShiftDown", 0.35f, 0.35f, &engine::VehicleRoot::downshiftHold},
  };
  for (const Case& k : cases) {
    InputCar c(nameEverything);
    // One axis is set for each fresh car, so the value found in the slot can come from no other
    // name.
    c.scene.input().setAxis(k.name, k.value);
    c.scene.frames(2);
    EXPECT_FLOAT_EQ(k.slot(*c.vp), k.expected) << k.name << " = " << k.value;
  }
}

TEST(BasicInput, BoostFollowsTheHeldButton) {
  InputCar c(nameEverything);
  c.scene.input().setButtonHeld("Boost", true);
  c.scene.frames(2);
  EXPECT_TRUE(c.vp->boostButton());
  c.scene.input().setButtonHeld("Boost", false);
  c.scene.frames(1);
  EXPECT_FALSE(c.vp->boostButton());
}

TEST(BasicInput, AShiftPressBetweenTwoFixedStepsArrivesOnce) {
  InputCar c(nameEverything, Physics::Bullet);
  c.scene.frames(2);
  ASSERT_EQ(c.gearbox->currentGear(), 1);
  c.scene.input().setAxis("ShiftUp", 0.5f);
  c.scene.input().pressButton("ShiftUp");
  // Frames of 0.01 s: the press comes in a frame without a fixed step, the next one has one.
  c.scene.frames(1, 0.01);
  // Still in neutral. The press exists in this frame alone, so it has to be remembered until a
  // fixed step takes it, or it would be lost.
  EXPECT_EQ(c.gearbox->currentGear(), 1);
  c.scene.frames(1, 0.01);
  EXPECT_EQ(c.gearbox->currentGear(), 2);
  // Ten frames of 0.01 s hold about five more fixed steps; a press that was not cleared after use
  // would shift again in them.
  c.scene.frames(10, 0.01);
  EXPECT_EQ(c.gearbox->currentGear(), 2) << "one press, one shift";
  EXPECT_FLOAT_EQ(c.vp->upshiftHold(), 0.5f) << "the hold is the axis of the button's name";
  EXPECT_FLOAT_EQ(c.vp->downshiftHold(), 0);
}

TEST(BasicInput, ADownshiftPressShiftsDown) {
  InputCar c(nameEverything, Physics::Bullet);
  c.scene.frames(2);
  c.scene.input().pressButton("ShiftDown");
  c.scene.frames(3);
  // One gear down from the neutral gear, which has index 1.
  EXPECT_EQ(c.gearbox->currentGear(), 0);
}

struct TiltCar {
  engine::VehicleRoot* vp = nullptr;
  MobileInputGet* tilt = nullptr;
  engine::MobileInputSetter* setter = nullptr;
  // Last for the same reason as in InputCar: building it fills in the pointers above.
  DrivingScene scene;

  explicit TiltCar(bool withSetter)
      : scene([this, withSetter](engine::World& w) {
          // Without a setter the pointer stays null, so only tests that asked for one may use it.
          if (withSetter) setter = &w.createObject("TouchButtons").addComponent<engine::MobileInputSetter>();
          engine::SceneObject& car = makeCarBody(w);
          vp = car.getComponent<engine::VehicleRoot>();
          tilt = &car.addComponent<MobileInputGet>();
        }) {}
  void tiltTo(engine::Vec3 a) { scene.input().setAcceleration(a); }
};

// Steer is the sideways tilt plus deltaFactor, 10 by default, times its change since the previous
// frame. Going from 0 to 0.05 gives 0.05 + 10 · 0.05 = 0.55; in the next frame the change is 0 and
// 0.05 remains.
TEST(MobileInputGet, AFreshSidewaysTiltCountsElevenTimesThenOnce) {
  TiltCar c(true);
  c.tiltTo({0.05f, 0, 0});
  c.scene.frames(1);
  EXPECT_NEAR(c.vp->steerInput(), 0.55f, 1e-5f);
  c.scene.frames(1);
  EXPECT_NEAR(c.vp->steerInput(), 0.05f, 1e-5f);
  EXPECT_NEAR(c.vp->yawInput(), 0.05f, 1e-5f);
}

TEST(MobileInputGet, FactorsScaleSteerYawAndPitch) {
  TiltCar c(true);
  c.tilt->steerFactor = 2;
  c.tilt->flipFactor = 3;
  c.tilt->deltaFactor = 4;
  c.tiltTo({0.05f, 0.9f, 0.1f});
  c.scene.frames(1);
  // The 5 is 1 + deltaFactor for a tilt starting at 0, so steer is 2 · 0.05 · 5 = 0.5. Yaw is 3 ·
  // 0.05, pitch is −3 · 0.1 from the z component, and the large y component appears in none of
  // them.
  EXPECT_NEAR(c.vp->steerInput(), 2 * 0.05f * 5, 1e-5f);
  EXPECT_NEAR(c.vp->yawInput(), 0.15f, 1e-5f);
  EXPECT_NEAR(c.vp->pitchInput(), -0.3f, 1e-5f);
}

TEST(MobileInputGet, AFlatDeviceGetsNoSteerAfterOneStepOfUnwinding) {
  TiltCar c(true);
  c.setter->setAccel(1);
  c.tiltTo({0.08f, 0, 0.2f});
  c.scene.frames(3);
  c.tiltTo({0, 0, 0});
  c.scene.frames(1);
  // The change is 0 − 0.08, so steer is 0 + 10 · (−0.08) = −0.8 for this one frame.
  EXPECT_NEAR(c.vp->steerInput(), -0.8f, 1e-5f) << "minus deltaFactor times the previous tilt";
  for (int i = 0; i < 3; ++i) {
    c.scene.frames(1);
    EXPECT_EQ(c.vp->steerInput(), 0);
    EXPECT_EQ(c.vp->yawInput(), 0);
    EXPECT_EQ(c.vp->pitchInput(), 0);
  }
}

TEST(MobileInputGet, PassesTheSettersButtons) {
  TiltCar c(true);
  c.setter->setAccel(0.7f);
  c.setter->setBrake(0.4f);
  c.setter->setEbrake(1);
  c.setter->setBoost(true);
  c.scene.frames(1);
  EXPECT_FLOAT_EQ(c.vp->accelInput(), 0.7f);
  EXPECT_FLOAT_EQ(c.vp->brakeInput(), 0.4f);
  EXPECT_FLOAT_EQ(c.vp->ebrakeInput(), 1);
  EXPECT_TRUE(c.vp->boostButton());
}

TEST(MobileInputGet, WithoutASetterTiltingSteersNothing) {
  TiltCar c(false);
  // Written straight to the vehicle root, so they survive only if the component writes nothing at
  // all, not even zeros.
  c.vp->setSteer(0.3f);
  c.vp->setAccel(0.2f);
  c.tiltTo({0.5f, 0, 0.5f});
  c.scene.frames(3);
  EXPECT_FLOAT_EQ(c.vp->steerInput(), 0.3f);
  EXPECT_FLOAT_EQ(c.vp->accelInput(), 0.2f);
  EXPECT_EQ(c.vp->yawInput(), 0);
}

TEST(MobileInputGet, GoesInertWhenTheSetterIsDestroyedAndIsNotLookedUpAgain) {
  TiltCar c(true);
  c.tiltTo({0.05f, 0, 0});
  c.scene.frames(2);
  c.scene.world.destroy(c.setter->object());
  // Gives the destruction a frame to take effect before a second setter appears.
  c.scene.frames(1);
  c.scene.world.createObject("NewButtons").addComponent<engine::MobileInputSetter>().setAccel(1);
  c.tiltTo({0.3f, 0, 0});
  c.scene.frames(3);
  // The last steer from before the destruction stays in place, and the new setter's throttle of 1
  // does not arrive.
  EXPECT_NEAR(c.vp->steerInput(), 0.05f, 1e-5f);
  EXPECT_EQ(c.vp->accelInput(), 0);
}

} // namespace
} // namespace rb::test
