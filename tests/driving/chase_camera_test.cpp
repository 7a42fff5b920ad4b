/*
 * Checks where the chase camera sits and looks, step by step, in small scenes built in code. A
 * ChaseRig makes one car and one camera; the tests set velocities, look axes, masks or the car's
 * pose, run frames and compare the camera with a pose worked out from the car's own transform. The
 * first frame also initialises the camera, so settings that count at that point are made before
 * it. The last part uses a HudChase, where ChaseTarget has to find the car in play before the
 * camera can follow it.
 */
#include "driving/basic_camera_input.h"
#include "driving/camera_control.h"
#include "driving/chase_target.h"
#include "driving_scene.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics_system.h"
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kDistance = 6;
constexpr float kHeight = 2;

void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

float degreesBetween(Vec3 a, Vec3 b) {
  // Rounding can take the cosine of two equal directions a little past 1, where acos would give
  // NaN and fail the comparison.
  float c = std::clamp(dot(a.normalized(), b.normalized()), -1.0f, 1.0f);
  return std::acos(c) * engine::kRadToDeg;
}

int countNamed(engine::World& w, const std::string& name) {
  int n = 0;
  w.visitAll([&](engine::SceneObject& o) {
    if (o.name() == name) ++n;
    return true;
  });
  return n;
}

// A car and a chase camera on it (distance 6, height 2, every layer pushing). Without physics
// nothing moves the car and its velocities stay as the test sets them; with Bullet the car is
// kinematic unless `dynamic`, so the test places it, and its wheels find whatever ground is there.
struct ChaseRig {
  struct Setup {
    Physics physics = Physics::None;
    bool wheels = false;
    bool dynamic = false;
    bool body = true;
    bool root = true;
    Vec3 carAt{0, kRideHeight, 0};
    float carYaw = 0;
    // Runs before the car and camera are made; the default does nothing, so the setup can call it
    // without a check.
    std::function<void(engine::World&)> extra = [](engine::World&) {};
  };

  // Filled while `scene` is constructed, so they have to be declared before it; `carBody` and
  // `root` stay null when the setup leaves those parts out.
  engine::SceneObject* car = nullptr;
  engine::RigidBody* carBody = nullptr;
  engine::VehicleRoot* root = nullptr;
  engine::SceneObject* camObj = nullptr;
  CameraControl* chase = nullptr;
  BasicCameraInput* lookInput = nullptr;
  engine::Camera* lens = nullptr;
  engine::AudioListener* listener = nullptr;
  DrivingScene scene;

  explicit ChaseRig(Setup s)
      : scene(
            [this, s](engine::World& w) {
              s.extra(w);
              car = &w.createObject("Car");
              car->setTag("Player");
              car->transform().setPosition(s.carAt);
              car->transform().setRotation(Quat::euler(0, s.carYaw, 0));
              if (s.body) {
                carBody = &car->addComponent<engine::RigidBody>();
                carBody->mass = 1200;
                carBody->isKinematic = !s.dynamic;
                car->addComponent<engine::BoxCollider>().size = {1.9f, 1.2f, 4.2f};
              }
              if (s.root) root = &car->addComponent<engine::VehicleRoot>();
              if (s.wheels) addWheels(w, *car);
              camObj = &w.createObject("Camera0");
              // Far from the car, so that a camera that never moved cannot pass for one that
              // follows.
              camObj->transform().setPosition({50, 50, 50});
              lens = &camObj->addComponent<engine::Camera>();
              listener = &camObj->addComponent<engine::AudioListener>();
              chase = &camObj->addComponent<CameraControl>();
              chase->target = car;
              chase->distance = kDistance;
              chase->height = kHeight;
              chase->castMask = ~0u;
              lookInput = &camObj->addComponent<BasicCameraInput>();
              lookInput->xInputAxis = "LookX";
              lookInput->yInputAxis = "LookY";
            },
            s.physics) {}

