// The lit scene drawn for real on an offscreen surface: a patch of ground seen from above, with
// each kind of surface on it, and a block standing in the sun to cast a shadow.
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/gl/scene_target.h"
#include "platform/backends/sdl/sdl_window.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/renderer.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace rb::test {
namespace {

// The scene's offscreen target follows the scale, rounded, and is never a power of two wide or
// high (whose sampling code the driver would make only when it is first drawn).
TEST(SceneTargetSide, FollowsTheScaleAndShunsPowersOfTwo) {
  struct Case {
    int window, percent, side;
  };
  const Case cases[] = {{1280, 50, 640}, {1280, 80, 1025}, {720, 50, 360}, {720, 75, 540}, {2400, 70, 1680},
                        {1080, 90, 972}, {1, 50, 1},       {3, 50, 3},     {4, 50, 3},     {2048, 50, 1025}};
  for (const Case& c : cases)
    EXPECT_EQ(gl::SceneTarget::sideFor(c.window, c.percent), c.side) << c.window << " at " << c.percent << "%";
}

using engine::Surface;
using engine::Vec3;

constexpr int kSide = 200; // pixels of the square picture

struct Scene {
  Vec3 eye;
  Vec3 toSun;
  bool block = false; // a 1 m cube standing on the ground below the eye
};

class LitScene : public ::testing::Test {
protected:
  void SetUp() override {
    engine::WindowOptions o;
    o.width = kSide;
    o.height = kSide;
    o.offscreen = true;
    std::string error;
    window = engine::Window::open(o, error);
    ASSERT_TRUE(window) << error;
  }

  // Draws the scene with the ground made of `surface` and reads the picture back.
  gl::FrameImage draw(const Scene& s, Surface surface) {
    TestWorld t([&](engine::World& w) {
      auto& env = w.createObject("Environment").addComponent<engine::Environment>();
      env.sunDirection = s.toSun;
      env.fogDistance = 2000;
      auto& cam = w.createObject("Camera");
      cam.addComponent<engine::Camera>().fieldOfView = 60;
      cam.transform().setPosition(s.eye);
      cam.transform().setRotation(engine::Quat::lookRotation({0, -1, 0}, {0, 0, 1}));
      auto grey = std::make_shared<engine::Material>(engine::Material{"ground", {0.6f, 0.6f, 0.6f, 1}, surface});
      auto& ground = w.createObject("Ground");
      ground.transform().setPosition({0, -0.5f, 0});
      ground.transform().setLocalScale({60, 1, 60});
      auto& r = ground.addComponent<engine::Renderer>();
      r.mesh = "box";
      r.material = grey;
      if (s.block) {
        auto& block = w.createObject("Block");
        block.transform().setPosition({s.eye.x, 0.5f, s.eye.z});
        auto& b = block.addComponent<engine::Renderer>();
        b.mesh = "box";
        b.material = std::make_shared<engine::Material>(engine::Material{"block", {0.8f, 0.3f, 0.2f, 1}});
      }
    });
    std::string error;
    auto renderer = gl::GlRenderer::create(window->isGles(), t.world.log(), error);
    EXPECT_TRUE(renderer) << error;
    if (!renderer) return {};
    renderer->setDrawableSize(kSide, kSide);
    renderer->onDraw(t.world);
    return renderer->readFrame();
  }

  std::unique_ptr<engine::Window> window;
};

// The luminance of a pixel, 0..255, x from the left and y from the top.
double lum(const gl::FrameImage& f, int x, int y) {
  std::uint32_t p = f.at(x, y);
  return 0.3 * (p >> 24) + 0.55 * ((p >> 16) & 255) + 0.15 * ((p >> 8) & 255);
}

double meanLum(const gl::FrameImage& f) {
  double sum = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) sum += lum(f, x, y);
  return sum / (f.width * f.height);
}

// How far apart two pictures of the same view are: the mean difference of their channels.
double difference(const gl::FrameImage& a, const gl::FrameImage& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i)
    if (i % 4 != 3) sum += std::abs(int{a.rgba[i]} - int{b.rgba[i]});
  return sum / static_cast<double>(a.rgba.size() / 4 * 3);
}

