#pragma once

#include "platform/backends/gl/shader.h"

#include <string>

namespace rb::gl {

// An offscreen colour and depth target the 3D scene is drawn into when it is drawn smaller than
// the window, and the pass that stretches it over the window (filtered) before the UI goes on top.
class SceneTarget {
public:
  SceneTarget() = default;
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;
  ~SceneTarget();

  // False, with `error` set, when the pass's shader or the target does not build on this context.
  bool init(bool gles, std::string& error);
  // Makes the target `width` x `height` pixels; nothing is done when it is that size already.
  void resize(int width, int height);
  GLuint framebuffer() const { return framebuffer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Draws the target's picture over the viewport of the framebuffer bound now.
  void drawOnto() const;

  // A side of the target for a window's side at `percent`. Never a power of two above 1: a
  // software driver samples such a texture with code of its own, which would be made mid-play,
  // while the stretch's shader for other sizes is made during the first frames.
  static int sideFor(int windowSide, int percent);

private:
  Program stretch_;
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0, vao_ = 0;
  int width_ = 0, height_ = 0;
};

} // namespace rb::gl
