#include "platform/backends/gl/scene_renderer.h"

#include "platform/backends/gl/surface_noise.h"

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
uniform mat4 uLightNear;
uniform mat4 uLightFar;
uniform vec2 uShadowOffset;
uniform vec4 uPaint;
uniform float uClearCoat;
uniform vec3 uToSun;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vPaint;
out vec2 vPlane;
out vec3 vShadowNear;
out vec3 vShadowFar;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vec3 n = normalize(uNormal * aNormal);
  vNormal = n;
  vColor = vec4(mix(aColor.rgb, aColor.rgb * uPaint.rgb, aPaint), aColor.a * uPaint.a);
  vPaint = aPaint * uClearCoat;
  // Looked up about a texel off the face, more as the face turns from the sun, so that it does
  // not shadow itself in stripes; the offset is small enough that shadows stay on their feet.
  float push = 0.6 + 1.4 * (1.0 - clamp(dot(n, uToSun), 0.0, 1.0));
  vShadowNear = (uLightNear * vec4(world.xyz + n * (uShadowOffset.x * push), 1.0)).xyz;
  vShadowFar = (uLightFar * vec4(world.xyz + n * (uShadowOffset.y * push), 1.0)).xyz;
  // The faces are flat, so the plane a pattern lies in is chosen once a corner.
  vec3 a = abs(n);
  vPlane = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
  gl_Position = uViewProjection * world;
}
)";

// Lit in linear light (the colours squared, the result's square root shown), with the sky's light
// from above, the ground's from below, the sun behind filtered shadows, and fog over the distance.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vPaint;
in vec2 vPlane;
in vec3 vShadowNear;
in vec3 vShadowFar;
uniform int uSurface;
uniform vec3 uSun;
uniform vec3 uSunShown;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uSkyTop;
uniform vec3 uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uToSun;
uniform vec3 uEye;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uNoise;
out vec4 outColor;

// Four compared look-ups, each blended over its four nearest texels by the map's linear filter:
// a soft edge some four texels wide.
float taps(vec3 p) {
  vec2 d = uShadowTexel;
  return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), p.z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), p.z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), p.z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), p.z)));
}

// The near map (left half of the atlas) around the car, the far one (right half) beyond it.
float sunShadow() {
  vec2 margin = uShadowTexel * 3.0;
  vec2 n = abs(vShadowNear.xy - vec2(0.25, 0.5));
  if (n.x < 0.25 - margin.x && n.y < 0.5 - margin.y && vShadowNear.z < 1.0) return taps(vShadowNear);
  vec2 f = abs(vShadowFar.xy - vec2(0.75, 0.5));
  float rim = max(f.x * 4.0, f.y * 2.0);
  if (rim >= 1.0 || vShadowFar.z >= 1.0) return 1.0;
  return mix(taps(vShadowFar), 1.0, smoothstep(0.8, 1.0, rim));
}

// How far (m) a point is from the nearest line of a grid of `cell`.
vec2 toGrid(vec2 p, vec2 cell) {
  vec2 f = fract(p / cell);
  return min(f, 1.0 - f) * cell;
}

// 1 within `halfWidth` of a line, 0 a pixel beyond.
float line(float d, float halfWidth, float pixel) { return 1.0 - smoothstep(halfWidth, halfWidth + pixel, d); }

// A random value for a whole cell, looked up at one texel's centre of the white noise.
float perCell(vec2 cell) { return textureLod(uNoise, (cell + 0.5) / 256.0, 0.0).b; }

