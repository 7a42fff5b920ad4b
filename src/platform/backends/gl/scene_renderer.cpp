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
uniform float uShine;
uniform vec3 uToSun;
uniform vec3 uEye;
out vec3 vWorld;
out vec3 vToEye;
out vec4 vColor;
out vec2 vPlane;
out vec3 vShadowNear;
out vec3 vShadowFar;
// The faces are flat, so what depends on the normal and the eye is worked out once a corner: the
// sun's angle (x), the sky's share of the ambient (y), the highlight (z) and the sky's
// reflection (w); and the fog's glow towards the sun.
out vec4 vLight;
out float vGlow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vToEye = uEye - world.xyz;
  vec3 n = normalize(uNormal * aNormal);
  vColor = vec4(mix(aColor.rgb, aColor.rgb * uPaint.rgb, aPaint), aColor.a * uPaint.a);
  // Looked up about a texel off the face, more as the face turns from the sun, so that it does
  // not shadow itself in stripes; the offset is small enough that shadows stay on their feet.
  float facing = dot(n, uToSun);
  float push = 0.6 + 1.4 * (1.0 - clamp(facing, 0.0, 1.0));
  vShadowNear = (uLightNear * vec4(world.xyz + n * (uShadowOffset.x * push), 1.0)).xyz;
  vShadowFar = (uLightFar * vec4(world.xyz + n * (uShadowOffset.y * push), 1.0)).xyz;
  vec3 a = abs(n);
  vPlane = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
  // Car paint wears a clear coat: a sharper highlight, and the sky in it at grazing angles.
  vec3 toEye = normalize(vToEye);
  float gloss = max(aPaint * uClearCoat, uShine);
  float highlight = pow(max(dot(n, normalize(toEye + uToSun)), 0.0), mix(10.0, 56.0, gloss)) * (0.03 + 0.5 * gloss);
  float grazing = 1.0 - max(dot(n, toEye), 0.0);
  grazing *= grazing;
  vLight = vec4(max(facing, 0.0), n.y * 0.5 + 0.5, highlight, grazing * grazing * gloss * 0.15);
  vGlow = pow(max(dot(-toEye, uToSun), 0.0), 12.0) * 0.12;
  gl_Position = uViewProjection * world;
}
)";

// Lit in linear light (the colours squared, the result's square root shown), with the sky's light
// from above, the ground's from below, the sun behind filtered shadows, and fog over the distance.
// Built twice: with SURFACE_PATTERNS for the surfaces that have one, and without for plain ones,
// as a software renderer runs both sides of every branch.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vToEye;
in vec4 vColor;
in vec2 vPlane;
in vec3 vShadowNear;
in vec3 vShadowFar;
in vec4 vLight;
in float vGlow;
uniform vec3 uSun;
uniform vec3 uSunShown;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uSkyTop;
uniform vec3 uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec2 uShadowTexel;
uniform vec2 uNearSpread; // the near map's look-ups apart, so that its edges are as soft as the far one's
uniform sampler2DShadow uShadowMap;
uniform vec4 uNearBox; // the near map's centre in the atlas and its half size
uniform vec4 uFarBox;  // the far map's centre, and how far a look-up is across it to its rim
uniform float uGlow;
out vec4 outColor;

// The near map (left half of the atlas) around the car, else the far one (right half), faded out
// at its rim. Three compared look-ups in a triangle, each blended over its four nearest texels by
// the map's linear filter: a soft edge some three texels wide, and each look-up costs dear on a
// software renderer.
float sunShadow() {
  vec2 margin = uShadowTexel * 3.0;
  vec2 n = abs(vShadowNear.xy - uNearBox.xy);
  bool near = n.x < uNearBox.z - margin.x && n.y < uNearBox.w - margin.y && vShadowNear.z < 1.0;
  vec3 p = near ? vShadowNear : vShadowFar;
  vec2 f = abs(vShadowFar.xy - uFarBox.xy);
  float rim = near ? 0.0 : max(f.x * uFarBox.z, f.y * uFarBox.w);
  vec2 d = near ? uNearSpread : uShadowTexel;
  float s = (texture(uShadowMap, vec3(p.xy + vec2(0.0, -1.1) * d, p.z)) +
             texture(uShadowMap, vec3(p.xy + vec2(-0.95, 0.55) * d, p.z)) +
             texture(uShadowMap, vec3(p.xy + vec2(0.95, 0.55) * d, p.z))) / 3.0;
  return p.z >= 1.0 ? 1.0 : mix(s, 1.0, smoothstep(0.8, 1.0, rim));
}