void keep(const gl::FrameImage& f, const std::string& name) {
  if (const char* dir = std::getenv("ROADBRAWL_SHOTS")) {
    std::string e;
    gl::writePng(std::string(dir) + "/" + name + ".png", f, e);
  }
}

// Seen from 3 m up, inside one square of the plain ground's checker: every surface shows a pattern
// of its own, none the plain ground's and none another's, and keeps the material's tone.
TEST_F(LitScene, EachSurfaceHasItsOwnPatternOverTheMaterialsColour) {
  const std::array<std::pair<Surface, const char*>, 9> surfaces{{{Surface::Plain, "plain"},
                                                                 {Surface::Asphalt, "asphalt"},
                                                                 {Surface::Concrete, "concrete"},
                                                                 {Surface::Dirt, "dirt"},
                                                                 {Surface::Sand, "sand"},
                                                                 {Surface::Grass, "grass"},
                                                                 {Surface::Snow, "snow"},
                                                                 {Surface::Ice, "ice"},
                                                                 {Surface::Metal, "metal"}}};
  const Scene view{{2.1f, 3, 1.9f}, {0.3f, 0.9f, 0.2f}};
  std::vector<gl::FrameImage> pictures;
  for (const auto& [surface, name] : surfaces) {
    pictures.push_back(draw(view, surface));
    ASSERT_EQ(pictures.back().width, kSide) << name;
    keep(pictures.back(), std::string("surface_") + name);
  }
  const double plain = meanLum(pictures[0]);
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    EXPECT_NEAR(meanLum(pictures[i]) / plain, 1.0, 0.2) << surfaces[i].second << " changes the material's tone";
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_GT(difference(pictures[i], pictures[j]), 2.0)
          << surfaces[i].second << " looks like " << surfaces[j].second;
  }
}

// A 1 m cube in a sun 53 degrees up, seen from 5 m above, in the middle of one square of the
// ground's checker: its shadow falls 0.75 m along -x from its foot. The open ground is evenly lit,
// the shadow starts at the cube's foot and its far edge is soft.
TEST_F(LitScene, ShadowsAreSoftSitAtTheirCastersFeetAndLeaveOpenGroundClean) {
  const float height = 5;
  const gl::FrameImage f = draw({{2, height, 2}, {0.6f, 0.8f, 0}, true}, Surface::Plain);
  ASSERT_EQ(f.width, kSide);
  keep(f, "shadow");
  // Metres on the ground from the cube's foot to pixels along the middle row; +x is to the right.
  const float metresAcross = 2 * height * std::tan(30.0f * 3.14159265f / 180);
  auto column = [&](float x) { return static_cast<int>(std::lround((x / metresAcross + 0.5f) * kSide)); };
  const int row = kSide / 2;

  double lo = 255, hi = 0;
  for (int x = column(-1.9f); x <= column(-1.5f); ++x) {
    lo = std::min(lo, lum(f, x, row));
    hi = std::max(hi, lum(f, x, row));
  }
  EXPECT_LE(hi - lo, 3) << "speckled light on open ground";
  const double lit = hi;
  const double shade = lum(f, column(-0.9f), row);
  EXPECT_LT(shade, lit * 0.7) << "no shadow behind the cube";
  // The cube's top hides the ground out to -0.625 m.
  EXPECT_LT(lum(f, column(-0.65f), row), shade + (lit - shade) * 0.25) << "the shadow lifts off the cube's foot";

  // Across the far edge, at -1.25 m, the light rises over several centimetres, not in one step.
  int between = 0;
  for (int x = column(-1.5f); x <= column(-0.9f); ++x) {
    double v = lum(f, x, row);
    if (v > shade + (lit - shade) * 0.1 && v < lit - (lit - shade) * 0.1) ++between;
  }
  EXPECT_GE(between * metresAcross / kSide, 0.08) << "a hard shadow edge";
  EXPECT_LT(between * metresAcross / kSide, 0.4) << "a shadow edge blurred away";
}

} // namespace
} // namespace rb::test