// What the surface adds to the material's colour, in world metres: a colour to multiply by, how
// glossy it is (shine) and any glints of light. Details finer than a few pixels fade into their
// mean, by the texture's mip chain or by `detail`, so that the distance does not shimmer.
vec3 pattern(vec2 p, out float shine, out float glint) {
  shine = 0.0;
  glint = 0.0;
  if (uSurface == 0) {
    // Upward faces get a faint checker of 4 m squares, so that the ground shows how fast it passes.
    if (vNormal.y < 0.9) return vec3(1.0);
    vec2 cell = floor(vWorld.xz / 4.0);
    return vec3(0.94 + 0.06 * mod(cell.x + cell.y, 2.0));
  }
  vec4 a = texture(uNoise, p * (1.0 / 64.0));
  vec4 b = texture(uNoise, p * (1.0 / 8.0));
  float pixel = max(fwidth(p.x), fwidth(p.y));
  float detail = clamp(1.0 - pixel * 8.0, 0.0, 1.0);
  if (uSurface == 1) { // asphalt: fine grain, darker patches of repairs, faint wear
    float patches = smoothstep(0.56, 0.6, a.r) * 0.1;
    shine = 0.05;
    return vec3(0.9 + 0.2 * b.b + 0.1 * (a.g - 0.5) - patches);
  }
  if (uSurface == 2) { // concrete: slabs of 4 m with dark joints, each slab a shade of its own
    vec2 g = toGrid(p, vec2(4.0));
    float joint = line(min(g.x, g.y), 0.02, pixel) * detail;
    float slab = perCell(floor(p / 4.0));
    return vec3((0.93 + 0.1 * slab + 0.08 * (b.g - 0.5) + 0.06 * (b.b - 0.5)) * (1.0 - 0.4 * joint));
  }
  if (uSurface == 3) { // dirt: lumpy clods, damp darker patches, a reddish and a grey soil
    float clod = smoothstep(0.45, 0.75, b.a * 0.6 + b.g * 0.6);
    float damp = smoothstep(0.45, 0.7, a.r);
    vec3 soil = mix(vec3(1.06, 0.98, 0.9), vec3(0.94, 0.98, 1.04), a.g);
    return soil * (0.84 + 0.12 * b.r + 0.14 * clod + 0.1 * b.b - 0.16 * damp);
  }
  if (uSurface == 4) { // sand: wind ripples, wavering, over fine grain
    float ripple = sin(6.2832 * (dot(p, vec2(0.8, 0.6)) / 0.7 + a.r * 6.0 + b.r * 1.5));
    float fade = clamp(1.0 - pixel * 5.0, 0.0, 1.0);
    return vec3(0.96 + 0.07 * ripple * fade + 0.08 * (b.b - 0.5) + 0.08 * (a.g - 0.5));
  }
  if (uSurface == 5) { // grass: blades and tufts, dry and lush patches of different greens
    vec3 tint = mix(vec3(1.08, 1.04, 0.8), vec3(0.88, 1.0, 0.94), smoothstep(0.3, 0.7, a.r));
    return tint * (0.74 + 0.2 * b.g + 0.1 * b.a + 0.22 * b.b);
  }
  if (uSurface == 6) { // snow: soft drifts, blue in the hollows, and a sparkle that moves with the eye
    vec3 drift = mix(vec3(0.9, 0.95, 1.05), vec3(1.02), smoothstep(0.3, 0.7, a.r));
    float turn = fract(b.b * 23.0 + dot(normalize(uEye - vWorld), vec3(9.0, 5.0, 7.0)));
    glint = smoothstep(0.8, 1.0, b.b) * step(0.85, turn) * detail * 0.6;
    shine = 0.15;
    return drift * (0.97 + 0.05 * (b.g - 0.5));
  }
  if (uSurface == 7) { // ice: long streaks and a sheen
    float streak = texture(uNoise, vec2(p.x * 0.015, p.y * 0.4)).g;
    shine = 0.7;
    return vec3(0.95, 0.98, 1.04) * (0.9 + 0.2 * streak + 0.06 * (a.r - 0.5));
  }
  // metal: plates of 2 m by 1 m, seams between them, rivets along the seams
  vec2 g = toGrid(p, vec2(2.0, 1.0));
  float seam = line(min(g.x, g.y), 0.008, pixel);
  vec2 r = (fract(p / 0.25) - 0.5) * 0.25;
  float rivet = line(length(r), 0.015, pixel) * line(min(g.x, g.y), 0.14, pixel);
  float plate = perCell(floor(p / vec2(2.0, 1.0)));
  shine = 0.45;
  return vec3(0.9 + 0.14 * plate + 0.06 * (b.g - 0.5)) * (1.0 - 0.35 * seam * detail) * (1.0 + 0.3 * rivet * detail);
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uEye - vWorld);
  float shine, glint;
  vec3 shown = vColor.rgb * pattern(vPlane, shine, glint);
  vec3 albedo = shown * shown;
  float facing = dot(n, uToSun);
  float sun = facing > 0.0 ? facing * sunShadow() : 0.0;
  vec3 colour = albedo * (mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5) + uSun * sun);
  // Paint wears a clear coat: a sharper highlight and the sky in it at grazing angles.
  float gloss = max(vPaint, shine);
  vec3 halfway = normalize(toEye + uToSun);
  float highlight = pow(max(dot(n, halfway), 0.0), mix(10.0, 56.0, gloss)) * (0.03 + 0.5 * gloss);
  colour += uSun * (highlight * min(sun * 4.0, 1.0));
  float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 4.0) * gloss * 0.15;
  vec3 sky = mix(uFog, uSkyTop, clamp(reflect(-toEye, n).y * 2.0, 0.0, 1.0));
  colour = mix(colour, sky * sky, fresnel) + vec3(glint);
  // A soft shoulder, so that bright light rounds off rather than clipping to flat white.
  vec3 over = max(colour - 0.7, 0.0);
  colour = min(colour, 0.7) + over / (1.0 + over * 3.3);
  vec3 display = sqrt(colour);
  // The fog takes the sky's colour at the horizon, sunlit the same way towards the sun.
  float glow = max(dot(-toEye, uToSun), 0.0);
  vec3 fogColour = uFog + uSunShown * (pow(glow, 12.0) * 0.12);
  float fog = clamp((distance(uEye, vWorld) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
  outColor = vec4(mix(display, fogColour, fog * fog * (3.0 - 2.0 * fog)), vColor.a);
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

  glGenTextures(1, &noiseTexture_);
  glBindTexture(GL_TEXTURE_2D, noiseTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const SurfaceNoise noise = SurfaceNoise::make();
  // The mip chain comes made, as glGenerateMipmap would first compile a shader of its own.
  for (std::size_t level = 0; level < noise.levels.size(); ++level) {
    GLsizei side = SurfaceNoise::kSize >> level;
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 noise.levels[level].data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 2 * kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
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
  if (noiseTexture_) glDeleteTextures(1, &noiseTexture_);
}

namespace {

constexpr float kSunBack = 150;  // (m) from a map's centre back towards the sun
constexpr float kSunDepth = 300; // (m) of depth each map holds

// The sun's frame: forward along its light, right level with the ground.
void sunAxes(Vec3 toSun, Vec3& right, Vec3& up, Vec3& forward) {
  forward = toSun * -1.0f;
  right = cross(Vec3::up(), forward);
  if (dot(right, right) < 1e-6f) right = {1, 0, 0};
  right = right * (1 / std::sqrt(dot(right, right)));
  up = cross(forward, right);
}

SceneRenderer::Cascade fitted(const SceneView& view, Vec3 centre, float reach, int size, float atlasLeft) {
  SceneRenderer::Cascade c;
  Vec3 right, up, forward;
  sunAxes(view.lighting.toSun, right, up, forward);
  c.texel = 2 * reach / static_cast<float>(size);
  float sx = std::floor(dot(centre, right) / c.texel) * c.texel, sy = std::floor(dot(centre, up) / c.texel) * c.texel;
  c.centre = right * sx + up * sy + forward * dot(centre, forward);
  c.reach = reach;
  c.clip = Mat4::ortho(reach, reach, 1, kSunDepth) * Mat4::view(c.centre - forward * kSunBack, right, up, forward);
  // Clip space to the atlas: x into its half, y and depth from -1..1 to 0..1.
  Mat4 atlas;
  atlas.m = {0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, atlasLeft + 0.25f, 0.5f, 0.5f, 1};
  c.lookup = atlas * c.clip;
  return c;
}

} // namespace

SceneRenderer::Cascade SceneRenderer::nearCascade(const SceneView& view) {
  // The smallest sphere around the view out to `depth`: its size does not change as the camera
  // turns, so neither do the texels.
  const float depth = 18; // (m) ahead of the camera: the car and what it meets first
  const float tanX = 1 / view.projection.at(0, 0), tanY = 1 / view.projection.at(1, 1);
  const float spread = tanX * tanX + tanY * tanY; // a corner's squared sideways reach per metre ahead
  const float nearZ = view.nearClip;
  float along = std::min((1 + spread) * (depth + nearZ) * 0.5f, depth);
  float reach = std::sqrt((depth - along) * (depth - along) + depth * depth * spread);
  return fitted(view, view.eye + view.forward * along, std::ceil(reach), kShadowSize, 0);
}

SceneRenderer::Cascade SceneRenderer::farCascade(const SceneView& view) {
  // A fixed square ahead of the camera, reaching as far as shadows are drawn.
  const float reach = 45;
  Vec3 ahead{view.forward.x, 0, view.forward.z};
  Vec3 focus = view.eye + ahead * 25.0f;
  focus.y = 0;
  return fitted(view, focus, reach, kShadowSize, 0.5f);
}

void SceneRenderer::drawShadows(const SceneView& view, Cascade& near, Cascade& far) {
  near = nearCascade(view);
  far = farCascade(view);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, 2 * kShadowSize, kShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Without the depth test GL writes no depth at all.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  // Pushed back by the slope of each face, so that sloped faces do not shadow themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth_.use();
  GLint uModelLight = depth_.uniform("uModelLight");
  Vec3 right, up, forward;
  sunAxes(view.lighting.toSun, right, up, forward);
  for (int k = 0; k < 2; ++k) {
    const Cascade& c = k == 0 ? near : far;
    glViewport(k * kShadowSize, 0, kShadowSize, kShadowSize);
    for (const DrawItem& item : view.shadowCasters) {
      Vec3 centre;
      float radius = 0;
      boundsOf(item, centre, radius);
      // Only what falls across the map's square, seen from the sun.
      Vec3 d = centre - c.centre;
      if (std::abs(dot(d, right)) > c.reach + radius || std::abs(dot(d, up)) > c.reach + radius) continue;
      const GpuMesh* mesh = meshes_.get(item.mesh);
      if (!mesh) continue;
      Mat4 m = c.clip * item.model;
      glUniformMatrix4fv(uModelLight, 1, GL_FALSE, m.data());
      mesh->draw();
      ++drawCalls_;
    }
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

void SceneRenderer::drawParticles(const SceneView& view, const ParticleWorld& particles) {
  if (particles.particleCount() == 0) return;
  // Camera-facing quads, built here: a few hundred particles at most.
  Vec3 right{view.view.at(0, 0), view.view.at(0, 1), view.view.at(0, 2)};
  Vec3 up{view.view.at(1, 0), view.view.at(1, 1), view.view.at(1, 2)};
  for (bool additive : {false, true}) {
    std::vector<float> v;
    for (const auto& entry : particles.entries()) {
      if (entry.look.additive != additive) continue;
      for (const Particle& p : entry.pool.particles()) {
        float s = entry.look.size(p.age) * 0.5f;
        engine::Color c = entry.look.color(p.age);
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (auto& k : corners) {
          Vec3 at = p.position + right * (k[0] * s) + up * (k[1] * s);
          v.insert(v.end(), {at.x, at.y, at.z, c.r, c.g, c.b, c.a, k[0], k[1]});
        }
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

void SceneRenderer::draw(const SceneView& view, const ParticleWorld& particles, int width, int height) {
  drawCalls_ = 0;
  if (!view.hasCamera) return;
  Cascade near, far;
  drawShadows(view, near, far);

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
  glUniformMatrix4fv(lit_.uniform("uLightNear"), 1, GL_FALSE, near.lookup.data());
  glUniformMatrix4fv(lit_.uniform("uLightFar"), 1, GL_FALSE, far.lookup.data());
  glUniform2f(lit_.uniform("uShadowOffset"), near.texel, far.texel);
  glUniform2f(lit_.uniform("uShadowTexel"), 0.5f / kShadowSize, 1.0f / kShadowSize);
  const Lighting& l = view.lighting;
  const SceneLight light = sceneLight(l, view.hasSky ? view.skyColor : l.sky);
  setVec3(lit_.uniform("uToSun"), l.toSun);
  setVec3(lit_.uniform("uSun"), light.sun);
  setVec3(lit_.uniform("uSunShown"), l.sun);
  setVec3(lit_.uniform("uSkyLight"), light.skyAmbient);
  setVec3(lit_.uniform("uGroundLight"), light.groundAmbient);
  setVec3(lit_.uniform("uSkyTop"), view.hasSky ? view.skyColor : l.sky);
  setVec3(lit_.uniform("uFog"), l.fog);
  glUniform1f(lit_.uniform("uFogStart"), l.fogDistance * 0.3f);
  glUniform1f(lit_.uniform("uFogEnd"), l.fogDistance);
  setVec3(lit_.uniform("uEye"), view.eye);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, noiseTexture_);
  glUniform1i(lit_.uniform("uNoise"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(lit_.uniform("uShadowMap"), 0);
  GLint uModel = lit_.uniform("uModel"), uPaint = lit_.uniform("uPaint"), uNormal = lit_.uniform("uNormal"),
        uSurface = lit_.uniform("uSurface"), uClearCoat = lit_.uniform("uClearCoat");
  int surface = -1;
  int coat = -1;
  for (const DrawItem& item : view.items) {
    const GpuMesh* mesh = meshes_.get(item.mesh);
    if (!mesh) continue;
    glUniformMatrix4fv(uModel, 1, GL_FALSE, item.model.data());
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, normalMatrix(item.model).data());
    glUniform4f(uPaint, item.color.r, item.color.g, item.color.b, item.color.a);
    if (int s = static_cast<int>(item.surface); s != surface) glUniform1i(uSurface, surface = s);
    if (int c = item.clearCoat ? 1 : 0; c != coat) glUniform1f(uClearCoat, static_cast<float>(coat = c));
    mesh->draw();
    ++drawCalls_;
  }
  glDisable(GL_CULL_FACE);
  drawSky(view);
  drawParticles(view, particles);
  glDisable(GL_DEPTH_TEST);
}

} // namespace rb::gl
