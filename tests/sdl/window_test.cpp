/*
 * Checks how a window is opened, which video driver and GL context it gets, and what closing it
 * leaves behind. Each test that opens a window first sets up a DisplayEnv, which saves the display
 * variables and restores them after the window is gone. Window::open then returns a window, or
 * null with the reason in error. The GL tests go on to fetch a few entry points from the window
 * and ask the live context for its version and pixels.
 */
#include "sdl_env.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace rb::engine {
namespace {

using test::DisplayEnv;
using test::openOffscreen;

// The few GL entry points the checks need, fetched the way the renderer fetches them.
struct Gl {
  using ClearColor = void (*)(GLfloat, GLfloat, GLfloat, GLfloat);
  using Clear = void (*)(GLbitfield);
  using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  using GetString = const GLubyte* (*)(GLenum);
  using GetIntegerv = void (*)(GLenum, GLint*);

  // The pointers are looked up through one window and are called while that window's context is
  // current, so each test builds a new Gl for its own window.
  ClearColor clearColor;
  Clear clear;
  ReadPixels readPixels;
  GetString getString;
  GetIntegerv getIntegerv;

  explicit Gl(const Window& w)
      : clearColor(reinterpret_cast<ClearColor>(w.glProcAddress("glClearColor"))),
        clear(reinterpret_cast<Clear>(w.glProcAddress("glClear"))),
        readPixels(reinterpret_cast<ReadPixels>(w.glProcAddress("glReadPixels"))),
        getString(reinterpret_cast<GetString>(w.glProcAddress("glGetString"))),
        getIntegerv(reinterpret_cast<GetIntegerv>(w.glProcAddress("glGetIntegerv"))) {}

  // A failed lookup leaves a null pointer, so the tests assert this before they call through any
  // of them.
  bool complete() const { return clearColor && clear && readPixels && getString && getIntegerv; }
};

TEST(MissingDisplay, OnlyWhenNoDriverAndNoDisplayIsNamed) {
  struct Case {
    const char* driver;
    const char* display;
    const char* wayland;
    bool missing;
  };
  // Any one of the three names is enough. "x11" without a display is not reported as missing
  // either: a named driver is left for SDL to try.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true},      {"", "", "", true},
      {nullptr, ":0", nullptr, false},        {nullptr, nullptr, "wayland-0", false},
      {"offscreen", nullptr, nullptr, false}, {"x11", "", nullptr, false},
  };
  for (const Case& c : cases) {
    // The result doubles as the answer: an empty reason means that nothing is missing.
    std::string reason = missingDisplayReason(c.driver, c.display, c.wayland);
    EXPECT_EQ(!reason.empty(), c.missing)
        << (c.driver ? c.driver : "(unset)") << " / " << (c.display ? c.display : "(unset)") << " / "
        << (c.wayland ? c.wayland : "(unset)");
  }
}

TEST(Window, WithoutDisplayOrDriverFailsAtOnceSayingWhy) {
  DisplayEnv env;
  // The machine running the test may have a real display, so the variables are cleared to force
  // the failure.
  env.set(nullptr, nullptr, nullptr);
  std::string error;
  auto window = Window::open(WindowOptions{}, error);
  EXPECT_FALSE(window);
  EXPECT_NE(error.find("no display found"), std::string::npos) << error;
  EXPECT_NE(error.find("DISPLAY and WAYLAND_DISPLAY are unset"), std::string::npos) << error;
}

TEST(Window, AnUnknownDriverIsNamedInTheError) {
  DisplayEnv env;
  // Naming a driver gets past the check for a missing display, so this failure comes from the
  // driver itself.
  env.set("nosuchdriver", nullptr, nullptr);
  std::string error;
  auto window = Window::open(WindowOptions{}, error);
  EXPECT_FALSE(window);
  EXPECT_NE(error.find("nosuchdriver"), std::string::npos) << error;
}

TEST(Window, ASizeThatIsNotPositiveIsRefused) {
  DisplayEnv env;
  WindowOptions options;
  options.offscreen = true;
  options.height = 0;
  std::string error;
  EXPECT_FALSE(Window::open(options, error));
  // Only the height was set; 1280 is the default width, and the message must show both.
  EXPECT_NE(error.find("1280x0"), std::string::npos) << error;
}