  engine::Transform& cam() { return camObj->transform(); }
  engine::Transform& carT() { return car->transform(); }
  // Where the camera belongs behind a car at rest: `back` behind and kHeight above, in its frame.
  Vec3 behind(float back = kDistance) { return carT().transformPoint({0, kHeight, -back}); }
  void frames(int n) { scene.frames(n); }
  void holdLook(float x, float y) {
    scene.input().setAxis("LookX", x);
    scene.input().setAxis("LookY", y);
  }
};

TEST(ChaseCamera, ACarAtRestOnFlatGroundHasTheCameraBehindAndAboveLookingAlongIt) {
  // The yaw of 30 degrees keeps the car's axes apart from the world's, so a camera placed along
  // world z would fail.
  ChaseRig rig({.physics = Physics::Bullet, .wheels = true, .dynamic = true, .carYaw = 30, .extra = makeGround});
  rig.frames(300);
  ASSERT_LT(rig.carBody->velocity.length(), 0.05f) << "the car has come to rest";
  expectNear(rig.cam().position(), rig.behind(), 0.05f);
  EXPECT_LT(degreesBetween(rig.cam().forward(), rig.carT().forward()), 0.5f);
  EXPECT_LT(degreesBetween(rig.cam().up(), {0, 1, 0}), 0.5f);
  EXPECT_TRUE(rig.listener->velocityInFixedStep);
}

TEST(ChaseCamera, FallsBackWithTheSpeedOfTheCarByAtMostTwoUnits) {
  struct Case {
    Vec3 velocity;
    float extra;
  };
  // The extra distance is a twentieth of the speed, up to 2: {12, 0, 16} has length 20 and gives
  // 1, as does reversing at 20, while {0, 30, 50} would give about 2.9 and is capped. It must be
  // there in full after three frames, so it is not eased in slowly.
  const Case cases[] = {
      {{0, 0, 0}, 0},   {{0, 0, 10}, 0.5f}, {{0, 0, 20}, 1},  {{0, 0, -20}, 1},
      {{12, 0, 16}, 1}, {{0, 0, 40}, 2},    {{0, 30, 50}, 2},
  };
  for (const Case& k : cases) {
    ChaseRig rig({});
    rig.carBody->velocity = k.velocity;
    rig.frames(3);
    expectNear(rig.cam().position(), rig.behind(kDistance + k.extra), 1e-4f,
               "speed " + std::to_string(k.velocity.length()));
    expectNear(rig.cam().forward(), {0, 0, 1}, 1e-4f);
  }
}

TEST(ChaseCamera, InATurnTheCameraSwingsWithTheSmoothedYawRate) {
  // Where the camera sits, in the car's frame, for a smoothed yaw rate r (rad/s) and a look
  // direction of length `look`: the first step has come a tenth of the way from none.
  auto swungTo = [](float r, float look = 1) {
    // With r = 1.5 and look 1 the part taken off is 0.3 long, which leaves about (-0.30, 0, 0.98).
    // Scaled to length 1, reversed and drawn out to 6 units, this puts the camera near (1.75, 2,
    // -5.74), some 17 degrees round toward +x.
    Vec3 aim = (Vec3::forward() * look - Vec3{std::sin(r), 0, std::cos(r)} * (std::abs(r) * 0.2f)).normalized();
    return -aim * kDistance + Vec3{0, kHeight, 0};
  };
  for (float yawRate : {0.0f, 1.5f, -1.5f}) {
    ChaseRig rig({});
    rig.carBody->angularVelocity = {0, yawRate, 0};
    rig.frames(1);
    // After one step the smoothed rate is 0.02 of the real one, r = 0.03 for a rate of 1.5, and
    // the look direction is 0.1 long, so the expected swing is still tiny.
    expectNear(rig.cam().position(), rig.carT().transformPoint(swungTo(0.02f * yawRate, 0.1f)), 1e-4f, "first step");
    rig.frames(1000);
    expectNear(rig.cam().position(), rig.carT().transformPoint(swungTo(yawRate)), 1e-3f, "settled");
    Vec3 aimWorld = (rig.carT().position() + Vec3{0, kHeight, 0} - rig.cam().position()).normalized();
    expectNear(rig.cam().forward(), aimWorld, 1e-3f, "it looks along the swung direction");
  }
}

