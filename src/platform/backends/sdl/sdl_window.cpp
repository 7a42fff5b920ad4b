/*
 * Opens an SDL window with an OpenGL context and holds both until the Window is destroyed.
 * Window::open checks the size, settles the video driver, starts SDL's video subsystem, then tries
 * a core context and, if that fails, an ES one. It records each thing it gets in a Handles, so a
 * failed return after that point leaves the clean-up to the Handles destructor. On success the
 * Handles moves into the Window, and the drawing and size methods work on its SDL window.
 */
#include "platform/backends/sdl/sdl_window.h"

#include "platform/backends/sdl/sdl_lifetime.h"
#include "platform/backends/sdl/sdl_native.h"

#include <SDL.h>

#include <cstdlib>

namespace rb::engine {

struct Window::Handles {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;
  bool gles = false;
  bool offscreen = false;

  Handles() = default;
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  // Undoes open in reverse: the context goes before its window, and the window before the video
  // subsystem. The checks let a half-filled Handles be destroyed. quitSdlIfUnused comes last
  // because it looks at which subsystems are still running.
  ~Handles() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    quitSdlIfUnused();
  }
};

namespace {

bool isSet(const char* value) { return value && *value; }

struct ContextKind {
  bool gles;
  const char* name;
};

constexpr ContextKind kCore33{false, "OpenGL 3.3 core"};
constexpr ContextKind kEs30{true, "OpenGL ES 3.0"};

void requestContext(ContextKind kind) {
  // SDL keeps these attributes between windows. Without the reset, the ES attempt that follows a
  // failed core one would inherit the forward-compatible flag, which is set only for core.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.gles ? 0 : 3);
  // macOS hands out a core context only when it is forward compatible; elsewhere it changes nothing.
  if (!kind.gles) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
}

// A fresh window for each kind of context: on X11 the GL library (GLX or EGL) and the visual are
// chosen when the window is made, so a window made for one kind may not take the other.
bool createWindowAndContext(Window::Handles& h, const WindowOptions& options, ContextKind kind, std::string& error) {
  requestContext(kind);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  h.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
  if (!h.window) {
    error = std::string("the window for ") + kind.name + " could not be made: " + SDL_GetError();
    return false;
  }
  h.context = SDL_GL_CreateContext(h.window);
  if (!h.context) {
    // The SDL error is read before the window is destroyed, since later SDL calls may replace its
    // text.
    error = std::string("no ") + kind.name + " context: " + SDL_GetError();
    SDL_DestroyWindow(h.window);
    // Cleared so that the next attempt starts without a window and the Handles destructor does not
    // destroy this one again.
    h.window = nullptr;
    return false;
  }
  h.gles = kind.gles;
  return true;
}

} // namespace

std::string missingDisplayReason(const char* videoDriver, const char* display, const char* waylandDisplay) {
  // An empty variable counts as unset: a DISPLAY of ":0" alone gives no reason, while a DISPLAY of
  // "" with the other two null gives the message.
  if (isSet(videoDriver) || isSet(display) || isSet(waylandDisplay)) return {};
  return "no display found (DISPLAY and WAYLAND_DISPLAY are unset); SDL_VIDEODRIVER=offscreen runs without one";
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  error.clear();
  if (options.width <= 0 || options.height <= 0) {
    error = "window size " + std::to_string(options.width) + "x" + std::to_string(options.height) + " is not positive";
    return nullptr;
  }
  if (options.offscreen) {
    // Above SDL_VIDEODRIVER too: the caller asked for no display at all.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    // A driver forced by an earlier offscreen window must not stick; SDL_VIDEODRIVER still applies.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    error =
        missingDisplayReason(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (!error.empty()) return nullptr;
  }

  auto handles = std::make_unique<Handles>();
  handles->offscreen = options.offscreen;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // The hint also reflects the SDL_VIDEODRIVER environment variable, so the message names a
    // driver forced either way.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    error = std::string("SDL video could not start (driver ") + (isSet(driver) ? driver : "chosen by SDL") +
            "): " + SDL_GetError();
    return nullptr;
  }
  handles->videoStarted = true;

  // Kept apart so that the final message can say why each of the two attempts failed.
  std::string coreError, esError;
  if (!createWindowAndContext(*handles, options, kCore33, coreError) &&
      !createWindowAndContext(*handles, options, kEs30, esError)) {
    error = std::string("no OpenGL window on SDL's ") + SDL_GetCurrentVideoDriver() + " driver: " + coreError +
            "; then " + esError;
    return nullptr;
  }
  // Not every driver can turn vsync off; the game's own pacing holds either way.
  SDL_GL_SetSwapInterval(0);
  return std::make_unique<Window>(std::move(handles));
}

Window::Window(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

// Defined here, where Handles is complete, because unique_ptr needs the full type to delete it.
Window::~Window() = default;

Vec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(handles_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(handles_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::swap() { SDL_GL_SwapWindow(handles_->window); }

void Window::toggleFullscreen() {
  SDL_SetWindowFullscreen(handles_->window, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test also
// recognises the mode toggleFullscreen sets.
bool Window::isFullscreen() const { return (SDL_GetWindowFlags(handles_->window) & SDL_WINDOW_FULLSCREEN) != 0; }

void* Window::glProcAddress(const char* name) const { return SDL_GL_GetProcAddress(name); }

bool Window::isGles() const { return handles_->gles; }

bool Window::isOffscreen() const { return handles_->offscreen; }

NativeWindowHandles nativeHandles(const Window& window) { return {window.handles_->window, window.handles_->context}; }

} // namespace rb::engine
