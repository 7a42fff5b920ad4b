/*
 * Tests how the car drives: speed, braking, slopes, steering, sliding, boost and wheel motion. A
 * test builds a world whose setup callback places the car, changes its parts, sets inputs on
 * `car.root` and runs fixed steps of 0.02 s, so `n * 50` steps are n seconds. Inputs stay as set
 * until changed, so one call covers a whole run. Cars face +z unless rotated, with +x to their
 * right. Many tests run a second car or case as the baseline, since a limit alone could be met for
 * the wrong reason.
 */
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rb::test {
namespace {

// A long straight strip for runs at top speed.
void buildStrip(World& w, Car& car, const CarOptions& opt) {
  // Runs start at z -1150, near one end. Even 27 s at 35 m/s is 945 m, well within the 2400 m.
  makeFloor(w, {60, 1, 2400});
  car = makeCar(w, opt);
}

TEST(VehicleDrive, FullThrottleSettlesAtTopSpeed) {
  struct Case {
    const char* name;
    bool engine;
    float topSpeed;
  };
  for (Case c : {Case{"inputs alone", false, 35}, Case{"running engine", true, 35}, Case{"slower car", false, 25}}) {
    SCOPED_TRACE(c.name);
    Car car;
    CarOptions opt;
    opt.position = {0, 0, -1150};
    opt.engine = c.engine;
    VehicleWorld v([&](World& w) { buildStrip(w, car, opt); });
    car.root->topSpeed = c.topSpeed;
    car.root->setAccel(1);
    // 25 s to reach top speed, then two more to see whether it still changes. At 35 m/s the speed
    // must be within 1.05 of the target and move by less than 0.175.
    v.steps(25 * 50);
    float before = car.root->forwardSpeed();
    v.steps(2 * 50);
    float after = car.root->forwardSpeed();
    EXPECT_NEAR(after, c.topSpeed, 0.03f * c.topSpeed);
    EXPECT_LT(std::abs(after - before), 0.005f * c.topSpeed) << "still rising";
    EXPECT_EQ(car.root->groundedWheels(), 4);
    EXPECT_GT(car.root->upDir().y, 0.99f);
  }
}

// Health 1 is the control run: the same inputs must drive and turn that car, or the checks on the
// wrecked one would mean little.
TEST(VehicleDrive, AWreckedCarTakesNoDriveSteerOrBoostAndRollsToAStop) {
  for (float health : {1.0f, 0.0f}) {
    SCOPED_TRACE(health);
    Car car;
    VehicleWorld v([&](World& w) {
      makeFloor(w, {600, 1, 600});
      CarOptions opt;
      opt.velocity = {0, 0, 15};
      opt.engine = true;
      car = makeCar(w, opt);
    });
    // Set directly on the engine, so the car is wrecked without a collision that would also change
    // its motion.
    car.engine->health = health;
    car.root->setAccel(1);
    car.root->setSteer(1);
    car.root->setBoost(true);
    v.steps(8 * 50);
    if (health > 0) {
      EXPECT_GT(car.root->speed(), 10) << "the healthy car drives on";
      EXPECT_LT(car.root->forwardDir().z, 0.9f) << "and turns";
      continue;
    }
    EXPECT_LT(car.root->speed(), 0.3f) << "rolled to a stop";
    EXPECT_GT(car.root->forwardDir().z, 0.999f) << "not steered";
    // `setAccel(1)` was called, yet the input reads 0: a wreck drops the inputs themselves, not
    // just their effect.
    EXPECT_EQ(car.root->accelInput(), 0);
    EXPECT_FALSE(car.root->boostButton());
    // Guards against stopping the car by simply zeroing its speed.
    EXPECT_GT(car.position().z, 20) << "it rolled on, not stopped dead";
  }
}

TEST(VehicleDrive, ParkedOnASlopeStaysPut) {
  struct Case {
    const char* name;
    float heading; // (deg) of the car about the slope's normal; 0 faces uphill
  };
  for (Case c : {Case{"facing uphill", 0}, Case{"facing downhill", 180}, Case{"across the slope", 90}}) {
    SCOPED_TRACE(c.name);
    Car car;
    Quat slope = Quat::axisAngle(Vec3::right(), -20); // rises toward +z
    VehicleWorld v([&](World& w) {
      makeFloor(w, {40, 1, 80}, {}, slope, "Slope");
      CarOptions opt;
      // The right-hand factor acts first: the car turns about its own up axis and is then tilted
      // with the slope, so its wheels lie on the surface at any heading.
      opt.rotation = slope * Quat::axisAngle(Vec3::up(), c.heading);
      car = makeCar(w, opt);
    });
    Vec3 start = car.position();
    v.steps(10 * 50);
    // Ten seconds without input, so even a slow creep of 1 cm/s would reach the limit.
    EXPECT_LT(distance(car.position(), start), 0.1f);
    EXPECT_EQ(car.root->groundedWheels(), 4);
  }
}

// The counterpart of the parked car: with no input either, but already rolling at 3 m/s, it must
// not be held.
TEST(VehicleDrive, RollsDownASlopeOnceMoving) {
  Car car;
  Quat slope = Quat::axisAngle(Vec3::right(), -20);
  VehicleWorld v([&](World& w) {
    makeFloor(w, {40, 1, 200}, {}, slope, "Slope");
    CarOptions opt;
    opt.rotation = slope;
    opt.velocity = slope * Vec3{0, 0, -3};
    car = makeCar(w, opt);
  });
  v.steps(2 * 50);
  EXPECT_LT(car.root->forwardSpeed(), -5) << "coasting backwards downhill gathers speed";
}

TEST(VehicleDrive, BrakeFromRest) {
  struct Case {
    bool brakeIsReverse;
    bool movesBack;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.brakeIsReverse ? "brake is reverse" : "brake only brakes");
    Car car;
    VehicleWorld v([&](World& w) {
      makeFloor(w);
      CarOptions opt;
      opt.brakeIsReverse = c.brakeIsReverse;
      opt.gearing = Gearing::Gearbox;
      car = makeCar(w, opt);
    });
    // Lets the suspension settle, so that this motion is not counted in the distance from `start`.
    v.steps(10);
    Vec3 start = car.position();
    car.root->setBrake(1);
    v.steps(3 * 50);
    // `car.transmission` has a more general type; the cast works because the options asked for a
    // gearbox.
    auto* gearbox = dynamic_cast<engine::GearboxTransmission*>(car.transmission);
    if (c.movesBack) {
      EXPECT_LT(car.root->forwardSpeed(), -3);
      EXPECT_LT(car.position().z - start.z, -3);
      // Gear 0 is reverse.
      EXPECT_EQ(gearbox->currentGear(), 0);
      EXPECT_TRUE(car.root->reversing());
      // Reverse speed is negative along the car's forward axis, hence the sign; 2% is left for
      // overshoot.
      EXPECT_LE(-car.root->forwardSpeed(), car.root->reverseSpeed * 1.02f);
    } else {
      // With reverse off, a full brake must hold the car where it stands.
      EXPECT_LT(distance(car.position(), start), 0.05f);
      EXPECT_NE(gearbox->currentGear(), 0);
    }
  }
}

TEST(VehicleDrive, ThrottleWhileRollingBackwardsBrakes) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    CarOptions opt;
    opt.velocity = {0, 0, -8};
    car = makeCar(w, opt);
  });
  car.root->setAccel(1);
  v.steps(1);
  EXPECT_FALSE(car.root->reversing());
  float first = car.root->forwardSpeed();
  v.steps(10);
  // More than 1.5 m/s gained in ten steps, 0.2 s, means over 7.5 m/s² against the backward roll.
  EXPECT_GT(car.root->forwardSpeed(), first + 1.5f) << "braked at brakeDeceleration";
  v.steps(100);
  EXPECT_GT(car.root->forwardSpeed(), 3) << "then drives forward";
}

