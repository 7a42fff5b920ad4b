#pragma once

#include "platform/backends/gl/shader.h"
#include "platform/backends/gl/ui_draw_list.h"

#include <string>
#include <vector>

namespace rb::engine {
class FontAtlas;
}

namespace rb::gl {

// Draws the UI's quads over the frame in one pass, blending by coverage.
class UiRenderer {
public:
  bool init(bool gles, const SpriteAtlas& sprites, const engine::FontAtlas* font, std::string& error);
  ~UiRenderer();

  void draw(const std::vector<UiQuad>& quads, int width, int height);

private:
  Program program_;
  GLuint spriteTexture_ = 0, fontTexture_ = 0;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<float> vertices_;
};

} // namespace rb::gl
