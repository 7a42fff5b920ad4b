#pragma once

#include "platform/backends/gl/gpu_mesh.h"
#include "platform/backends/gl/scene_view.h"
#include "platform/backends/gl/shader.h"
#include "platform/render/particle_world.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace rb::gl {

// Draws the 3D scene: the sky, the shapes lit by the sun with its shadows and faded into the fog,
// then the particles.
class SceneRenderer {
public:
  // False, with `error` set, when a shader does not build on this context.
  bool init(bool gles, std::string& error);
  ~SceneRenderer();

  // Into `target` (0: the window's own framebuffer), `width` x `height` pixels.
  void draw(const SceneView& view, const engine::ParticleWorld& particles, int width, int height, GLuint target = 0);
  // Draws a small stand-in scene with one of the states the scene is drawn with, so that the
  // driver makes that state's shaders now rather than in the middle of play. Steps 0 to
  // kWarmSteps - 1; step 0 (the shadow maps) does not depend on the target.
  // The last step draws the shadow maps as a late frame does.
  static constexpr int kWarmSteps = 7;
  void warmUp(int step, GLuint target, int width, int height);
  // While frames run late, spares what is least seen: the shadow maps are drawn at half their size
  // each way, and the far one every other frame.
  void setThrifty(bool thrifty) { thrifty_ = thrifty; }
  MeshCache& meshes() { return meshes_; }
  int drawCalls() const { return drawCalls_; }

  // The sun's view of one of the two shadow maps: a square `reach` metres each way around
  // `centre`, snapped to whole texels so that the shadows' edges stay still as the camera moves.
  struct Cascade {
    Vec3 centre;
    float reach = 0;
    Mat4 clip;                  // world to the sun's clip space
    Mat4 lookup;                // world to the atlas: u, v and depth in 0..1
    float texel{};              // (m)
    int side = 0;               // texels each way
    std::array<float, 4> box{}; // in the atlas (0..1): centre u, v, half width, half height
  };
  // The near map holds what the camera sees around the car, the far one the rest of the view.
  static Cascade nearCascade(const SceneView& view, int side = kShadowSize);
  static Cascade farCascade(const SceneView& view, int side = kShadowSize);
  // Each map's side at most; the atlas holds the two side by side.
  static constexpr int kShadowSize = 1024;

private:
  void drawShadows(const SceneView& view, Cascade& near, Cascade& far, bool drawFar);
  void drawLit(const SceneView& view, const Cascade& near, const Cascade& far,
               std::initializer_list<const Program*> programs);
  void drawSky(const SceneView& view);
  void drawParticles(const SceneView& view, const engine::ParticleWorld& particles);
  // Nine floats a corner: position, colour, corner (-1..1 each way).
  void drawParticleBatch(const SceneView& view, const std::vector<float>& vertices, bool additive);

  Program lit_, patterned_, depth_, sky_, particle_;
  MeshCache meshes_;
  GLuint shadowTexture_ = 0, shadowFramebuffer_ = 0, noiseTexture_ = 0;
  GLuint emptyVao_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0;
  std::vector<float> particleVertices_;
  bool thrifty_ = false;
  std::optional<Cascade> lastFar_;
  std::uint64_t thriftyFrames_ = 0;
  int drawCalls_ = 0;
};

} // namespace rb::gl