// Eight seconds of brake from rest; with the default options the brake also reverses.
TEST(VehicleDrive, ReverseSpeedIsCapped) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    car = makeCar(w);
  });
  car.root->setBrake(1);
  v.steps(8 * 50);
  EXPECT_NEAR(-car.root->forwardSpeed(), car.root->reverseSpeed, 0.05f * car.root->reverseSpeed);
}

// Ignition, engine input and power each stop the drive when they alone are missing; the first case
// shows that the car moves with all three.
TEST(VehicleDrive, NoDriveWithoutIgnitionOrEngineInput) {
  struct Case {
    const char* name;
    bool ignition;
    float actualInput;
    float power;
    bool moves;
  };
  for (Case c : {Case{"running", true, 1, 1, true}, Case{"ignition off", false, 1, 1, false},
                 Case{"engine input 0", true, 0, 1, false}, Case{"power 0", true, 1, 0, false}}) {
    SCOPED_TRACE(c.name);
    Car car;
    VehicleWorld v([&](World& w) {
      makeFloor(w);
      CarOptions opt;
      opt.engine = true;
      car = makeCar(w, opt);
    });
    // The engine's fields are set after the world is built and before the first step, so no step
    // runs with the defaults.
    car.engine->ignition = c.ignition;
    car.engine->actualInput = c.actualInput;
    car.engine->power = c.power;
    car.root->setAccel(1);
    v.steps(100);
    if (c.moves) {
      EXPECT_GT(car.root->forwardSpeed(), 10);
    } else {
      EXPECT_LT(std::abs(car.root->forwardSpeed()), 0.05f);
    }
  }
}

