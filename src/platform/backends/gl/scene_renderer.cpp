#include "platform/backends/gl/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace rb::gl {

namespace {

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aPaint;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform mat4 uViewProjection;
uniform mat4 uLight;
uniform vec4 uPaint;
uniform vec3 uToSun;
uniform vec3 uEye;
out vec3 vWorld;
out vec4 vColor;
out vec4 vShadow;
// The faces are flat, so what depends on the normal alone is worked out once a corner: the sun's
// angle (x), the sky's share (y), the highlight (z) and whether the face looks up (w).
out vec4 vLight;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vec3 n = normalize(uNormal * aNormal);
  vColor = vec4(mix(aColor.rgb, aColor.rgb * uPaint.rgb, aPaint), aColor.a * uPaint.a);
  // Looked up a little off the surface, so that a face does not shadow itself in stripes.
  vShadow = uLight * (world + vec4(n * 0.12, 0.0));
  vec3 halfway = normalize(normalize(uEye - world.xyz) + uToSun);
  float sun = max(dot(n, uToSun), 0.0);
  vLight = vec4(sun, 0.75 + 0.25 * n.y, pow(max(dot(n, halfway), 0.0), 32.0) * 0.18, n.y > 0.9 ? 1.0 : 0.0);
  gl_Position = uViewProjection * world;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec4 vShadow;
in vec4 vLight;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uEye;
uniform sampler2DShadow uShadowMap;
uniform float uGlow;
out vec4 outColor;
float lit() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One look-up: the map's linear filter already blends the four nearest comparisons.
  return texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
}
void main() {
  float direct = vLight.x > 0.0 ? vLight.x * lit() : 0.0;
  vec3 base = vColor.rgb;
  // Upward faces get a faint checker of 4 m squares, so that the ground shows how fast it passes.
  if (vLight.w > 0.5) {
    vec2 cell = floor(vWorld.xz / 4.0);
    base *= 0.94 + 0.06 * mod(cell.x + cell.y, 2.0);
  }
  vec3 colour = base * (uAmbient * vLight.y + uSun * direct) + uSun * vLight.z * direct;
  colour = mix(colour, vColor.rgb, uGlow);
  float fog = clamp((distance(uEye, vWorld) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0) * (1.0 - uGlow);
  outColor = vec4(mix(colour, uFog, fog * fog * (3.0 - 2.0 * fog)), vColor.a);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModelLight;
void main() { gl_Position = uModelLight * vec4(aPosition, 1.0); }
)";

const char* kDepthFragment = R"(
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// A triangle over the whole screen at the far plane, drawn after the scene so that only the
// pixels nothing covers are shaded; each pixel's view direction picks the sky's colour.
const char* kSkyVertex = R"(
out vec2 vClip;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vClip = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vClip;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uToSun;
uniform vec3 uSun;
out vec4 outColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vClip, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEye);
  float up = clamp(dir.y, -1.0, 1.0);
  vec3 colour = mix(uHorizon, uSkyTop, pow(clamp(up, 0.0, 1.0), 0.6));
  colour = mix(colour, uHorizon * 0.8, clamp(-up * 4.0, 0.0, 1.0));
  float sun = max(dot(dir, uToSun), 0.0);
  colour += uSun * (pow(sun, 400.0) * 0.9 + pow(sun, 12.0) * 0.12);
  outColor = vec4(colour, 1.0);
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vCorner;
void main() {
  vColor = aColor;
  vCorner = aCorner;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 outColor;
void main() {
  float r = length(vCorner);
  float a = vColor.a * clamp(1.0 - r, 0.0, 1.0);
  outColor = vec4(vColor.rgb, a);
}
)";

void setVec3(GLint location, engine::Color c) { glUniform3f(location, c.r, c.g, c.b); }
void setVec3(GLint location, Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }

// The inverse transpose of the model's 3 x 3 part, which keeps normals square to stretched faces.
std::array<float, 9> normalMatrix(const Mat4& m) {
  float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  float k = std::abs(det) > 1e-12f ? 1 / det : 0;
  // Column-major: the inverse's transpose is the cofactor matrix over the determinant.
  return {A * k, D * k, G * k, B * k, E * k, H * k, C * k, F * k, I * k};
}

