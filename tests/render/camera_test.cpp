/*
 * Checks how a camera maps world points to picture coordinates, which points count as on screen,
 * and which of several cameras draws. The first two tests run tables of cases; the third changes
 * one world step by step, so each expectation rests on the changes before it. The cameras belong
 * to the test world, and the tests hold plain pointers into it.
 */
#include "platform/render/camera.h"

#include "support/test_world.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

TEST(Camera, WorldPointsOnThePicture) {
  // A 90 degree view (focal length 1) on a picture twice as wide as high.
  struct Case {
    const char* what;
    engine::Vec3 cameraAt;
    float yaw; // (deg) about the vertical axis
    engine::Vec3 point;
    engine::Vec2 picture;
    float depth;
  };
  // Across the picture the offset is divided by the depth and by the aspect of 2: 20 / 10 / 2 = 1,
  // the right edge. Behind the camera the size of the depth divides, without its sign, so x stays
  // 0.25 while the depth is -10.
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, 0, {0, 0, 10}, {0, 0}, 10},
      {"on the right edge", {0, 0, 0}, 0, {20, 0, 10}, {1, 0}, 10},
      {"half way up", {0, 0, 0}, 0, {0, 5, 10}, {0, 0.5f}, 10},
      {"behind, keeping its side", {0, 0, 0}, 0, {5, 0, -10}, {0.25f, 0}, -10},
      {"from a moved camera", {3, 2, -10}, 0, {3, 2, 0}, {0, 0}, 10},
      {"turned half round", {0, 0, 0}, 180, {5, 0, -10}, {-0.25f, 0}, 10},
      {"turned a quarter", {0, 0, 0}, 90, {10, 0, 0}, {0, 0}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Camera* camera = nullptr;
    TestWorld t([&](engine::World& w) {
      auto& o = w.createObject("Camera");
      o.transform().setPosition(c.cameraAt);
      o.transform().setEulerAngles({0, c.yaw, 0});
      camera = &o.addComponent<engine::Camera>();
      camera->fieldOfView = 90;
    });
    const engine::ViewPoint p = camera->viewPointOf(c.point, 2);
    EXPECT_NEAR(p.picture.x, c.picture.x, 1e-4f);
    EXPECT_NEAR(p.picture.y, c.picture.y, 1e-4f);
    EXPECT_NEAR(p.depth, c.depth, 1e-4f);
  }
}

TEST(Camera, OnScreenOnlyInFrontBeyondTheNearPlaneAndInsideThePicture) {
  struct Case {
    engine::ViewPoint point;
    bool onScreen;
  };
  // The limits count as inside: the corner at 1, -1 shows, 1.01 does not. Depth 0.2 fails against
  // the near plane of 0.3.
  const Case cases[] = {
      {{{0, 0}, 5}, true},      {{{1, -1}, 5}, true},  {{{1.01f, 0}, 5}, false},
      {{{0, -1.2f}, 5}, false}, {{{0, 0}, -5}, false}, {{{0, 0}, 0.2f}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.point.onScreen(0.3f), c.onScreen)
        << c.point.picture.x << ", " << c.point.picture.y << " at " << c.point.depth;
  }
}

TEST(Camera, TheDrawingCameraIsTheActiveOneOfHighestDepth) {
  engine::Camera *low = nullptr, *high = nullptr, *off = nullptr;
  TestWorld t([&](engine::World& w) {
    low = &w.createObject("Low").addComponent<engine::Camera>();
    high = &w.createObject("High").addComponent<engine::Camera>();
    high->depth = 2;
    auto& offObject = w.createObject("Off");
    off = &offObject.addComponent<engine::Camera>();
    off->depth = 5;
    offObject.setActive(false);
  });
  // The finder that keeps its answer between changes must see every change the search sees.
  engine::DrawingCameraFinder finder;
  auto expectDrawing = [&](const engine::Camera* expected) {
    EXPECT_EQ(engine::drawingCamera(t.world), expected);
    EXPECT_EQ(finder.find(t.world), expected);
  };
  expectDrawing(high);
  high->object().setActive(false);
  expectDrawing(low);
  off->object().setActive(true);
  expectDrawing(off);
  // Switching off the component alone, with its object still active, must also take the camera
  // out.
  off->setEnabled(false);
  expectDrawing(low);
  off->setEnabled(true);
  expectDrawing(off);
  // High went inactive earlier and has not come back, so after these two no camera is left.
  off->object().setActive(false);
  low->object().setActive(false);
  expectDrawing(nullptr);
  high->object().setActive(true);
  expectDrawing(high);
}

} // namespace
} // namespace rb::test