// Over the first second from rest, half the engine input should give about half the speed.
TEST(VehicleDrive, EngineInputScalesTheDrive) {
  auto speedAfter = [](float actualInput) {
    Car car;
    VehicleWorld v([&](World& w) {
      makeFloor(w);
      CarOptions opt;
      opt.engine = true;
      car = makeCar(w, opt);
    });
    car.engine->actualInput = actualInput;
    car.root->setAccel(1);
    v.steps(50);
    return car.root->forwardSpeed();
  };
  float full = speedAfter(1);
  float half = speedAfter(0.5f);
  EXPECT_NEAR(half / full, 0.5f, 0.05f);
}

TEST(VehicleDrive, SteeringNarrowsWithSpeed) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w, {60, 1, 2400});
    CarOptions opt;
    opt.position = {0, 0, -1150};
    car = makeCar(w, opt);
  });
  car.root->setSteer(1);
  v.steps(5);
  EXPECT_GT(car.root->steerAngle(), 0) << "turning toward full lock";
  // After 0.1 s the angle must be on its way but short of 90% of full lock: the steering turns at
  // a limited rate.
  EXPECT_LT(car.root->steerAngle(), car.root->steerAngleLow * 0.9f) << "not there at once";
  // 20 steps in all, 0.4 s, are enough to reach the low-speed angle while the car stands still.
  v.steps(15);
  EXPECT_NEAR(car.root->steerAngle(), car.root->steerAngleLow, 0.5f);
  EXPECT_NEAR(car.wheels[0]->steerAngle(), car.root->steerAngle(), 1e-4f);
  EXPECT_EQ(car.wheels[2]->steerAngle(), 0) << "rear wheels do not steer";

  // Straightened first, so the car gains speed down the strip without turning off it.
  car.root->setSteer(0);
  car.root->setAccel(1);
  v.steps(25 * 50);
  car.root->setSteer(1);
  v.steps(20);
  float share = car.root->forwardSpeed() / car.root->topSpeed;
  // The allowed angle runs in a straight line from `steerAngleLow` at rest to `steerAngleHigh` at
  // top speed; at half of top speed it would lie midway.
  float expected = car.root->steerAngleLow + (car.root->steerAngleHigh - car.root->steerAngleLow) * share;
  EXPECT_NEAR(car.root->steerAngle(), expected, 1.0f);
  EXPECT_LT(car.root->steerAngle(), car.root->steerAngleHigh + 3);
}

