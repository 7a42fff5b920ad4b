#pragma once

struct SDL_Window;

namespace rb::engine {

class Window;

// The SDL handles behind a Window, for the backends that draw into it on their own (the debug GUI).
struct NativeWindowHandles {
  SDL_Window* window = nullptr;
  void* glContext = nullptr; // an SDL_GLContext
};

// Defined beside the window, which owns the handles; they live as long as the Window.
NativeWindowHandles nativeHandles(const Window& window);

inline SDL_Window* nativeWindow(const Window& window) { return nativeHandles(window).window; }
inline void* nativeGlContext(const Window& window) { return nativeHandles(window).glContext; }

} // namespace rb::engine
