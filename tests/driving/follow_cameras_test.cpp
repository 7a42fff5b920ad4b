/*
 * Checks four follow cameras and the copying of a lookat component by running small scenes frame
 * by frame and comparing the results with values worked out by hand. FollowRig builds a car and a
 * camera, lets a test set the component's fields, then steps the scene. Tests may move the camera
 * between construction and the first frame, since the objects already exist by then. Expected
 * positions start from kCarAt or kCameraStart, so changing either constant moves the expectations
 * with it. The last tests cover target lookup, a scene with no player and references inside a
 * copied object.
 */
#include "driving/camera_follow.h"
#include "driving/camera_follow_indoor.h"
#include "driving/follow_tracking_camera.h"
#include "driving/lookat.h"
#include "driving/smooth_follow_camera.h"
#include "driving_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr Vec3 kCarAt{10, 1, -5};
// Relative to the car this is (-6, 2, -7): off to one side and farther away than the distance
// CameraFollow settles at, so a camera that fails to move cannot pass by accident.
constexpr Vec3 kCameraStart{4, 3, -12};

void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A camera carrying a follow component of type T and a plain object tagged "Player" at kCarAt.
// Frames are 0.02 s: one fixed step each.
template <class T>
struct FollowRig {
  // These pointers must stay declared before scene. Members are initialised in declaration order
  // and scene's constructor runs the callback that fills them, so placed after it their nullptr
  // initialisers would wipe the values.
  engine::SceneObject* car = nullptr;
  engine::SceneObject* camObj = nullptr;
  T* follow = nullptr;
  DrivingScene scene;

  explicit FollowRig(
      std::function<void(T&)> configure = [](T&) {}, float carYaw = 0, bool withPlayer = true)
      : scene([this, configure, carYaw, withPlayer](engine::World& w) {
          car = &w.createObject("Car");
          if (withPlayer) car->setTag("Player");
          car->transform().setPosition(kCarAt);
          car->transform().setRotation(Quat::euler(0, carYaw, 0));
          camObj = &w.createObject("Camera");
          camObj->transform().setPosition(kCameraStart);
          follow = &camObj->addComponent<T>();
          // Tests that only want a car yaw pass {} for configure, which makes an empty
          // std::function. Calling that would throw, hence the check.
          if (configure) configure(*follow);
        }) {}

  engine::Transform& cam() { return camObj->transform(); }
  Vec3 carPos() { return car->transform().position(); }
  void frames(int n) { scene.frames(n); }
  void expectLooksAtCar(const std::string& what = "") {
    // Compares unit vectors, so the distance to the car plays no part. The camera must not be at
    // the car's position, where the direction has no length.
    expectNear(cam().forward(), (carPos() - cam().position()).normalized(), 1e-4f, what);
  }
};

// The follow distance is the full 3D distance here: 5 in total with 2 of height leaves sqrt(25 -
// 4), about 4.58, along the ground. The camera approaches that over several steps, so the test
// runs 200 frames, or 4 s.
TEST(CameraFollow, WithItsDefaultsItSettlesFollowDistanceFromTheCarAndFollowHeightAboveIt) {
  FollowRig<CameraFollow> rig;
  rig.frames(200);
  Vec3 d = rig.cam().position() - rig.carPos();
  EXPECT_NEAR(d.length(), 5, 1e-3f);
  EXPECT_NEAR(d.y, 2, 1e-4f);
  // Height is dropped on both sides of the comparison, leaving the ground direction (-6, 0, -7)
  // made unit length.
  Vec3 startDir = Vec3{kCameraStart.x - kCarAt.x, 0, kCameraStart.z - kCarAt.z}.normalized();
  expectNear(Vec3{d.x, 0, d.z}.normalized(), startDir, 1e-4f, "it keeps the side it came from");
  rig.expectLooksAtCar();
}

TEST(CameraFollow, AFixedLookDirectionPlacesTheCameraAgainstItInOneStep) {
  // Each component of (1, 1, 1) scaled to length 5, about 2.887.
  const float k = 5 / std::sqrt(3.0f);
  struct Case {
    Vec3 direction;
    Vec3 fromCar;
  };
  // The direction is normalised, so (0, 0, 3) gives 5 behind and not 15. The vertical part is then
  // replaced by the follow height: the first case expects y = 2, not -k.
  const Case cases[] = {{{1, 1, 1}, {-k, 2, -k}}, {{0, 0, 3}, {0, 2, -5}}, {{-2, 0, 0}, {5, 2, 0}}};
  for (const Case& c : cases) {
    FollowRig<CameraFollow> rig([&](CameraFollow& f) {
      f.useFixedLookDirection = true;
      f.fixedLookDirection = c.direction;
    });
    rig.frames(1);
    expectNear(rig.cam().position(), rig.carPos() + c.fromCar, 1e-4f);
    rig.expectLooksAtCar();
  }
}