TEST(ChaseCamera, HeldLookBackOrbitsTheCameraToTheFrontLookingBack) {
  ChaseRig rig({});
  rig.frames(200);
  expectNear(rig.cam().position(), rig.behind(), 1e-3f);
  rig.holdLook(0, -1);
  float lastZ = rig.cam().position().z;
  for (int i = 0; i < 200; ++i) {
    rig.frames(1);
    Vec3 p = rig.cam().position() - rig.carT().position();
    // Turning from one direction to its exact opposite has no single shortest path, so the checks
    // in each step pin the orbit down: level, at constant distance, and with z never falling back.
    ASSERT_NEAR(p.y, kHeight, 1e-3f) << "step " << i << ": the camera stays level, never over or under the car";
    ASSERT_NEAR(std::hypot(p.x, p.z), kDistance, 1e-3f) << "step " << i;
    ASSERT_GE(p.z, lastZ - 1e-5f) << "step " << i << ": it moves toward the front";
    if (i == 0) {
      EXPECT_LT(p.z, 0) << "one step moves it only part of the way";
    }
    lastZ = p.z;
  }
  // The look direction's last fraction of a degree is lost to single precision.
  expectNear(rig.cam().position(), rig.carT().transformPoint({0, kHeight, kDistance}), 5e-3f);
  expectNear(rig.cam().forward(), {0, 0, -1}, 1e-3f);
}

TEST(ChaseCamera, SidewaysLookPutsTheCameraOnTheOtherSide) {
  ChaseRig rig({});
  rig.holdLook(1, 0);
  rig.frames(200);
  expectNear(rig.cam().position(), rig.carT().transformPoint({-kDistance, kHeight, 0}), 5e-3f);
  expectNear(rig.cam().forward(), {1, 0, 0}, 1e-3f);
}

TEST(ChaseCamera, TheLookInputIsReadOnlyWithBothAxisNames) {
  struct Case {
    const char* x;
    const char* y;
    bool looksBack;
  };
  const Case cases[] = {{"LookX", "LookY", true}, {"", "LookY", false}, {"LookX", "", false}};
  for (const Case& k : cases) {
    ChaseRig rig({});
    rig.lookInput->xInputAxis = k.x;
    rig.lookInput->yInputAxis = k.y;
    rig.holdLook(0, -1);
    rig.frames(200);
    // z alone separates the outcomes: near 6 the camera has swung to the front, near -6 it stayed
    // behind because the input was ignored.
    float z = rig.cam().position().z;
    EXPECT_NEAR(z, k.looksBack ? kDistance : -kDistance, 1e-3f) << "'" << k.x << "' '" << k.y << "'";
  }
}

TEST(ChaseCamera, CameraInputWithoutAChaseCameraDoesNothing) {
  DrivingScene scene([](engine::World& w) {
    auto& in = w.createObject("Camera").addComponent<BasicCameraInput>();
    in.xInputAxis = "LookX";
    in.yInputAxis = "LookY";
  });
  scene.frames(3);
  EXPECT_TRUE(scene.world.log().contains("no chase camera"));
}

// Layer 8 holds a wall across the line from the car to the camera, its near face 2.9 behind the car.
void makeWall(engine::World& w) {
  engine::SceneObject& wall = w.createObject("Wall");
  wall.setLayer(8);
  wall.transform().setPosition({0, 0, -3});
  wall.addComponent<engine::BoxCollider>().size = {20, 20, 0.2f};
}

