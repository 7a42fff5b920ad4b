#pragma once

#include "platform/backends/gl/gpu_mesh.h"
#include "platform/backends/gl/scene_view.h"
#include "platform/backends/gl/shader.h"
#include "platform/render/particle_world.h"

#include <string>

namespace rb::gl {

// Draws the 3D scene: the sky, the shapes lit by the sun with its shadows and faded into the fog,
// then the particles.
class SceneRenderer {
public:
  // False, with `error` set, when a shader does not build on this context.
  bool init(bool gles, std::string& error);
  ~SceneRenderer();

  void draw(const SceneView& view, const engine::ParticleWorld& particles, int width, int height);
  MeshCache& meshes() { return meshes_; }
  int drawCalls() const { return drawCalls_; }

private:
  void drawShadows(const SceneView& view, Mat4& lightMatrix);
  void drawSky(const SceneView& view);
  void drawParticles(const SceneView& view, const engine::ParticleWorld& particles);

  Program lit_, depth_, sky_, particle_;
  MeshCache meshes_;
  GLuint shadowTexture_ = 0, shadowFramebuffer_ = 0;
  GLuint emptyVao_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0;
  int drawCalls_ = 0;
  static constexpr int kShadowSize = 1024;
};

} // namespace rb::gl
