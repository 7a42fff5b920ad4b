/*
 * Checks steering by tilt when keys or a stick stand in for a missing accelerometer. The fixture
 * tests set raw input on the world, run frames so that it can reach the car as a tilt, and read
 * the result from the vehicle root. The last test checks the emulated reading by itself.
 */
#include "driving/mobile_input_get.h"
#include "platform/touch/device_controls.h"
#include "platform/touch/touch_control_system.h"
#include "platform/vehicle/mobile_input_setter.h"
#include "platform/vehicle/vehicle_root.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

// The tilt scheme's car as the game has it (the tilt input beside a vehicle root, a mobile-input
// setter in the scene) on a world without a device accelerometer. Frames are one fixed step long.
class TiltWithoutSensor : public ::testing::Test {
public:
  TiltWithoutSensor()
      : t([this](engine::World& w) {
          w.createObject("TouchControls").addComponent<engine::MobileInputSetter>();
          engine::SceneObject& car = w.createObject("Car");
          vp = &car.addComponent<engine::VehicleRoot>();
          car.addComponent<MobileInputGet>();
        }) {}

  void frames(int n) { t.frames(n, t.world.fixedDeltaTime()); }

  // Must stay declared before t: building t runs the scene lambda, which sets vp, and a nullptr
  // initialiser that ran later would wipe that out.
  engine::VehicleRoot* vp = nullptr;
  TestWorld t;
  engine::TouchControlSystem& touch = t.world.addSystem(std::make_unique<engine::TouchControlSystem>());
};

TEST_F(TiltWithoutSensor, FullInputIsFullLockAndRestIsStraight) {
  struct Case {
    const char* what;
    const char* key;
    float steer;
  };
  for (const Case& c : {Case{"right", "right", 1}, Case{"left", "a", -1}}) {
    SCOPED_TRACE(c.what);
    t.world.input().setKeyHeld(c.key, true);
    frames(5);
    EXPECT_NEAR(vp->steerInput(), c.steer, 1e-5f);
    t.world.input().setKeyHeld(c.key, false);
    frames(3);
    EXPECT_EQ(vp->steerInput(), 0) << "at rest, after the flick of letting go";
    EXPECT_EQ(vp->yawInput(), 0);
    EXPECT_EQ(vp->pitchInput(), 0) << "the resting reading pitches nothing in the air either";
  }
}

TEST_F(TiltWithoutSensor, TheStickTiltsInProportion) {
  // Past a dead zone of 0.15 the rest of the stick's travel is stretched to the full range: (0.575
  // - 0.15) / 0.85 = 0.5, with the sign kept.
  t.world.input().setAxis("pad.leftx", -0.575f);
  frames(5);
  EXPECT_NEAR(vp->steerInput(), -0.5f, 1e-5f);
}

TEST_F(TiltWithoutSensor, ARealSensorIsLeftAlone) {
  touch.deviceAccelerometer = true;
  t.world.input().setAcceleration({0.25f, -0.9f, 0.1f});
  // The key alone would give full lock, so a steer of 0.25, the x of the reading set above, shows
  // that the sensor decides.
  t.world.input().setKeyHeld("right", true);
  frames(5);
  EXPECT_EQ(t.world.input().acceleration(), (engine::Vec3{0.25f, -0.9f, 0.1f}));
  EXPECT_NEAR(vp->steerInput(), 0.25f, 1e-5f);
}

TEST(EmulatedTilt, IsGravityTurnedAboutTheScreen) {
  struct Case {
    float steer;
    engine::Vec3 reading;
  };
  // Each reading has length 1 and the steer as its x: 0.6 gives y = -sqrt(1 - 0.36) = -0.8. A
  // steer of 3 is cut to 1.
  for (const Case& c : {Case{0, {0, -1, 0}}, Case{1, {1, 0, 0}}, Case{-1, {-1, 0, 0}}, Case{0.6f, {0.6f, -0.8f, 0}},
                        Case{3, {1, 0, 0}}}) {
    engine::Vec3 r = engine::emulatedTilt(c.steer);
    EXPECT_NEAR(r.x, c.reading.x, 1e-6f) << c.steer;
    EXPECT_NEAR(r.y, c.reading.y, 1e-6f) << c.steer;
    EXPECT_NEAR(r.z, c.reading.z, 1e-6f) << c.steer;
  }
}

} // namespace
} // namespace rb::test