TEST(ChaseCamera, AWallBetweenCarAndCameraPutsTheCameraAtTheWallNearClipAndATenthTowardTheCar) {
  struct Case {
    std::uint32_t mask;
    float nearClip;
    bool pushed;
    // So wide a near plane would put the camera inside the car's own box: it looks over the roof
    // instead, at the camera's height, as far back as the wall allows.
    bool overRoof = false;
  };
  const Case cases[] = {
      {~0u, 0.3f, true}, {1u << 8, 0.2f, true}, {1u << 8, 1.0f, true, true}, {~(1u << 8), 0.3f, false}};
  for (const Case& k : cases) {
    ChaseRig rig({.physics = Physics::Bullet, .extra = makeWall});
    rig.chase->castMask = k.mask;
    rig.lens->nearClip = k.nearClip;
    rig.frames(2);
    Vec3 car = rig.carT().position();
    Vec3 wanted = rig.behind();
    std::string what = "mask " + std::to_string(k.mask) + ", near clip " + std::to_string(k.nearClip);
    if (!k.pushed) {
      expectNear(rig.cam().position(), wanted, 1e-3f, what);
      continue;
    }
    if (k.overRoof) {
      // With a near clip of 1 the camera ends at z = -2.9 + 1.1 = -1.8. The car's box reaches back
      // to -2.1, so the camera is over the roof and needs its full height of 2, which is more than
      // the box's half height of 0.6 and the near clip together.
      expectNear(rig.cam().position(), {car.x, car.y + kHeight, -2.9f + k.nearClip + 0.1f}, 1e-3f, what);
    } else {
      // The line from the car's centre to the wanted place meets the wall at t = 2.9 / 6, about
      // 0.48, some 0.97 above the car. From there the camera goes back along the line by the near
      // clip and 0.1, which is 0.4 for a near clip of 0.3.
      float t = (car.z - -2.9f) / (car.z - wanted.z);
      Vec3 hit = car + (wanted - car) * t;
      expectNear(rig.cam().position(), hit + (car - wanted).normalized() * (k.nearClip + 0.1f), 1e-3f, what);
    }
    expectNear(rig.cam().forward(), {0, 0, 1}, 1e-3f, "it still looks along the car");
  }
}

// Whether `p` is clear of `box` by at least `margin` (boxes unscaled).
bool clearOf(const engine::BoxCollider& box, Vec3 p, float margin) {
  // In the box's own frame this is a test of ranges: the half size is grown by the margin, and
  // being outside on one axis is enough. For the car's box and a margin of 0.3 the limits are
  // 1.25, 0.9 and 2.4, so a point 1 above the centre is clear wherever it lies in x and z.
  Vec3 local = box.object().transform().inverseTransformPoint(p) - box.center;
  Vec3 half = box.size * 0.5f + Vec3{margin, margin, margin};
  return std::abs(local.x) >= half.x || std::abs(local.y) >= half.y || std::abs(local.z) >= half.z;
}

// Right behind the player's car: another car of the same size, a tall van, a wall, and a car so
// locked into it that the car's centre lies inside the other's box. The camera ends clear of all
// of them and of the car itself, by the near plane.
TEST(ChaseCamera, NeverEndsInsideTheCarOrWhatStandsRightBehindIt) {
  struct Case {
    const char* what;
    Vec3 size;
    float z; // of the obstacle's centre
    bool car;
  };
  // The first three z values are the car's rear at -2.1, less half the obstacle's length, less a
  // small gap: -4.25 for the parked car. The last leaves no gap: a box 9 long at -4 reaches from
  // -8.5 to 0.5 and so takes in the car's centre at z = 0.
  const Case cases[] = {
      {"a parked car", {1.9f, 1.2f, 4.2f}, -2.1f - 2.1f - 0.05f, true},
      {"a van", {2.2f, 3.2f, 5}, -2.1f - 2.5f - 0.05f, true},
      {"a wall", {20, 20, 0.4f}, -2.1f - 0.2f - 0.15f, false},
      {"a car locked into it", {2, 2.2f, 9}, -4, true},
  };
  for (float nearClip : {0.3f, 0.6f}) {
    for (const Case& k : cases) {
      engine::BoxCollider* obstacle = nullptr;
      ChaseRig rig({.physics = Physics::Bullet, .extra = [&](engine::World& w) {
                      engine::SceneObject& o = w.createObject("Behind");
                      o.transform().setPosition({0, k.size.y * 0.5f + (k.car ? 0.2f : 0), k.z});
                      obstacle = &o.addComponent<engine::BoxCollider>();
                      obstacle->size = k.size;
                      if (k.car) {
                        o.addComponent<engine::RigidBody>().isKinematic = true;
                        o.addComponent<engine::VehicleRoot>();
                      }
                    }});
      rig.lens->nearClip = nearClip;
      rig.frames(3);
      Vec3 at = rig.cam().position();
      std::string what = std::string(k.what) + ", near clip " + std::to_string(nearClip);
      EXPECT_TRUE(clearOf(*obstacle, at, nearClip)) << what;
      EXPECT_TRUE(clearOf(*rig.car->getComponent<engine::BoxCollider>(), at, nearClip)) << what;
      EXPECT_LT(engine::distance(at, rig.carT().position()), kDistance + 2) << what << ": it still sees the car";
    }
  }
}

