#pragma once

#include "platform/backends/gl/gl_api.h"
#include "platform/render/mesh.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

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
  GLenum indexType_;
};

// Builds each shape once, on first use; a shape the mesh library does not know stays null. A
// shape that nothing has asked for in a while is let go (the places' scenery is most of the
// memory a software renderer keeps), and built again if it is wanted again.
class MeshCache {
public:
  const GpuMesh* get(const engine::MeshKey& key);
  // Starts a new frame; on a sweeping frame the shapes not asked for in the last keptUnused()
  // frames go. The caller asks for every shape it still needs at least once between sweeps.
  void nextFrame();
  bool sweepsThisFrame() const { return frame_ % sweepEvery() == 0; }
  void keepUnusedFor(std::uint64_t frames) { keptUnused_ = std::max<std::uint64_t>(frames, 2); }
  std::uint64_t keptUnused() const { return keptUnused_; }
  std::size_t size() const { return meshes_.size(); }
  // The shapes kept whose names begin so ("copies" for the scenery).
  std::size_t count(std::string_view namePrefix) const;

private:
  struct Entry {
    std::unique_ptr<GpuMesh> mesh;
    std::uint64_t lastUsed = 0;
  };
  std::uint64_t sweepEvery() const { return keptUnused_ / 2; }

  std::map<engine::MeshKey, Entry> meshes_;
  std::uint64_t frame_ = 1;
  std::uint64_t keptUnused_ = 600; // ten seconds at 60 frames a second
};

} // namespace rb::gl