Mat4 inverseOf(const Mat4& a) {
  // Gauss-Jordan on a copy; the view-projection is always invertible.
  float m[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) m[r][c] = c < 4 ? a.at(r, c) : (c - 4 == r ? 1.0f : 0.0f);
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::abs(m[r][c]) > std::abs(m[pivot][c])) pivot = r;
    for (int k = 0; k < 8; ++k) std::swap(m[c][k], m[pivot][k]);
    float d = m[c][c];
    if (std::abs(d) < 1e-12f) return Mat4{};
    for (int k = 0; k < 8; ++k) m[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      float f = m[r][c];
      for (int k = 0; k < 8; ++k) m[r][k] -= f * m[c][k];
    }
  }
  Mat4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.at(r, c) = m[r][c + 4];
  return out;
}

} // namespace

bool SceneRenderer::init(bool gles, std::string& error) {
  lit_ = Program::build("lit shader", gles, kLitVertex, kLitFragment, error);
  if (!lit_) return false;
  depth_ = Program::build("shadow shader", gles, kDepthVertex, kDepthFragment, error);
  if (!depth_) return false;
  sky_ = Program::build("sky shader", gles, kSkyVertex, kSkyFragment, error);
  if (!sky_) return false;
  particle_ = Program::build("particle shader", gles, kParticleVertex, kParticleFragment, error);
  if (!particle_) return false;

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error = "the shadow map's framebuffer is incomplete on this context";
    return false;
  }

  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  setFloatAttributes({3, 4, 2}); // position, colour, corner
  glBindVertexArray(0);
  return true;
}