// A hard hit jolts the camera for a moment, from game time alone; a bump leaves it still. The same
// run without any shake shows where the camera would have been.
TEST(ChaseCamera, AHardHitShakesTheCameraBrieflyAndABumpDoesNot) {
  struct Case {
    float speed; // (m/s) of the car into a wall ahead of it
    bool shakes;
  };
  const Case cases[] = {{3, false}, {16, true}};
  for (const Case& k : cases) {
    auto rig = [&](float mostShake) {
      auto r = std::make_unique<ChaseRig>(
          ChaseRig::Setup{.physics = Physics::Bullet, .dynamic = true, .extra = [](engine::World& w) {
                            engine::SceneObject& wall = w.createObject("Wall");
                            // The wall's face is at 5.5 and the car's nose at 2.1, a gap of 3.4:
                            // about 0.2 s at 16 m/s but 1.1 s at 3 m/s, so the run has to be long
                            // enough for the bump to happen at all.
                            wall.transform().setPosition({0, 0, 6});
                            wall.addComponent<engine::BoxCollider>().size = {20, 20, 1};
                          }});
      // There is no ground in this scene; with gravity the car would fall on its way to the wall.
      r->scene.world.system<engine::PhysicsSystem>()->gravity = {};
      r->carBody->velocity = {0, 0, k.speed};
      r->chase->mostShake = mostShake;
      return r;
    };
    auto shaken = rig(0.35f);
    // Both rigs run the same crash, so a distance between the cameras comes from the shake alone;
    // they must be stepped in equal numbers.
    auto still = rig(0);
    float most = 0;
    for (int i = 0; i < 90; ++i) {
      shaken->frames(1);
      still->frames(1);
      most = std::max(most, engine::distance(shaken->cam().position(), still->cam().position()));
    }
    EXPECT_EQ(most > 0.05f, k.shakes) << k.speed << " m/s: " << most;
    EXPECT_LE(most, 0.35f * 1.3f) << "a jolt, not a throw";
    shaken->frames(60);
    still->frames(60);
    EXPECT_LT(engine::distance(shaken->cam().position(), still->cam().position()), 1e-3f) << "it has settled";
  }
}

// Flat ground round the origin and, apart from it at x = 100, a ramp rising 10 degrees along +z.
constexpr float kSlope = 10;
constexpr float kRampX = 100;
void makeFlatAndRamp(engine::World& w) {
  engine::SceneObject& flat = w.createObject("Flat");
  flat.transform().setPosition({0, -0.5f, 0});
  // Half the thickness of 1 makes up for the offset of -0.5, so the top is at y = 0. This ground
  // ends at x = 20 and the ramp starts at 90, so the car is never over both.
  flat.addComponent<engine::BoxCollider>().size = {40, 1, 40};
  engine::SceneObject& ramp = w.createObject("Ramp");
  ramp.transform().setPosition({kRampX, 0, 0});
  ramp.transform().setRotation(Quat::euler(-kSlope, 0, 0));
  ramp.addComponent<engine::BoxCollider>().size = {20, 1, 60};
}
void putOnRamp(engine::Transform& car) {
  Quat tilt = Quat::euler(-kSlope, 0, 0);
  car.setRotation(tilt);
  // The ramp turns about its centre, so its surface lies 0.5 out along the tilted up axis, not
  // along world y; the ride height is added the same way to set the wheels on it.
  car.setPosition(Vec3{kRampX, 0, 0} + tilt * Vec3{0, 0.5f + kRideHeight, 0});
}