TEST(Window, OffscreenHasADesktopGlContextOfTheAskedSize) {
  struct Case {
    int width, height;
  };
  for (Case c : {Case{1280, 720}, Case{640, 360}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Declared before the window, so that at the end of each round the window closes first and the
    // variables are restored after it.
    DisplayEnv env;
    auto window = openOffscreen(env, c.width, c.height);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->drawableSize(), (Vec2{static_cast<float>(c.width), static_cast<float>(c.height)}));
    EXPECT_TRUE(window->isOffscreen());

    Gl gl(*window);
    ASSERT_TRUE(gl.complete());
    // Mesa's llvmpipe offers 4.5 core, so the fallback to ES must not have been taken.
    EXPECT_FALSE(window->isGles());
    std::string version = reinterpret_cast<const char*>(gl.getString(GL_VERSION));
    EXPECT_EQ(version.find("OpenGL ES"), std::string::npos) << version;
    // Starting from 0 makes a query that writes nothing fail the check below.
    GLint major = 0, minor = 0;
    gl.getIntegerv(GL_MAJOR_VERSION, &major);
    gl.getIntegerv(GL_MINOR_VERSION, &minor);
    // The version is packed into one number: 4.5 gives 45 and passes, 3.2 would give 32 and fail.
    EXPECT_GE(major * 10 + minor, 33) << version;
  }
}

TEST(Window, ClearColourReadsBackFromTheDrawable) {
  DisplayEnv env;
  auto window = openOffscreen(env);
  ASSERT_TRUE(window);
  Gl gl(*window);
  ASSERT_TRUE(gl.complete());
  gl.clearColor(1.0f, 0.5f, 0.0f, 1.0f);
  gl.clear(GL_COLOR_BUFFER_BIT);
  std::uint8_t corner[4] = {}, middle[4] = {};
  // Pixels are read before the swap, because the back buffer's contents are undefined after it.
  // The corner and the centre of the 1280 x 720 drawable together show that the clear reached
  // beyond one spot.
  gl.readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
  gl.readPixels(640, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
  for (const std::uint8_t* px : {corner, middle}) {
    EXPECT_EQ(px[0], 255);
    // 0.5 * 255 is 127.5, which may be rounded to 127 or 128.
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 255);
  }
  window->swap();
}

// Mesa's version override stands in for a driver that has OpenGL ES but no desktop 3.3 core.
TEST(Window, FallsBackToOpenGlEsWithoutA33CoreContext) {
  DisplayEnv env;
  // Saves the old value before put() changes it. The override has to be in place before the window
  // opens, as it affects which contexts can be created.
  test::ScopedEnv mesa({"MESA_GL_VERSION_OVERRIDE"});
  test::ScopedEnv::put("MESA_GL_VERSION_OVERRIDE", "3.2");
  auto window = openOffscreen(env);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isGles());
  Gl gl(*window);
  ASSERT_TRUE(gl.complete());
  std::string version = reinterpret_cast<const char*>(gl.getString(GL_VERSION));
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(version.rfind("OpenGL ES 3", 0), 0u) << version;
  EXPECT_EQ(window->drawableSize(), (Vec2{1280, 720}));
}

TEST(Window, OffscreenOverridesADriverNamedInTheEnvironment) {
  DisplayEnv env;
  // "x11" has no display to connect to here, so the window can open only if the offscreen option
  // beats the environment.
  env.set("x11", nullptr, nullptr);
  WindowOptions options;
  options.offscreen = true;
  std::string error;
  auto window = Window::open(options, error);
  ASSERT_TRUE(window) << error;
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
}

// The way CI runs the game's windowed mode: SDL_VIDEODRIVER decides.
TEST(Window, WindowedFollowsTheDriverNamedInTheEnvironment) {
  DisplayEnv env;
  env.set("offscreen", nullptr, nullptr);
  std::string error;
  auto window = Window::open(WindowOptions{}, error);
  ASSERT_TRUE(window) << error;
  // isOffscreen() tells what the options asked for, not which driver is running: the driver is
  // "offscreen" here and the answer is still false.
  EXPECT_FALSE(window->isOffscreen());
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  EXPECT_EQ(window->drawableSize(), (Vec2{1280, 720}));
}

TEST(Window, ClosingShutsSdlDown) {
  {
    // The inner block closes the window before the checks below it run.
    DisplayEnv env;
    auto window = openOffscreen(env);
    ASSERT_TRUE(window);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // openOffscreen() cleared SDL_VIDEODRIVER, which SDL_GetHint would otherwise fall back on, so
    // the name must come from a hint set while opening.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEODRIVER), "offscreen");
  }
  EXPECT_EQ(SDL_WasInit(0), 0u);
  // SDL_Quit forgets the hints: a later window starts from the environment again.
  EXPECT_EQ(SDL_GetHint(SDL_HINT_VIDEODRIVER), nullptr);
}

TEST(Window, FullscreenTogglesOnAndOff) {
  DisplayEnv env;
  auto window = openOffscreen(env);
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->isFullscreen());
  // Toggled twice, because the second call must leave the mode that the first one entered.
  window->toggleFullscreen();
  EXPECT_TRUE(window->isFullscreen());
  window->toggleFullscreen();
  EXPECT_FALSE(window->isFullscreen());
}

} // namespace
} // namespace rb::engine
