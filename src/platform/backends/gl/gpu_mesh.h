#pragma once

#include "platform/backends/gl/gl_api.h"
#include "platform/render/mesh.h"

#include <map>
#include <memory>

namespace rb::gl {

// A mesh in GPU buffers: position (location 0), normal (1), colour (2), paint share (3).
class GpuMesh {
public:
  explicit GpuMesh(const engine::MeshData& data);
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  ~GpuMesh();

  void draw() const;
  GLsizei indexCount() const { return count_; }

private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
};

// Builds each shape once, on first use; a shape the mesh library does not know stays null.
class MeshCache {
public:
  const GpuMesh* get(const engine::MeshKey& key);
  std::size_t size() const { return meshes_.size(); }

private:
  std::map<engine::MeshKey, std::unique_ptr<GpuMesh>> meshes_;
};

} // namespace rb::gl