TEST(ChaseCamera, OnASlopeTheCameraTiltsAFewHundredthsPerStepUnlessItStaysFlat) {
  struct Case {
    bool stayFlat;
    float afterOneStep; // (deg) of tilt
    float settled;
  };
  const float theta = kSlope * engine::kDegToRad;
  // One step takes the camera's up 0.05 of the way to the ramp's normal by mixing the two vectors.
  // For 10 degrees that is atan(0.00868 / 0.99924), about 0.5 degrees.
  const float oneStep = std::atan2(0.05f * std::sin(theta), 0.95f + 0.05f * std::cos(theta)) * engine::kRadToDeg;
  const Case cases[] = {{false, oneStep, kSlope}, {true, 0, 0}};
  for (const Case& k : cases) {
    ChaseRig rig({.physics = Physics::Bullet, .wheels = true, .extra = makeFlatAndRamp});
    rig.chase->stayFlat = k.stayFlat;
    rig.frames(100);
    ASSERT_EQ(rig.root->groundedWheels(), 4);
    ASSERT_LT(degreesBetween(rig.cam().up(), {0, 1, 0}), 1e-2f);
    putOnRamp(rig.carT());
    rig.frames(1);
    ASSERT_EQ(rig.root->groundedWheels(), 4) << "the car stands on the ramp";
    EXPECT_NEAR(degreesBetween(rig.cam().up(), {0, 1, 0}), k.afterOneStep, 0.02f) << k.stayFlat;
    rig.frames(300);
    EXPECT_NEAR(degreesBetween(rig.cam().up(), {0, 1, 0}), k.settled, 0.05f) << k.stayFlat;
    // A camera kept flat looks along the level, so it stays 10 degrees off the raised nose of the
    // climbing car.
    EXPECT_NEAR(degreesBetween(rig.cam().forward(), rig.carT().forward()), k.stayFlat ? kSlope : 0, 0.05f);
  }
}

TEST(ChaseCamera, GroundWithinAUnitBelowTheCarLevelsTheCameraUnlessItIsSteepToTheCar) {
  struct Case {
    float roll;   // (deg) of a car without wheels, so that its own up is the pivot's goal
    float height; // (m) of the car above flat ground
    bool levelled;
  };
  // Ground 0.8 below levels the camera in spite of the roll of 20. At 3 it is too far down, and at
  // a roll of 70 the car's up is too far from the ground's normal, so in both the camera rolls
  // with the car.
  const Case cases[] = {{20, 0.8f, true}, {20, 3, false}, {70, 0.3f, false}};
  for (const Case& k : cases) {
    ChaseRig rig({.physics = Physics::Bullet, .carAt = {0, k.height, 0}, .extra = makeGround});
    rig.carT().setRotation(Quat::euler(0, 0, k.roll));
    rig.frames(300);
    Vec3 goal = k.levelled ? Vec3{0, 1, 0} : rig.carT().up();
    EXPECT_LT(degreesBetween(rig.cam().up(), goal), 0.05f) << k.roll << " deg at " << k.height;
  }
}

TEST(ChaseCamera, AnAirborneCarKeepsTheLastForwardAxisItHadOnTheGround) {
  struct Case {
    float lift;
    Vec3 forward;
  };
  // Both cases turn the car by 90 degrees, but only the one with lift 0 keeps its wheels on the
  // ground and so brings the camera round to +x. The car is kinematic and does not fall, so the
  // other stays 20 up for all 400 frames.
  const Case cases[] = {{20, {0, 0, 1}}, {0, {1, 0, 0}}};
  for (const Case& k : cases) {
    ChaseRig rig({.physics = Physics::Bullet, .wheels = true, .extra = makeGround});
    rig.frames(100);
    rig.carT().setPosition(rig.carT().position() + Vec3{0, k.lift, 0});
    rig.carT().setRotation(Quat::euler(0, 90, 0));
    rig.frames(400);
    ASSERT_EQ(rig.root->groundedWheels() > 0, k.lift == 0);
    expectNear(rig.cam().forward(), k.forward, 0.01f, "lift " + std::to_string(k.lift));
    Vec3 fromCar = rig.cam().position() - rig.carT().position();
    expectNear(fromCar, k.forward * -kDistance + Vec3{0, kHeight, 0}, 0.05f, "it follows the car");
  }
}