#ifdef SURFACE_PATTERNS
uniform sampler2D uNoise;
// Each surface is the same pattern with weights of its own (see surfaceLook).
uniform vec2 uCoarseScale; // of the coarse noise: 1/64 each way, or stretched into streaks
uniform vec4 uCoarse;   // tone from the coarse noise's channels
uniform vec4 uFine;     // tone from the 8 m noise's channels
uniform vec4 uBlotches; // darker patches (amount, from, to), and lumps (w)
uniform vec4 uGrid;     // slabs or plates: size (x, y), joints' half width, their darkness
uniform vec4 uDetail;   // rivets, ripples, (unused), a tone for each slab
uniform vec3 uTintLow;  // the colour of the low and the high ground of the soft patches
uniform vec3 uTintHigh;
uniform float uSparkle;

// How far (m) a point is from the nearest line of a grid of `cell`.
vec2 toGrid(vec2 p, vec2 cell) {
  vec2 f = fract(p / cell);
  return min(f, 1.0 - f) * cell;
}

// 1 within `halfWidth` of a line, 0 a pixel beyond.
float line(float d, float halfWidth, float pixel) { return 1.0 - smoothstep(halfWidth, halfWidth + pixel, d); }

// What the surface does to the material's colour at a point (m) in its plane, and any glint of
// light on it. Details finer than a few pixels fade into their mean, by the texture's mip chain
// or by `detail`, so that the distance does not shimmer.
vec3 pattern(vec2 p, out float glint) {
  vec4 a = texture(uNoise, p * uCoarseScale);
  vec4 b = texture(uNoise, p * (1.0 / 8.0));
  float pixel = max(fwidth(p.x), fwidth(p.y));
  float detail = clamp(1.0 - pixel * 8.0, 0.0, 1.0);
  float tone = 1.0 + dot(uCoarse, a - 0.5) + dot(uFine, b - 0.5);
  tone -= uBlotches.x * smoothstep(uBlotches.y, uBlotches.z, a.r);
  tone += uBlotches.w * (smoothstep(0.45, 0.75, b.a * 0.6 + b.g * 0.6) - 0.3);
  float ripple = sin(6.2832 * (dot(p, vec2(0.8, 0.6)) / 0.7 + a.r * 6.0 + b.r * 1.5));
  tone += uDetail.y * ripple * clamp(1.0 - pixel * 5.0, 0.0, 1.0);
  vec2 g = toGrid(p, uGrid.xy);
  float seam = min(g.x, g.y);
  tone += uDetail.w * (textureLod(uNoise, (floor(p / uGrid.xy) + 0.5) / 256.0, 0.0).b - 0.5);
  vec2 r = (fract(p / 0.25) - 0.5) * 0.25;
  float rivet = line(length(r), 0.015, pixel) * line(seam, 0.14, pixel);
  tone *= (1.0 - uGrid.w * line(seam, uGrid.z, pixel) * detail) * (1.0 + uDetail.x * rivet * detail);
  float turn = fract(b.b * 23.0 + dot(vToEye, vec3(0.9, 0.5, 0.7)));
  glint = uSparkle * smoothstep(0.8, 1.0, b.b) * step(0.85, turn) * detail;
  return mix(uTintLow, uTintHigh, smoothstep(0.3, 0.7, a.r)) * tone;
}
#endif

