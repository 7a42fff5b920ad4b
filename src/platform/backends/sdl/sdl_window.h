#pragma once

#include "platform/engine/math.h"

#include <memory>
#include <string>

namespace rb::engine {

struct NativeWindowHandles;

struct WindowOptions {
  std::string title = "Road Brawl";
  int width = 1280; // window units (pixels unless the screen is HiDPI)
  int height = 720;
  // A hidden window of SDL's offscreen driver: real OpenGL through EGL, no display server needed.
  bool offscreen = false;
};

// The game's window and its OpenGL context, on SDL. One at a time per process: SDL's video
// subsystem is shared, and closing the last user of SDL shuts SDL down.
class Window {
public:
  // The SDL window, context and subsystem reference; only the backend can make one.
  struct Handles;

  // A resizable, double-buffered window with a 24-bit depth buffer and an OpenGL 3.3 core context,
  // or OpenGL ES 3.0 where 3.3 core cannot be had (see isGles). Vsync is off: the game paces itself.
  // Windowed, SDL picks the platform's driver unless SDL_VIDEODRIVER names one. On failure the result
  // is null and `error` says what failed.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);

  explicit Window(std::unique_ptr<Handles> handles);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Vec2 drawableSize() const; // pixels: what GL draws into and what the UI lays out in
  Vec2 windowSize() const;   // window units, SDL's mouse coordinates; smaller than the drawable on HiDPI
  void swap();
  // Between windowed and desktop fullscreen (the desktop's resolution, no mode change).
  void toggleFullscreen();
  bool isFullscreen() const;
  // For the GL loader; null for a name the driver does not know.
  void* glProcAddress(const char* name) const;
  // True when the context is OpenGL ES 3.0: the renderer then compiles its shaders as `#version 300 es`.
  bool isGles() const;
  bool isOffscreen() const;

private:
  friend NativeWindowHandles nativeHandles(const Window& window); // sdl_native.h
  std::unique_ptr<Handles> handles_;
};

// Why a windowed open cannot work with this environment (SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY;
// null when unset), or empty when it may. Without a driver named and no display, SDL would only
// fail later with less to say.
std::string missingDisplayReason(const char* videoDriver, const char* display, const char* waylandDisplay);

} // namespace rb::engine