TEST(ChaseCamera, EachInitializeAddsTheCarsCameraChangesAgain) {
  ChaseRig rig({});
  rig.root->cameraDistanceChange = 1.5f;
  rig.root->cameraHeightChange = 0.5f;
  // The first frame runs Initialize by itself, giving 7.5 and 2.5; the explicit call adds the same
  // changes on top, giving 9 and 3. A further call for the same car therefore moves the camera out
  // again.
  rig.frames(1);
  EXPECT_FLOAT_EQ(rig.chase->distance, kDistance + 1.5f);
  EXPECT_FLOAT_EQ(rig.chase->height, kHeight + 0.5f);
  rig.chase->Initialize();
  EXPECT_FLOAT_EQ(rig.chase->distance, kDistance + 3);
  EXPECT_FLOAT_EQ(rig.chase->height, kHeight + 1);
  EXPECT_EQ(countNamed(rig.scene.world, CameraControl::kLookPivotName), 1) << "one look pivot";
}

TEST(ChaseCamera, InitializeAfterChangingTheTargetFollowsTheNewCar) {
  ChaseRig rig({});
  engine::SceneObject& other = rig.scene.world.createObject("Other");
  other.addComponent<engine::RigidBody>();
  other.addComponent<engine::VehicleRoot>().cameraDistanceChange = 2;
  other.transform().setPosition({30, 0, 30});
  other.transform().setRotation(Quat::euler(0, 180, 0));
  rig.frames(5);
  rig.chase->target = other;
  // Adds the new car's 2 to the distance of 6. That car faces -z, so the camera belongs 8 further
  // along +z, at (30, 2, 38).
  rig.chase->Initialize();
  rig.frames(200);
  expectNear(rig.cam().position(), other.transform().transformPoint({0, kHeight, -(kDistance + 2)}), 1e-3f);
  expectNear(rig.cam().forward(), {0, 0, -1}, 1e-3f);
}

TEST(ChaseCamera, TheLookPivotLivesAndDiesWithTheCamera) {
  ChaseRig rig({});
  // The pivot is made once frames run, not when the component is added. It is an object of its
  // own, which has to go when the camera is destroyed.
  EXPECT_EQ(countNamed(rig.scene.world, CameraControl::kLookPivotName), 0);
  rig.frames(2);
  engine::SceneObject* pivot = rig.scene.world.findByName(CameraControl::kLookPivotName);
  ASSERT_NE(pivot, nullptr);
  expectNear(pivot->transform().position(), rig.carT().position(), 1e-5f);
  rig.scene.world.destroy(*rig.camObj);
  rig.frames(1);
  EXPECT_EQ(countNamed(rig.scene.world, CameraControl::kLookPivotName), 0);
}

TEST(ChaseCamera, ACopyOfARunningCameraMakesItsOwnLookPivot) {
  ChaseRig rig({});
  rig.frames(2);
  engine::SceneObject& copy = rig.scene.world.instantiate(*rig.camObj);
  rig.frames(2);
  EXPECT_EQ(countNamed(rig.scene.world, CameraControl::kLookPivotName), 2);
  // With the first camera goes its own pivot: a copy that had kept a reference to that one would
  // lose it here and could no longer follow.
  rig.scene.world.destroy(*rig.camObj);
  rig.frames(20);
  EXPECT_EQ(countNamed(rig.scene.world, CameraControl::kLookPivotName), 1);
  expectNear(copy.transform().position(), rig.behind(), 1e-3f);
}