TEST(CameraFollow, SmoothedFollowMovesStepTimesSmoothSpeedOfTheWayEachStepUnclamped) {
  struct Case {
    float smoothSpeed;
    float share;
  };
  // The share is 0.02 * smoothSpeed. At 100 it is 2, so the camera overshoots: the way from (4, 3,
  // -12) to the wanted (10, 3, -10) is (6, 0, 2), and one step ends at (16, 3, -8).
  const Case cases[] = {{5, 0.1f}, {25, 0.5f}, {100, 2}};
  for (const Case& c : cases) {
    FollowRig<CameraFollow> rig([&](CameraFollow& f) {
      f.smoothedFollow = true;
      f.smoothSpeed = c.smoothSpeed;
      // A fixed direction keeps the wanted place independent of where the camera stands, so it can
      // be written down as a constant.
      f.useFixedLookDirection = true;
      f.fixedLookDirection = {0, 0, 1};
    });
    Vec3 wanted = kCarAt + Vec3{0, 2, -5};
    rig.frames(1);
    expectNear(rig.cam().position(), kCameraStart + (wanted - kCameraStart) * c.share, 1e-4f,
               "smoothSpeed " + std::to_string(c.smoothSpeed));
    rig.expectLooksAtCar();
  }
}

TEST(CameraFollowIndoor, EasesTowardTheOffsetBySmoothSpeedClampedToOne) {
  struct Case {
    float smoothSpeed;
    float share;
  };
  // Here smoothSpeed is itself the share per step, not multiplied by the frame time. With 0.125
  // the way (6, 1, 3) to the wanted place gives (4.75, 3.125, -11.625) after one step. Values of 2
  // and -1 check the clamp at both ends.
  const Case cases[] = {{1, 1}, {0, 0}, {0.125f, 0.125f}, {2, 1}, {-1, 0}};
  const Vec3 offset{0, 3, -4};
  for (const Case& c : cases) {
    FollowRig<CameraFollowIndoor> rig([&](CameraFollowIndoor& f) {
      f.smoothSpeed = c.smoothSpeed;
      f.offset = offset;
    });
    Vec3 wanted = kCarAt + offset;
    rig.frames(1);
    std::string what = "smoothSpeed " + std::to_string(c.smoothSpeed);
    expectNear(rig.cam().position(), kCameraStart + (wanted - kCameraStart) * c.share, 1e-4f, what);
    rig.frames(20);
    if (c.share == 1) expectNear(rig.cam().position(), wanted, 1e-4f, what + ": it sticks to the car");
    // Zero tolerance: with a share of 0 the position must not drift even by rounding over the 21
    // frames.
    if (c.share == 0) expectNear(rig.cam().position(), kCameraStart, 0, what + ": it never moves");
    rig.expectLooksAtCar(what);
  }
}

// With camera and car at the same point there is no direction to look in, so the rotation must
// survive. The camera's yaw of 45 differs from the car's 0, so copying the car's rotation would
// fail too.
TEST(CameraFollowIndoor, WithNoOffsetAndFullSpeedItSitsOnTheCarKeepingItsRotation) {
  FollowRig<CameraFollowIndoor> rig([](CameraFollowIndoor& f) { f.smoothSpeed = 1; });
  rig.cam().setRotation(Quat::euler(0, 45, 0));
  rig.frames(3);
  expectNear(rig.cam().position(), kCarAt, 1e-5f);
  expectNear(rig.cam().forward(), Quat::euler(0, 45, 0) * Vec3::forward(), 1e-5f);
}

// The camera's yaw (deg) and the place it keeps for that yaw behind a car at kCarAt.
Vec3 smoothPlace(float yaw, float distance, float y) {
  Vec3 p = kCarAt - Quat::euler(0, yaw, 0) * Vec3::forward() * distance;
  // y is a world height, not an offset from the car. For yaw 0, distance 10 and y 6 the place is
  // (10, 6, -15).
  p.y = y;
  return p;
}