SceneRenderer::~SceneRenderer() {
  if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

void SceneRenderer::drawShadows(const SceneView& view, Mat4& lightMatrix) {
  const float reach = 45; // (m) each way around the point the camera looks at
  Vec3 ahead{view.forward.x, 0, view.forward.z};
  Vec3 focus = view.eye + ahead * 25.0f;
  focus.y = 0;
  Vec3 toSun = view.lighting.toSun;
  Vec3 forward = toSun * -1.0f;
  Vec3 right = cross(Vec3::up(), forward);
  if (dot(right, right) < 1e-6f) right = {1, 0, 0};
  right = right * (1 / std::sqrt(dot(right, right)));
  Vec3 up = cross(forward, right);
  // Snap the box to whole shadow texels, so that the shadows' edges stay still as the camera moves.
  float texel = 2 * reach / kShadowSize;
  float sx = std::floor(dot(focus, right) / texel) * texel, sy = std::floor(dot(focus, up) / texel) * texel;
  float along = dot(focus, forward);
  Vec3 snapped = right * sx + up * sy + forward * along;
  Vec3 eye = snapped - forward * 150.0f;
  lightMatrix = Mat4::ortho(reach, reach, 1, 300) * Mat4::view(eye, right, up, forward);

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Without the depth test GL writes no depth at all.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  depth_.use();
  GLint uModelLight = depth_.uniform("uModelLight");
  for (const DrawItem& item : view.shadowCasters) {
    const GpuMesh* mesh = meshes_.get(item.mesh);
    if (!mesh) continue;
    Mat4 m = lightMatrix * item.model;
    glUniformMatrix4fv(uModelLight, 1, GL_FALSE, m.data());
    mesh->draw();
    ++drawCalls_;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::drawSky(const SceneView& view) {
  sky_.use();
  Mat4 inverse = inverseOf(view.projection * view.view);
  glUniformMatrix4fv(sky_.uniform("uInverseViewProjection"), 1, GL_FALSE, inverse.data());
  setVec3(sky_.uniform("uEye"), view.eye);
  setVec3(sky_.uniform("uSkyTop"), view.hasSky ? view.skyColor : view.lighting.sky);
  setVec3(sky_.uniform("uHorizon"), view.lighting.fog);
  setVec3(sky_.uniform("uToSun"), view.lighting.toSun);
  setVec3(sky_.uniform("uSun"), view.lighting.sun);
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void SceneRenderer::drawParticles(const SceneView& view, const engine::ParticleWorld& particles) {
  if (particles.particleCount() == 0) return;
  // Quads built here, a few hundred at most: facing the camera, or lying on the ground (skid marks,
  // drawn first so that smoke passes over them).
  Vec3 right{view.view.at(0, 0), view.view.at(0, 1), view.view.at(0, 2)};
  Vec3 up{view.view.at(1, 0), view.view.at(1, 1), view.view.at(1, 2)};
  const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (bool additive : {false, true}) {
    std::vector<float> v;
    auto add = [&](const engine::ParticleWorld::Entry& entry, const engine::Particle& p) {
      float s = entry.look.size(p.age) * 0.5f * p.scale;
      engine::Color c = entry.look.color(p.age);
      Vec3 a = right, b = up;
      if (entry.look.flat) {
        Vec3 n = p.normal.normalized();
        a = cross(n, std::abs(n.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}).normalized();
        b = cross(n, a);
      }
      for (auto& k : corners) {
        Vec3 at = p.position + a * (k[0] * s) + b * (k[1] * s);
        v.insert(v.end(), {at.x, at.y, at.z, c.r, c.g, c.b, c.a, k[0], k[1]});
      }
    };
    for (bool flat : {true, false}) {
      for (const auto& entry : particles.entries()) {
        if (entry.look.additive != additive || entry.look.flat != flat) continue;
        for (const engine::Particle& p : entry.pool.particles()) add(entry, p);
      }
    }
    if (v.empty()) continue;
    particle_.use();
    Mat4 vp = view.projection * view.view;
    glUniformMatrix4fv(particle_.uniform("uViewProjection"), 1, GL_FALSE, vp.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

void SceneRenderer::draw(const SceneView& view, const engine::ParticleWorld& particles, int width, int height) {
  drawCalls_ = 0;
  if (!view.hasCamera) return;
  Mat4 light;
  drawShadows(view, light);

  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The scene's frame is left-handed, so a face turned to the viewer winds clockwise on screen.
  glFrontFace(GL_CW);
  lit_.use();
  Mat4 vp = view.projection * view.view;
  glUniformMatrix4fv(lit_.uniform("uViewProjection"), 1, GL_FALSE, vp.data());
  glUniformMatrix4fv(lit_.uniform("uLight"), 1, GL_FALSE, light.data());
  const Lighting& l = view.lighting;
  setVec3(lit_.uniform("uToSun"), l.toSun);
  setVec3(lit_.uniform("uSun"), l.sun);
  setVec3(lit_.uniform("uAmbient"), l.ambient);
  setVec3(lit_.uniform("uFog"), l.fog);
  glUniform1f(lit_.uniform("uFogStart"), l.fogDistance * 0.3f);
  glUniform1f(lit_.uniform("uFogEnd"), l.fogDistance);
  setVec3(lit_.uniform("uEye"), view.eye);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(lit_.uniform("uShadowMap"), 0);
  GLint uModel = lit_.uniform("uModel"), uPaint = lit_.uniform("uPaint"), uNormal = lit_.uniform("uNormal");
  GLint uGlow = lit_.uniform("uGlow");
  for (const DrawItem& item : view.items) {
    const GpuMesh* mesh = meshes_.get(item.mesh);
    if (!mesh) continue;
    glUniformMatrix4fv(uModel, 1, GL_FALSE, item.model.data());
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, normalMatrix(item.model).data());
    glUniform4f(uPaint, item.color.r, item.color.g, item.color.b, item.color.a);
    glUniform1f(uGlow, item.glows ? 1.0f : 0.0f);
    mesh->draw();
    ++drawCalls_;
  }
  glDisable(GL_CULL_FACE);
  drawSky(view);
  drawParticles(view, particles);
  glDisable(GL_DEPTH_TEST);
}

} // namespace rb::gl