TEST(VehicleDrive, TurnsTowardTheSteer) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    CarOptions opt;
    opt.velocity = {0, 0, 10};
    car = makeCar(w, opt);
  });
  car.root->setAccel(0.3f);
  car.root->setSteer(1);
  v.steps(50);
  EXPECT_GT(car.position().x, 1) << "steer +1 turns right";
  EXPECT_GT(car.root->forwardDir().x, 0.3f);
}

// Peak sideways sliding speed and yaw rate in a turn at speed, with or without the e-brake.
struct Slide {
  // Sideways speed in the car's own frame, so the turn itself does not count as sliding.
  float lateral = 0;
  float yawRate = 0;
  float slip = 0;
};

Slide turnAtSpeed(bool ebrake) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w, {400, 1, 400});
    CarOptions opt;
    opt.velocity = {0, 0, 20};
    car = makeCar(w, opt);
  });
  car.root->setAccel(0.5f);
  // A short straight run first, so both cars enter the turn settled and in the same state.
  v.steps(10);
  car.root->setSteer(0.6f);
  car.root->setEbrake(ebrake ? 1.0f : 0.0f);
  Slide peak;
  // The maxima are taken after each of the 60 steps, since a slide can peak and fade before the
  // 1.2 s are over.
  for (int i = 0; i < 60; ++i) {
    v.steps(1);
    peak.lateral = std::max(peak.lateral, std::abs(car.root->localVelocity().x));
    peak.yawRate = std::max(peak.yawRate, std::abs(car.body->angularVelocity.y));
    // Wheel 2 is a rear wheel, the end that the e-brake loosens.
    peak.slip = std::max(peak.slip, car.wheels[2]->slip());
  }
  return peak;
}

TEST(VehicleDrive, EbrakeMakesTheCarSlide) {
  Slide grip = turnAtSpeed(false);
  Slide drift = turnAtSpeed(true);
  // The fixed limit asks for a real slide; the ratios below tie it to the e-brake and not to the
  // turn alone.
  EXPECT_GT(drift.lateral, 2.5f);
  EXPECT_GT(drift.lateral, 1.5f * grip.lateral);
  EXPECT_GT(drift.yawRate, 1.2f * grip.yawRate);
  EXPECT_GT(drift.slip, grip.slip);
}

// Shoves the car right after the e-brake is let go and again two seconds later; the better the
// grip, the less sideways speed is left.
TEST(VehicleDrive, RearGripComesBackAfterTheEbrake) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    car = makeCar(w);
  });
  car.root->setEbrake(1);
  v.steps(5);
  car.root->setEbrake(0);
  // The rear wheels hold against a sideways shove once the grip has returned.
  auto shove = [&] {
    // Replaces the whole velocity with 2 m/s to the right, so both shoves start alike whatever the
    // car did before. What remains after 15 steps, 0.3 s, is the measure.
    car.body->velocity = car.root->rightDir() * 2;
    v.steps(15);
    return std::abs(car.root->localVelocity().x);
  };
  float soon = shove();
  v.steps(2 * 50);
  float later = shove();
  EXPECT_LT(later, soon);
  EXPECT_LT(later, 0.1f);
}

TEST(VehicleDrive, BoostPushesHarder) {
  // A car with an engine component is boosted through the engine's flag, one without through the
  // boost input, so both routes are tested.
  auto speedAfter = [](bool boosting, bool engine) {
    Car car;
    VehicleWorld v([&](World& w) {
      makeFloor(w);
      CarOptions opt;
      opt.engine = engine;
      car = makeCar(w, opt);
    });
    car.root->setAccel(1);
    if (engine) {
      car.engine->boosting = boosting;
    } else {
      car.root->setBoost(boosting);
    }
    v.steps(100);
    return car.root->forwardSpeed();
  };
  for (bool engine : {false, true}) {
    SCOPED_TRACE(engine ? "engine boosts" : "boost button");
    float plain = speedAfter(false, engine);
    float boosted = speedAfter(true, engine);
    // 2 s at boostForce 0.5 × acceleration 8: about 8 m/s more.
    EXPECT_NEAR(boosted - plain, 8, 1.5f);
  }
}

