/*
 * Keeps a colour texture and a depth renderbuffer behind one framebuffer, and copies the texture
 * over another framebuffer with a filtered fullscreen pass. init must succeed first, as it makes
 * the GL names that resize gives storage to and drawOnto samples. A frame then sizes the target,
 * draws into it, binds the destination and calls drawOnto.
 */
#include "platform/backends/gl/scene_target.h"

#include <algorithm>
#include <cmath>

namespace rb::gl {

namespace {

// Needs no vertex buffer: ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so corners (-1,-1),
// (3,-1) and (-1,3). That one triangle covers the viewport, where vUv runs from 0 to 1.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 outColor;
void main() { outColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

} // namespace

bool SceneTarget::init(bool gles, std::string& error) {
  stretch_ = Program::build("scene stretch shader", gles, kStretchVertex, kStretchFragment, error);
  if (!stretch_) return false;
  glGenVertexArrays(1, &vao_);
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth_);
  glGenFramebuffers(1, &framebuffer_);
  // Gives 33 x 18: 32 is a power of two and moves up one. Without storage and attachments the
  // check below could not pass.
  resize(sideFor(64, 50), sideFor(36, 50));
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error = "the scene's offscreen target is incomplete on this context";
    return false;
  }
  return true;
}

SceneTarget::~SceneTarget() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void SceneTarget::resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The sizes start at 0 and the request is at least 1, so the first call always allocates.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // Leaves framebuffer 0 bound, so a caller binds its own target after resizing, not before.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The bound framebuffer must not be this target's own, which would be read while written. Depth
// test, culling and blending stay off afterwards.
void SceneTarget::drawOnto() const {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  stretch_.use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glUniform1i(stretch_.uniform("uScene"), 0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

int SceneTarget::sideFor(int windowSide, int percent) {
  int side = std::max(1, static_cast<int>(std::lround(static_cast<double>(windowSide) * percent / 100.0)));
  // side & (side - 1) clears the lowest set bit, leaving 0 just for powers of two: 2048 at 50
  // percent gives 1024, then 1025.
  if (side > 1 && (side & (side - 1)) == 0) ++side;
  return side;
}

} // namespace rb::gl
