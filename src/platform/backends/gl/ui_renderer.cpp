/*
 * Turns a list of laid-out UI quads into one vertex array and draws it with a single call over the
 * frame already there. init() must succeed first, with a GL context current: it builds the shader,
 * uploads the sprite and font atlases as one-channel coverage textures and records the vertex
 * layout. draw() then unpacks the quads into vertices_, a buffer kept between frames to spare
 * allocations. With no depth test, the order of the list is the order of painting, so later quads
 * cover earlier ones.
 */
#include "platform/backends/gl/ui_renderer.h"

#include "platform/backends/gl/font_atlas.h"
#include "platform/backends/gl/gl_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rb::gl {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aFont;
uniform mat4 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vFont;
void main() {
  vUv = aUv;
  vColor = aColor;
  vFont = aFont;
  gl_Position = uScreen * vec4(aPosition, 0.0, 1.0);
}
)";

// Each vertex says which atlas its quad uses, so sprites and glyphs can alternate in the list
// without splitting the draw call. The red channel is coverage and scales only the alpha; the
// colour comes from the quad.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFont;
uniform sampler2D uSprites;
uniform sampler2D uFont;
out vec4 outColor;
void main() {
  float cover = vFont > 0.5 ? texture(uFont, vUv).r : texture(uSprites, vUv).r;
  outColor = vec4(vColor.rgb, vColor.a * cover);
}
)";

// Position 2, texture coordinates 2, colour 4, atlas flag 1. It must agree with the shader's
// inputs, the attribute list in init() and the values draw() inserts.
constexpr int kFloatsPerVertex = 9;

// The next level of a one-channel mip chain: each texel the mean of the (up to) four below it.
std::vector<std::uint8_t> halved(const std::uint8_t* pixels, int width, int height, int& outWidth, int& outHeight) {
  outWidth = std::max(1, width / 2);
  outHeight = std::max(1, height / 2);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight));
  for (int y = 0; y < outHeight; ++y) {
    // The clamp matters for a side that is already 1 texel: both samples then read the same row.
    // An odd side drops its last row, so 5 rows give 2 made of rows 0 to 3.
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < outWidth; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      const auto at = [&](int px, int py) {
        return static_cast<unsigned>(pixels[static_cast<std::size_t>(py) * width + px]);
      };
      // Adding 2 rounds to nearest instead of down: a sum of 10 gives 12 / 4 = 3.
      out[static_cast<std::size_t>(y) * outWidth + x] =
          static_cast<std::uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
    }
  }
  return out;
}

// The mip chain is made here rather than by glGenerateMipmap, which on a software renderer first
// compiles a shader of its own and costs a large share of the game's start.
GLuint makeTexture(int width, int height, const std::uint8_t* pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are packed without padding; the default alignment of 4 would misread widths that are not
  // a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  std::vector<std::uint8_t> level;
  // The mipmapped filter below needs every level down to 1x1, or the texture counts as incomplete.
  // An 8x2 image goes on to 4x1, 2x1 and 1x1.
  for (int mip = 1; width > 1 || height > 1; ++mip) {
    int w = 0, h = 0;
    // halved() has read the previous level in full before its result replaces it in `level`.
    level = halved(mip == 1 ? pixels : level.data(), width, height, w, h);
    glTexImage2D(GL_TEXTURE_2D, mip, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
    width = w;
    height = h;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

} // namespace

bool UiRenderer::init(bool gles, const SpriteAtlas& sprites, const engine::FontAtlas* font, std::string& error) {
  program_ = Program::build("UI shader", gles, kVertex, kFragment, error);
  if (!program_) return false;
  spriteTexture_ = makeTexture(SpriteAtlas::kSize, SpriteAtlas::kSize, sprites.pixels().data());
  // Without a font the texture name stays 0, which draw() takes as the sign to skip glyphs.
  if (font) fontTexture_ = makeTexture(font->width(), font->height(), font->pixels().data());
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array records the buffer bound at this moment, so the buffer must be bound before
  // this call.
  setFloatAttributes({2, 2, 4, 1}); // position, texture coordinates, colour, font or sprites
  glBindVertexArray(0);
  return true;
}

// Needs the GL context still current. Names that init() did not get to create are 0 and are passed
// over.
UiRenderer::~UiRenderer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  if (spriteTexture_) glDeleteTextures(1, &spriteTexture_);
}

void UiRenderer::draw(const std::vector<UiQuad>& quads, int width, int height) {
  if (quads.empty()) return;
  vertices_.clear();
  vertices_.reserve(quads.size() * 6 * kFloatsPerVertex);
  for (const UiQuad& q : quads) {
    if (q.texture == UiTexture::Font && !fontTexture_) continue;
    const float font = q.texture == UiTexture::Font ? 1.0f : 0.0f;
    const auto at = q.corners();
    // Corners: top-left, top-right, bottom-right, bottom-left; the top rows of the atlases come first.
    const float uv[4][2] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
    // Two triangles that share the diagonal from top-left to bottom-right.
    for (int i : {0, 1, 2, 0, 2, 3}) {
      vertices_.insert(vertices_.end(),
                       {at[i].x, at[i].y, uv[i][0], uv[i][1], q.color.r, q.color.g, q.color.b, q.color.a, font});
    }
  }
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that the frame's alpha is not squared down: 0.5 over an opaque
  // pixel gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  Mat4 screen = Mat4::pixels(static_cast<float>(width), static_cast<float>(height));
  glUniformMatrix4fv(program_.uniform("uScreen"), 1, GL_FALSE, screen.data());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);
  glUniform1i(program_.uniform("uSprites"), 0);
  glActiveTexture(GL_TEXTURE1);
  // The shader's second sampler still gets a complete texture when there is no font; no vertex
  // reads it then.
  glBindTexture(GL_TEXTURE_2D, fontTexture_ ? fontTexture_ : spriteTexture_);
  glUniform1i(program_.uniform("uFont"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex));
  glDisable(GL_BLEND);
}

} // namespace rb::gl