TEST(ChaseCamera, WithoutAFollowableTargetTheCameraStaysWhereItIs) {
  struct Case {
    const char* name;
    ChaseRig::Setup setup;
    std::function<void(ChaseRig&)> before; // before the first frame
    std::function<void(ChaseRig&)> after;  // once the camera has followed for a while
  };
  auto nothing = [](ChaseRig&) {};
  const Case cases[] = {
      {"no target", {}, [](ChaseRig& r) { r.chase->target = nullptr; }, nothing},
      {"target deactivated", {}, nothing, [](ChaseRig& r) { r.car->setActive(false); }},
      {"target without a rigid body", {.body = false}, nothing, nothing},
      {"target without a vehicle root", {.root = false}, nothing, nothing},
  };
  for (const Case& k : cases) {
    ChaseRig rig(k.setup);
    k.before(rig);
    rig.frames(50);
    k.after(rig);
    // Taken after `after` has run, so this is the pose at the moment the target is lost. The car
    // then jumps away, and the comparison is exact: even a small drift fails.
    Vec3 pos = rig.cam().position();
    Quat rot = rig.cam().rotation();
    rig.carT().setPosition({20, 3, -7});
    rig.carT().setRotation(Quat::euler(0, 120, 0));
    rig.frames(50);
    EXPECT_EQ(rig.cam().position(), pos) << k.name;
    EXPECT_EQ(rig.cam().rotation(), rot) << k.name;
  }
}

// Three player cars of which one (or none) is in play, an active enemy car, and a chase camera that
// the HUD switches on once the car is in play. Car i adds i + 1 to the camera distance.
struct HudChase {
  std::vector<engine::SceneObject*> cars;
  engine::SceneObject* camObj = nullptr;
  CameraControl* chase = nullptr;
  DrivingScene scene;

  HudChase(bool chaseTargetFirst, int carInPlay)
      : scene([this, chaseTargetFirst, carInPlay](engine::World& w) {
          engine::SceneObject& enemy = w.createObject("Enemy1");
          enemy.setTag("Enemy1");
          enemy.addComponent<engine::RigidBody>();
          enemy.addComponent<engine::VehicleRoot>();
          for (int i = 0; i < 3; ++i) {
            engine::SceneObject& car = w.createObject("Car" + std::to_string(i + 1));
            car.setTag("Player");
            // With carInPlay = -1 no index matches and all three cars stay inactive.
            car.setActive(i == carInPlay);
            car.transform().setPosition({10.0f * static_cast<float>(i), 0, 0});
            car.addComponent<engine::RigidBody>();
            car.addComponent<engine::VehicleRoot>().cameraDistanceChange = static_cast<float>(i + 1);
            cars.push_back(&car);
          }
          camObj = &w.createObject("Camera0");
          // Made inactive before it gets its components, so that they do not start until the test
          // switches the camera on.
          camObj->setActive(false);
          camObj->addComponent<engine::Camera>();
          camObj->addComponent<engine::AudioListener>();
          if (chaseTargetFirst) camObj->addComponent<ChaseTarget>();
          chase = &camObj->addComponent<CameraControl>();
          chase->distance = kDistance;
          chase->height = kHeight;
          if (!chaseTargetFirst) camObj->addComponent<ChaseTarget>();
        }) {}
};

TEST(ChaseTarget, TheChaseCameraFollowsTheCarInPlayWithItsChangesAddedOnce) {
  // The order of the two components may decide which starts first. In both orders the target must
  // be found and the change added once: 6 + 2 = 8, where adding it twice would give 10.
  for (bool chaseTargetFirst : {true, false}) {
    HudChase hud(chaseTargetFirst, 1);
    hud.scene.frames(1);
    hud.camObj->setActive(true);
    hud.scene.frames(100);
    engine::SceneObject* car = hud.cars[1];
    EXPECT_EQ(hud.chase->target.get(), car) << chaseTargetFirst;
    EXPECT_FLOAT_EQ(hud.chase->distance, kDistance + 2) << chaseTargetFirst;
    expectNear(hud.camObj->transform().position(), car->transform().transformPoint({0, kHeight, -(kDistance + 2)}),
               1e-3f);
  }
}

TEST(ChaseTarget, WithNoCarInPlayTheCameraStaysUnboundAndSaysSo) {
  HudChase hud(false, -1);
  hud.scene.frames(1);
  hud.camObj->setActive(true);
  hud.scene.frames(10);
  EXPECT_FALSE(hud.chase->target);
  // The camera was never placed, so the origin shows that nothing moved it; the active enemy has
  // another tag and is not taken in place of a player's car.
  EXPECT_EQ(hud.camObj->transform().position(), Vec3{});
  EXPECT_TRUE(hud.scene.world.log().contains("no active car tagged \"Player\""));
}

} // namespace
} // namespace rb::test