TEST(SmoothFollowCamera, SettlesDistanceBehindTheCarsHeadingAndHeightAbove) {
  FollowRig<SmoothFollowCamera> rig({}, 30);
  rig.frames(600);
  expectNear(rig.cam().position(), smoothPlace(30, 10, kCarAt.y + 5), 1e-3f);
  rig.expectLooksAtCar();
}

// The yaw covers 30 * 3 * 0.02 = 1.8 degrees. The height starts 4 below its goal of 6 and rises 4
// * 2 * 0.02 = 0.16, from 2 to 2.16.
TEST(SmoothFollowCamera, EachFrameTurnsAndRisesByDampingTimesFrameTime) {
  FollowRig<SmoothFollowCamera> rig({}, 30);
  const float startHeight = kCarAt.y + 1;
  // Replaces kCameraStart before the first frame, so that both the starting height and the
  // starting yaw are known.
  rig.cam().setPosition(smoothPlace(0, 10, startHeight));
  rig.cam().setRotation(Quat::identity());
  rig.frames(1);
  const float dt = 0.02f;
  expectNear(rig.cam().position(), smoothPlace(30 * 3 * dt, 10, startHeight + 4 * 2 * dt), 1e-3f);
  rig.expectLooksAtCar();
}

TEST(SmoothFollowCamera, TurnsThroughTheShorterArc) {
  struct Case {
    float from, to, afterOneFrame;
  };
  // One frame covers 0.06 of the arc. From 350 to 10 the short way is +20, giving 351.2. From 90
  // to 270.5 it is -179.5, not +180.5, so the yaw falls by 10.77 to 79.23.
  const Case cases[] = {{350, 10, 351.2f}, {10, 350, 8.8f}, {90, 270.5f, 79.23f}};
  for (const Case& c : cases) {
    FollowRig<SmoothFollowCamera> rig({}, c.to);
    rig.cam().setPosition(smoothPlace(c.from, 10, kCarAt.y + 5));
    rig.cam().setRotation(Quat::euler(0, c.from, 0));
    rig.frames(1);
    EXPECT_NEAR(rig.cam().eulerAngles().y, c.afterOneFrame, 0.01f) << c.from << " to " << c.to;
    rig.frames(600);
    // The remainder brings the difference into -180 to 180, so two readings of the same heading a
    // full turn apart still match.
    EXPECT_NEAR(std::remainder(rig.cam().eulerAngles().y - c.to, 360.0f), 0, 0.01f) << c.from << " to " << c.to;
  }
}

TEST(FollowTrackingCamera, SitsAtTheOffsetTurnedByCameraRotationLookingAtTheCar) {
  FollowRig<FollowTrackingCamera> rig([](FollowTrackingCamera& f) { f.CameraRotation = {30, 45, 0}; });
  rig.frames(1);
  expectNear(rig.cam().position(), kCarAt + Quat::euler(30, 45, 0) * Vec3{0, 20, -20}, 1e-3f);
  rig.expectLooksAtCar();
}

// Each zoom frame moves the wanted value by -30 times the axis and clamps it to 10 to 60, starting
// from 20. An axis of 0.2 gives 14; -1 twice gives 50, then 80 held at 60. Height and distance
// ease toward that same value.
TEST(FollowTrackingCamera, TheZoomAxisMovesTheWantedOffsetWithinMinAndMax) {
  struct Case {
    const char* name;
    bool doZoom;
    std::vector<float> zoomFrames; // the axis value in successive frames
    float wanted;
  };
  const Case cases[] = {
      {"off", false, {1}, 20},
      {"in, held at min", true, {1}, 10},
      {"in a little", true, {0.2f}, 14},
      {"out", true, {-1}, 50},
      {"out twice, held at max", true, {-1, -1}, 60},
      {"out then in", true, {-1, 1}, 20},
  };
  for (const Case& c : cases) {
    FollowRig<FollowTrackingCamera> rig([&](FollowTrackingCamera& f) { f.doZoom = c.doZoom; });
    rig.frames(1);
    float before = rig.follow->height;
    for (float z : c.zoomFrames) {
      rig.scene.input().setAxis(FollowTrackingCamera::kZoomAxis, z);
      rig.frames(1);
    }
    // The wanted value moves in every frame with a non-zero axis, so it has to be released before
    // the long settling run.
    rig.scene.input().setAxis(FollowTrackingCamera::kZoomAxis, 0);
    // Only single-frame cases are checked here, because after two frames the easing has
    // compounded. For an axis of 1 the height goes a tenth of the way from 20 to 10, reaching 19.
    if (c.zoomFrames.size() == 1 && c.doZoom) {
      float wantedNow = std::clamp(20 - c.zoomFrames[0] * 30, 10.0f, 60.0f);
      EXPECT_NEAR(rig.follow->height, before + (wantedNow - before) * 0.02f * 5, 1e-4f) << c.name;
    }
    rig.frames(300);
    EXPECT_NEAR(rig.follow->height, c.wanted, 1e-3f) << c.name;
    EXPECT_NEAR(rig.follow->distance, c.wanted, 1e-3f) << c.name;
    expectNear(rig.cam().position(), kCarAt + Vec3{0, c.wanted, -c.wanted}, 1e-2f, c.name);
  }
}

