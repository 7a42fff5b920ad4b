#pragma once

#include "platform/backends/sdl/sdl_window.h"
#include "platform/input/input_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace rb::engine {

inline void PrintTo(Vec2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(Vec3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(PointerEvent::Kind k, std::ostream* os) {
  *os << (k == PointerEvent::Kind::Press ? "Press" : "Release");
}

} // namespace rb::engine

namespace rb::test {

// Environment variables set for one test and put back afterwards.
class ScopedEnv {
public:
  explicit ScopedEnv(std::vector<std::string> names) : names_(std::move(names)) {
    for (const std::string& name : names_) {
      const char* v = std::getenv(name.c_str());
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~ScopedEnv() {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      put(names_[i].c_str(), saved_[i] ? saved_[i]->c_str() : nullptr);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // Null unsets.
  static void put(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

private:
  std::vector<std::string> names_;
  std::vector<std::optional<std::string>> saved_;
};

// The variables that decide SDL's video driver.
class DisplayEnv : public ScopedEnv {
public:
  DisplayEnv() : ScopedEnv({"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {}

  void set(const char* videoDriver, const char* display, const char* waylandDisplay) {
    put("SDL_VIDEODRIVER", videoDriver);
    put("DISPLAY", display);
    put("WAYLAND_DISPLAY", waylandDisplay);
  }
};

// A window on SDL's offscreen driver with no display around; failing to get one fails the test,
// since the machines that run the tests all have that driver.
inline std::unique_ptr<engine::Window> openOffscreen(DisplayEnv& env, int width = 1280, int height = 720) {
  env.set(nullptr, nullptr, nullptr);
  engine::WindowOptions options;
  options.width = width;
  options.height = height;
  options.offscreen = true;
  std::string error;
  auto window = engine::Window::open(options, error);
  EXPECT_TRUE(window) << error;
  EXPECT_EQ(error, "");
  return window;
}

} // namespace rb::test
