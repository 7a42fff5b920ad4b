// Dear ImGui on a real OpenGL context of SDL's offscreen driver.
#include "platform/backends/imgui/imgui_layer.h"

#include "sdl/sdl_env.h"

#ifndef GL_GLEXT_PROTOTYPES
// This has to come before the include: the header declares the GL functions themselves only when
// it is defined.
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace rb::test {
namespace {

// GL counts rows from the bottom, so the row is flipped: in a window 480 high, 20 from the top is
// row 459.
std::array<unsigned char, 4> pixelAt(const engine::Window& window, int x, int yFromTop) {
  std::array<unsigned char, 4> p{};
  glReadPixels(x, static_cast<int>(window.drawableSize().y) - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

TEST(ImguiLayerTest, DrawsAFrameWithAButtonWithoutGlErrors) {
  DisplayEnv env;
  auto window = openOffscreen(env, 640, 480);
  ASSERT_TRUE(window);
  std::string error;
  auto layer = engine::ImguiLayer::create(*window, error);
  ASSERT_TRUE(layer) << error;

  for (int frame = 0; frame < 3; ++frame) {
    glViewport(0, 0, 640, 480);
    glClearColor(0, 0, 0, 1);
    // Every frame starts from black, so any colour read back later was drawn by the layer in the
    // last frame.
    glClear(GL_COLOR_BUFFER_BIT);
    layer->newFrame();
    EXPECT_EQ(layer->screenSize(), (engine::Vec2{640, 480}));
    layer->setColor({1, 1, 1, 1});
    layer->label({200, 10, 200, 30}, "Skysphere : Day");
    EXPECT_TRUE(layer->toggle({200, 440, 200, 30}, true, "Toogle buttons"));
    EXPECT_FALSE(layer->button({10, 10, 110, 20}, "Prev")); // nobody clicks
    layer->setColor({1, 0.75f, 0.5f, 1});
    EXPECT_FALSE(layer->button({10, 100, 110, 20}, "Prev")); // the same text again, in another place
    layer->render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
  }
  // The first button covers x 10 to 120 and y 10 to 30, so (60, 20) is inside it. (60, 60) lies in
  // the gap above the second button, which begins at y 100.
  auto inside = pixelAt(*window, 60, 20);
  auto outside = pixelAt(*window, 60, 60);
  EXPECT_GT(inside[0] + inside[1] + inside[2], 30) << "the button is drawn";
  EXPECT_EQ(outside[0] + outside[1] + outside[2], 0) << "the overlay has no background";
  // The layer is destroyed while the window still exists, so errors from releasing its GL objects
  // can be seen.
  layer.reset();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ImguiLayerTest, ControlsOutsideAFrameDrawNothing) {
  DisplayEnv env;
  auto window = openOffscreen(env, 320, 240);
  ASSERT_TRUE(window);
  std::string error;
  auto layer = engine::ImguiLayer::create(*window, error);
  ASSERT_TRUE(layer) << error;
  // No newFrame has been called: the button reports no click, the toggle returns the value it was
  // given, and render must cope with having no frame.
  EXPECT_FALSE(layer->button({0, 0, 50, 20}, "Next"));
  EXPECT_FALSE(layer->toggle({0, 0, 50, 20}, false, "T"));
  layer->render();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace rb::test