TEST(VehicleDrive, BurnoutShowsTheDrivenWheelsSpin) {
  struct Case {
    const char* name;
    float grip;
    float accel;
    float minBurnout, maxBurnout;
  };
  for (Case c : {Case{"slippery launch", 0.3f, 1, 0.3f, 1}, Case{"grippy launch", 1.5f, 1, 0, 0},
                 Case{"rolling, no throttle", 0.3f, 0, 0, 0}}) {
    SCOPED_TRACE(c.name);
    Car car;
    VehicleWorld v([&](World& w) {
      makeFloor(w);
      CarOptions opt;
      // A launch starts from rest; the case without throttle rolls at 5 m/s, to show that turning
      // wheels alone are no burnout.
      opt.velocity = {0, 0, c.accel > 0 ? 0.0f : 5.0f};
      car = makeCar(w, opt);
    });
    // Applied after the build and before the first step, to all four wheels.
    for (auto* w : car.wheels) w->grip = c.grip;
    car.root->setAccel(c.accel);
    v.steps(10);
    EXPECT_GE(car.root->burnout, c.minBurnout);
    EXPECT_LE(car.root->burnout, c.maxBurnout);
    float meanSpin = 0;
    // Dividing inside the loop sums up to the mean of the four wheels.
    for (auto* w : car.wheels) meanSpin += w->spin() / 4;
    EXPECT_NEAR(car.root->burnout, meanSpin, 1e-5f) << "every wheel is driven";
  }
}

// Adds up the wheel's turning and the car's path over 20 steps: rolling without slip, the angle in
// radians times the radius is the distance.
TEST(VehicleDrive, WheelsRollWithTheGround) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    CarOptions opt;
    opt.velocity = {0, 0, 5};
    car = makeCar(w, opt);
    // The visual hangs under the wheel's own object, which is why its place is later checked in
    // the wheel's frame.
    car.wheels[0]->visual = w.createObject("Tyre", &car.wheels[0]->object());
  });
  car.root->setAccel(0.2f);
  float turned = 0;
  float prev = car.wheels[0]->spinAngle();
  float travelled = 0;
  for (int i = 0; i < 20; ++i) {
    Vec3 before = car.position();
    v.steps(1);
    float now = car.wheels[0]->spinAngle();
    float d = now - prev;
    // The angle wraps at a full turn: from 350 to 10 degrees `d` is -340, and adding 360 gives the
    // true 20. This relies on forward rolling of less than half a turn per step.
    if (d < -180) d += 360;
    turned += d;
    prev = now;
    travelled += distance(car.position(), before);
  }
  EXPECT_NEAR(turned * engine::kDegToRad * kWheelRadius, travelled, 0.05f * travelled);
  // Placed before the physics step, the visual then moves on with the car.
  Vec3 tyre = car.wheels[0]->visual->transform().position();
  // Sideways and lengthways the tyre must stay on the wheel's axis; the local y is left out, since
  // the suspension moves it.
  Vec3 local = car.wheels[0]->transform().inverseTransformPoint(tyre);
  EXPECT_NEAR(local.x, 0, 1e-3f);
  EXPECT_NEAR(local.z, 0, 1e-3f);
  EXPECT_NEAR(tyre.y, kWheelRadius, 0.03f) << "at the hub, a radius above the ground";
}