TEST(FollowCameras, TheFirstFrameReplacesAnyTargetWithThePlayerCar) {
  engine::SceneObject* player = nullptr;
  CameraFollow* follow = nullptr;
  CameraFollowIndoor* indoor = nullptr;
  SmoothFollowCamera* smooth = nullptr;
  FollowTrackingCamera* tracking = nullptr;
  DrivingScene scene([&](engine::World& w) {
    // The decoy carries no tag, so a camera that kept its assigned target would still point at it
    // after the frame.
    engine::SceneObject& decoy = w.createObject("Decoy");
    player = &w.createObject("Car");
    player->setTag("Player");
    follow = &w.createObject("Camera0").addComponent<CameraFollow>();
    indoor = &w.createObject("Camera1").addComponent<CameraFollowIndoor>();
    smooth = &w.createObject("Camera2").addComponent<SmoothFollowCamera>();
    tracking = &w.createObject("Camera3").addComponent<FollowTrackingCamera>();
    follow->TargetObject = decoy;
    indoor->target = decoy;
    smooth->target = decoy;
    tracking->target = decoy;
  });
  scene.frames(1);
  EXPECT_EQ(follow->TargetObject.get(), player);
  EXPECT_EQ(indoor->target.get(), player);
  EXPECT_EQ(smooth->target.get(), player);
  EXPECT_EQ(tracking->target.get(), player);
}

TEST(FollowCameras, WithoutAPlayerCarTheyStayPutAndOnlyTheTrackingCameraComplainsEveryFrame) {
  constexpr int kFrames = 5;
  // The rigs are passed as temporaries and so are built directly in the parameter. No move happens
  // that could leave the scene callback's captured this pointing at another rig.
  auto stays = [](auto rig, int messages) {
    rig.frames(kFrames);
    EXPECT_EQ(rig.cam().position(), kCameraStart);
    // The exact count matters: one message per frame from the tracking camera, and none from the
    // other three.
    EXPECT_EQ(static_cast<int>(rig.scene.world.log().countContaining(FollowTrackingCamera::kNoTargetMessage)),
              messages);
  };
  stays(FollowRig<CameraFollow>({}, 0, false), 0);
  stays(FollowRig<CameraFollowIndoor>({}, 0, false), 0);
  stays(FollowRig<SmoothFollowCamera>({}, 0, false), 0);
  stays(FollowRig<FollowTrackingCamera>({}, 0, false), kFrames);
}

TEST(Lookat, ACopyPointsAtTheCopiedObjects) {
  DrivingScene scene([](engine::World& w) {
    engine::SceneObject& root = w.createObject("Marker");
    auto& l = root.addComponent<lookat>();
    l.dir = {1, 2, 3};
    l.angle = 40;
    // The arrow is a child of the copied object and the target is not. A copy must therefore point
    // at its own arrow but share the original's target.
    l.arrow = w.createObject("Arrow", &root);
    l.target = w.createObject("Outside");
  });
  engine::SceneObject& original = *scene.world.findByName("Marker");
  engine::SceneObject& copy = scene.world.instantiate(original);
  auto* l = copy.getComponent<lookat>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->dir, (Vec3{1, 2, 3}));
  EXPECT_EQ(l->angle, 40);
  EXPECT_EQ(l->arrow.get(), copy.findChild("Arrow"));
  EXPECT_EQ(l->target.get(), scene.world.findByName("Outside"));
}

} // namespace
} // namespace rb::test