void main() {
  float glint = 0.0;
#ifdef SURFACE_PATTERNS
  vec3 shown = vColor.rgb * pattern(vPlane, glint);
#else
  // Plain upward faces get a faint checker of 4 m squares, so that the ground shows how fast it passes.
  vec2 cell = floor(vWorld.xz / 4.0);
  vec3 shown = vColor.rgb * (vLight.y > 0.95 ? 0.94 + 0.06 * mod(cell.x + cell.y, 2.0) : 1.0);
#endif
  float sun = vLight.x > 0.0 ? vLight.x * sunShadow() : 0.0;
  vec3 colour = shown * shown * (mix(uGroundLight, uSkyLight, vLight.y) + uSun * sun);
  colour += uSun * (vLight.z * min(sun * 4.0, 1.0));
  vec3 sky = mix(uFog, uSkyTop, 0.5);
  colour = mix(colour, sky * sky, vLight.w) + vec3(glint);
  // A soft shoulder, so that bright light rounds off rather than clipping to flat white.
  vec3 over = max(colour - 0.7, 0.0);
  colour = min(colour, 0.7) + over / (1.0 + over * 3.3);
  // The fog takes the sky's colour at the horizon, sunlit the same way towards the sun.
  float fog = clamp((length(vToEye) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
  vec3 seen = mix(sqrt(colour), uFog + uSunShown * vGlow, fog * fog * (3.0 - 2.0 * fog));
  outColor = vec4(mix(seen, vColor.rgb, uGlow), vColor.a);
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

// The weights of the one surface pattern that make each kind of surface (see the lit shader).
struct SurfaceLook {
  float coarse[4]{}, fine[4]{};
  float blotches[4]{0, 0.5f, 0.6f, 0};
  float grid[4]{1000, 1000, 0, 0}; // no joints
  float detail[4]{};
  Vec3 tintLow{1, 1, 1}, tintHigh{1, 1, 1};
  float sparkle = 0;
  float shine = 0;
  float coarseScale[2]{1 / 64.0f, 1 / 64.0f};
};

SurfaceLook surfaceLook(engine::Surface s) {
  using engine::Surface;
  SurfaceLook k;
  switch (s) {
  case Surface::Plain: break;
  case Surface::Asphalt: // fine grain, darker patches of repairs
    k = {{0, 0.1f, 0, 0}, {0, 0, 0.2f, 0}, {0.1f, 0.56f, 0.6f, 0}};
    k.shine = 0.05f;
    break;
  case Surface::Concrete: // slabs of 4 m with dark joints, each slab a shade of its own
    k = {{}, {0, 0.08f, 0.06f, 0}, {0, 0.5f, 0.6f, 0}, {4, 4, 0.02f, 0.4f}, {0, 0, 0, 0.1f}};
    break;
  case Surface::Dirt: // lumpy clods, damp darker patches, a reddish and a grey soil
    k = {{}, {0.12f, 0, 0.1f, 0}, {0.16f, 0.45f, 0.7f, 0.14f}};
    k.tintLow = {1.06f, 0.98f, 0.9f};
    k.tintHigh = {0.94f, 0.98f, 1.04f};
    break;
  case Surface::Sand: // wavering wind ripples over fine grain
    k = {{0, 0.08f, 0, 0}, {0, 0, 0.08f, 0}, {0, 0.5f, 0.6f, 0}, {1000, 1000, 0, 0}, {0, 0.07f, 0, 0}};
    break;
  case Surface::Grass: // blades and tufts, dry and lush patches of different greens
    k = {{}, {0, 0.2f, 0.22f, 0.1f}};
    k.tintLow = {1.08f, 1.04f, 0.8f};
    k.tintHigh = {0.88f, 1.0f, 0.94f};
    break;
  case Surface::Snow: // soft drifts, blue in the hollows, a sparkle that moves with the eye
    k = {{}, {0, 0.05f, 0, 0}};
    k.tintLow = {0.9f, 0.95f, 1.05f};
    k.tintHigh = {1.02f, 1.02f, 1.02f};
    k.sparkle = 0.6f;
    k.shine = 0.15f;
    break;
  case Surface::Ice: // long streaks and a sheen
    k = {{0.06f, 0.2f, 0, 0}};
    k.coarseScale[0] = 0.015f;
    k.coarseScale[1] = 0.4f;
    k.tintLow = k.tintHigh = {0.95f, 0.98f, 1.04f};
    k.shine = 0.7f;
    break;
  case Surface::Metal: // plates of 2 m by 1 m, seams between them, rivets along the seams
    k = {{}, {0, 0.06f, 0, 0}, {0, 0.5f, 0.6f, 0}, {2, 1, 0.008f, 0.35f}, {0.3f, 0, 0, 0.14f}};
    k.shine = 0.45f;
    break;
  }
  return k;
}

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
  patterned_ = Program::build("surface shader", gles, kLitVertex,
                              std::string("#define SURFACE_PATTERNS\n") + kLitFragment, error);
  if (!patterned_) return false;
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
  // The nearest mip level, not a blend of two: half the look-ups, and noise hides the steps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, 2 * kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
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

// `size` texels a side, in the atlas's half from `atlasLeft`, bottom left.
SceneRenderer::Cascade fitted(const SceneView& view, Vec3 centre, float reach, int size, float atlasLeft) {
  SceneRenderer::Cascade c;
  Vec3 right, up, forward;
  sunAxes(view.lighting.toSun, right, up, forward);
  c.texel = 2 * reach / static_cast<float>(size);
  float sx = std::floor(dot(centre, right) / c.texel) * c.texel, sy = std::floor(dot(centre, up) / c.texel) * c.texel;
  c.centre = right * sx + up * sy + forward * dot(centre, forward);
  c.reach = reach;
  c.clip = Mat4::ortho(reach, reach, 1, kSunDepth) * Mat4::view(c.centre - forward * kSunBack, right, up, forward);
  // Clip space to the atlas: x into its half (or the part of it the map takes), y and depth from
  // -1..1 to 0..1 (or that part).
  const float share = static_cast<float>(size) / static_cast<float>(SceneRenderer::kShadowSize);
  const float halfU = 0.25f * share, halfV = 0.5f * share;
  Mat4 atlas;
  atlas.m = {halfU, 0, 0, 0, 0, halfV, 0, 0, 0, 0, 0.5f, 0, atlasLeft + halfU, halfV, 0.5f, 1};
  c.side = size;
  c.box = {atlasLeft + halfU, halfV, halfU, halfV};
  c.lookup = atlas * c.clip;
  return c;
}

} // namespace

SceneRenderer::Cascade SceneRenderer::nearCascade(const SceneView& view, int side) {
  // The smallest sphere around the view out to `depth`: its size does not change as the camera
  // turns, so neither do the texels.
  const float depth = 12; // (m) ahead of the camera: the car and what it meets first
  const float tanX = 1 / view.projection.at(0, 0), tanY = 1 / view.projection.at(1, 1);
  const float spread = tanX * tanX + tanY * tanY; // a corner's squared sideways reach per metre ahead
  const float nearZ = view.nearClip;
  float along = std::min((1 + spread) * (depth + nearZ) * 0.5f, depth);
  float reach = std::sqrt((depth - along) * (depth - along) + depth * depth * spread);
  return fitted(view, view.eye + view.forward * along, std::ceil(reach), side, 0);
}

SceneRenderer::Cascade SceneRenderer::farCascade(const SceneView& view, int side) {
  // A fixed square ahead of the camera, reaching as far as shadows are drawn.
  const float reach = 45;
  Vec3 ahead{view.forward.x, 0, view.forward.z};
  Vec3 focus = view.eye + ahead * 25.0f;
  focus.y = 0;
  return fitted(view, focus, reach, side, 0.5f);
}

void SceneRenderer::drawShadows(const SceneView& view, Cascade& near, Cascade& far, bool drawFar) {
  // While frames run late the maps are drawn at half their size each way: a quarter of the texels.
  const int side = thrifty_ ? kShadowSize / 2 : kShadowSize;
  near = nearCascade(view, side);
  far = drawFar || !lastFar_ ? farCascade(view, side) : *lastFar_;
  lastFar_ = far;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, 2 * kShadowSize, kShadowSize);
  if (!drawFar) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, side, side);
  }
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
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
  for (int k = 0; k < (drawFar ? 2 : 1); ++k) {
    const Cascade& c = k == 0 ? near : far;
    glViewport(k * kShadowSize, 0, c.side, c.side);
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

void SceneRenderer::drawParticles(const SceneView& view, const engine::ParticleWorld& particles) {
  if (particles.particleCount() == 0) return;
  // Quads built here, a few hundred at most: facing the camera, or lying on the ground (skid marks,
  // drawn first so that smoke passes over them).
  Vec3 right{view.view.at(0, 0), view.view.at(0, 1), view.view.at(0, 2)};
  Vec3 up{view.view.at(1, 0), view.view.at(1, 1), view.view.at(1, 2)};
  const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (bool additive : {false, true}) {
    particleVertices_.clear();
    std::vector<float>& v = particleVertices_;
    auto add = [&](const engine::ParticleWorld::Entry& entry, const engine::Particle& p) {
      const float age = entry.pool.ageOf(p);
      float s = entry.look.size(age) * 0.5f * p.scale;
      engine::Color c = entry.look.color(age);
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
    drawParticleBatch(view, v, additive);
  }
}

void SceneRenderer::drawParticleBatch(const SceneView& view, const std::vector<float>& v, bool additive) {
  if (v.empty()) return;
  particle_.use();
  Mat4 vp = view.projection * view.view;
  glUniformMatrix4fv(particle_.uniform("uViewProjection"), 1, GL_FALSE, vp.data());
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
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

void SceneRenderer::draw(const SceneView& view, const engine::ParticleWorld& particles, int width, int height,
                         GLuint target) {
  drawCalls_ = 0;
  if (!view.hasCamera) return;
  Cascade near, far;
  // The far map holds still scenery in the main, and what moves there is small on screen: while
  // frames run late it is drawn every other frame, and looked up as it was drawn in between.
  drawShadows(view, near, far, !thrifty_ || !lastFar_ || ++thriftyFrames_ % 2 == 0);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  drawLit(view, near, far, {&lit_, &patterned_});
  drawSky(view);
  drawParticles(view, particles);
  glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::drawLit(const SceneView& view, const Cascade& near, const Cascade& far,
                            std::initializer_list<const Program*> programs) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The scene's frame is left-handed, so a face turned to the viewer winds clockwise on screen.
  glFrontFace(GL_CW);
  const Mat4 vp = view.projection * view.view;
  const Lighting& l = view.lighting;
  const SceneLight light = sceneLight(l, view.hasSky ? view.skyColor : l.sky);
  // Plain shapes first with the cheaper program, then those with a surface pattern.
  for (const Program* program : programs) {
    const bool patterned = program == &patterned_;
    program->use();
    auto u = [&](const char* name) { return program->uniform(name); };
    glUniformMatrix4fv(u("uViewProjection"), 1, GL_FALSE, vp.data());
    glUniformMatrix4fv(u("uLightNear"), 1, GL_FALSE, near.lookup.data());
    glUniformMatrix4fv(u("uLightFar"), 1, GL_FALSE, far.lookup.data());
    // The near map's look-ups some 4 cm apart on the ground, or a texel if that is more, and the
    // faces pushed off as far, since the look-ups reach that much further across the face.
    const float spread = std::max(0.04f / near.texel, 1.0f);
    glUniform2f(u("uShadowOffset"), near.texel * spread, far.texel);
    glUniform2f(u("uShadowTexel"), 0.5f / kShadowSize, 1.0f / kShadowSize);
    glUniform2f(u("uNearSpread"), spread * 0.5f / kShadowSize, spread / kShadowSize);
    glUniform4f(u("uNearBox"), near.box[0], near.box[1], near.box[2], near.box[3]);
    glUniform4f(u("uFarBox"), far.box[0], far.box[1], 1 / far.box[2], 1 / far.box[3]);
    setVec3(u("uToSun"), l.toSun);
    setVec3(u("uSun"), light.sun);
    setVec3(u("uSunShown"), l.sun);
    setVec3(u("uSkyLight"), light.skyAmbient);
    setVec3(u("uGroundLight"), light.groundAmbient);
    setVec3(u("uSkyTop"), view.hasSky ? view.skyColor : l.sky);
    setVec3(u("uFog"), l.fog);
    glUniform1f(u("uFogStart"), l.fogDistance * 0.3f);
    glUniform1f(u("uFogEnd"), l.fogDistance);
    setVec3(u("uEye"), view.eye);
    glUniform1f(u("uShine"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, noiseTexture_);
    glUniform1i(u("uNoise"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(u("uShadowMap"), 0);
    const GLint uModel = u("uModel"), uPaint = u("uPaint"), uNormal = u("uNormal"), uClearCoat = u("uClearCoat");
    const GLint uGlow = u("uGlow");
    int coat = -1, glow = -1;
    auto surface = static_cast<engine::Surface>(-1);
    for (const DrawItem& item : view.items) {
      if ((item.surface != engine::Surface::Plain) != patterned) continue;
      const GpuMesh* mesh = meshes_.get(item.mesh);
      if (!mesh) continue;
      if (patterned && item.surface != surface) {
        surface = item.surface;
        const SurfaceLook k = surfaceLook(surface);
        glUniform2fv(u("uCoarseScale"), 1, k.coarseScale);
        glUniform4fv(u("uCoarse"), 1, k.coarse);
        glUniform4fv(u("uFine"), 1, k.fine);
        glUniform4fv(u("uBlotches"), 1, k.blotches);
        glUniform4fv(u("uGrid"), 1, k.grid);
        glUniform4fv(u("uDetail"), 1, k.detail);
        setVec3(u("uTintLow"), k.tintLow);
        setVec3(u("uTintHigh"), k.tintHigh);
        glUniform1f(u("uSparkle"), k.sparkle);
        glUniform1f(u("uShine"), k.shine);
      }
      glUniformMatrix4fv(uModel, 1, GL_FALSE, item.model.data());
      glUniformMatrix3fv(uNormal, 1, GL_FALSE, normalMatrix(item.model).data());
      glUniform4f(uPaint, item.color.r, item.color.g, item.color.b, item.color.a);
      if (int c = item.clearCoat ? 1 : 0; c != coat) glUniform1f(uClearCoat, static_cast<float>(coat = c));
      if (int g = item.glows ? 1 : 0; g != glow) glUniform1f(uGlow, static_cast<float>(glow = g));
      mesh->draw();
      ++drawCalls_;
    }
  }
  glDisable(GL_CULL_FACE);
}

namespace {

// A box in front of the camera, plain and patterned, lit and shadowed: enough for every state the
// scene is drawn with to be met once.
SceneView warmView() {
  SceneView v;
  v.hasCamera = true;
  v.eye = {0, 1, -4};
  v.view = Mat4::view(v.eye, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  v.projection = Mat4::perspective(60, 1, v.nearClip, v.farClip);
  DrawItem box;
  box.mesh = engine::MeshKey{"box"};
  v.items.push_back(box);
  box.surface = engine::Surface::Asphalt;
  v.items.push_back(box);
  v.shadowCasters = v.items;
  return v;
}

} // namespace

void SceneRenderer::warmUp(int step, GLuint target, int width, int height) {
  const SceneView view = warmView();
  Cascade near = nearCascade(view), far = farCascade(view);
  if (step == 0 || step == kWarmSteps - 1) {
    // The second time with only the near map drawn, as a late frame draws it.
    lastFar_ = far;
    drawShadows(view, near, far, step == 0);
    lastFar_.reset();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  // One triangle of smoke across the box's face: position, colour, corner.
  const float quad[] = {-1, 0, 0, 1, 1, 1, 0.5f, -1, -1, 1, 0, 0, 1, 1, 1, 0.5f, 1, -1, 0, 2, 0, 1, 1, 1, 0.5f, 0, 1};
  std::vector<float> smoke(std::begin(quad), std::end(quad));
  switch (step) {
  case 1: drawLit(view, near, far, {&lit_}); break;
  case 2: drawLit(view, near, far, {&patterned_}); break;
  case 3: drawSky(view); break;
  case 4: drawParticleBatch(view, smoke, false); break;
  default: drawParticleBatch(view, smoke, true); break;
  }
  glDisable(GL_DEPTH_TEST);
}

} // namespace rb::gl