// No floor and no steps are needed: the setters clamp at once, and the getters show it.
TEST(VehicleDrive, InputsAreClamped) {
  Car car;
  VehicleWorld v([&](World& w) { car = makeCar(w); });
  engine::VehicleRoot& r = *car.root;
  struct Case {
    const char* name;
    std::function<void(float)> set;
    std::function<float()> get;
    float lo, hi;
  };
  // Signed controls run from -1 to 1; the e-brake and the two shift holds have no negative side
  // and stop at 0.
  std::vector<Case> cases = {
      {"accel", [&](float x) { r.setAccel(x); }, [&] { return r.accelInput(); }, -1, 1},
      {"brake", [&](float x) { r.setBrake(x); }, [&] { return r.brakeInput(); }, -1, 1},
      {"steer", [&](float x) { r.setSteer(x); }, [&] { return r.steerInput(); }, -1, 1},
      {"ebrake", [&](float x) { r.setEbrake(x); }, [&] { return r.ebrakeInput(); }, 0, 1},
      {"pitch", [&](float x) { r.setPitch(x); }, [&] { return r.pitchInput(); }, -1, 1},
      {"yaw", [&](float x) { r.setYaw(x); }, [&] { return r.yawInput(); }, -1, 1},
      {"roll", [&](float x) { r.setRoll(x); }, [&] { return r.rollInput(); }, -1, 1},
      {"upshift hold", [&](float x) { r.setUpshiftHold(x); }, [&] { return r.upshiftHold(); }, 0, 1},
      {"downshift hold", [&](float x) { r.setDownshiftHold(x); }, [&] { return r.downshiftHold(); }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(5);
    EXPECT_EQ(c.get(), c.hi);
    c.set(-5);
    EXPECT_EQ(c.get(), c.lo);
    // A value inside the range must pass unchanged; 0.25 is exact in binary, so plain equality
    // works.
    c.set(0.25f);
    EXPECT_EQ(c.get(), 0.25f);
  }
  // A press is kept until taken, and taking it clears it, so one press cannot shift twice.
  r.pressUpshift();
  EXPECT_TRUE(r.takeUpshiftPress());
  EXPECT_FALSE(r.takeUpshiftPress());
}

// Turned 90 degrees about up, the car's forward axis goes from +z to +x and its right axis from +x
// to -z, so swapped axes or signs would show.
TEST(VehicleDrive, StateFollowsTheBody) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    CarOptions opt;
    opt.rotation = Quat::axisAngle(Vec3::up(), 90); // facing +x
    opt.velocity = {6, 0, 0};
    car = makeCar(w, opt);
  });
  // One step is needed for the ground contacts and the state derived from the body to be filled
  // in.
  v.steps(1);
  engine::VehicleRoot& r = *car.root;
  EXPECT_NEAR(r.forwardDir().x, 1, 1e-3f);
  EXPECT_NEAR(r.rightDir().z, -1, 1e-3f);
  EXPECT_NEAR(r.forwardSpeed(), r.velocity().x, 1e-3f);
  EXPECT_NEAR(r.speed(), r.velocity().length(), 1e-5f);
  EXPECT_GT(r.forwardSpeed(), 5);
  EXPECT_EQ(r.wheelCount(), 4);
  EXPECT_EQ(r.groundedWheels(), 4);
  EXPECT_NEAR(r.groundNormal().y, 1, 1e-3f);
  // The ground frame's axes are not the car's: its forward is the ground normal and its up is the
  // car's forward direction. Code that uses the frame must keep to this order.
  EXPECT_EQ(r.groundFrameForward(), r.groundNormal());
  EXPECT_EQ(r.groundFrameUp(), r.forwardDir());
  EXPECT_EQ(r.body(), car.body);
  // The default options build no engine component, so the root reports null.
  EXPECT_EQ(r.engine(), nullptr);
  for (auto* w : car.wheels) {
    EXPECT_TRUE(w->grounded());
    EXPECT_NEAR(w->contactPoint().y, 0, 0.02f);
    // Standing at rest height, the springs should be near mid-travel, with room both ways.
    EXPECT_GT(w->compression(), 0.2f);
    EXPECT_LT(w->compression(), 0.8f);
  }
}

} // namespace
} // namespace rb::test
