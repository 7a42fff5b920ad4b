/*
 * Packs mesh data into GPU buffers and keeps the results by key while they are in use.
 * MeshCache::get builds a shape on a miss and stamps its entry with the current frame; nextFrame
 * moves the frame on and, on a sweeping frame, drops entries whose stamp is too old. Dropping an
 * entry destroys its GpuMesh, which deletes GL objects, so building, drawing, sweeping and
 * destroying the cache all need the GL context current.
 */
#include "platform/backends/gl/gpu_mesh.h"

#include "platform/backends/gl/shader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rb::gl {

namespace {

// 20 bytes a corner rather than 44: llvmpipe keeps every buffer in the process's own memory, and
// the places' scenery runs to hundreds of thousands of corners. Colours and paint are shown at 8
// bits anyway, and normals at 1/127 light a face no differently.
struct PackedVertex {
  float position[3];
  std::int8_t normal[3];
  std::uint8_t paint;
  std::uint8_t color[4];
};
static_assert(sizeof(PackedVertex) == 20, "a corner is packed without padding");

// Scaling by 127 keeps the two signs symmetric: -1 becomes -127, and -128 is not produced.
std::int8_t snorm8(float v) { return static_cast<std::int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127)); }
std::uint8_t unorm8(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

template <class Index>
void uploadIndices(const std::vector<std::uint32_t>& indices) {
  std::vector<Index> narrow(indices.begin(), indices.end());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(Index)), narrow.data(),
               GL_STATIC_DRAW);
}

} // namespace

// Indices must be below the vertex count. With 65536 corners the highest index is 65535, which
// still fits 16 bits; one corner more needs 32.
GpuMesh::GpuMesh(const engine::MeshData& data)
    : count_(static_cast<GLsizei>(data.indices.size())),
      indexType_(data.vertices.size() <= 0x10000 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT) {
  std::vector<PackedVertex> packed;
  packed.reserve(data.vertices.size());
  for (const auto& v : data.vertices) {
    // Normalized before packing, because snorm8 clamps each axis by itself: (2, 0, 1) would turn
    // into (1, 0, 1) and point elsewhere.
    const engine::Vec3 n = v.normal.normalized();
    packed.push_back({{v.position.x, v.position.y, v.position.z},
                      {snorm8(n.x), snorm8(n.y), snorm8(n.z)},
                      unorm8(v.paint),
                      {unorm8(v.color.r), unorm8(v.color.g), unorm8(v.color.b), unorm8(v.color.a)}});
  }
  glGenVertexArrays(1, &vao_);
  // Bound before the index buffer and the attributes, since the vertex array records both.
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  if (indexType_ == GL_UNSIGNED_SHORT) uploadIndices<std::uint16_t>(data.indices);
  else uploadIndices<std::uint32_t>(data.indices);
  constexpr auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, position)));
  glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride, at(offsetof(PackedVertex, normal)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(PackedVertex, color)));
  glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(PackedVertex, paint)));
  // Unbound so that a later index buffer binding does not replace the one recorded here.
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

// Leaves its vertex array bound; the caller has the program and uniforms set already.
void GpuMesh::draw() const {
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, count_, indexType_, nullptr);
}

const GpuMesh* MeshCache::get(const engine::MeshKey& key) {
  auto it = meshes_.find(key);
  if (it == meshes_.end()) {
    auto data = engine::buildMesh(key);
    std::unique_ptr<GpuMesh> mesh;
    // A null is stored too, so an unknown or empty shape is not built again at each request.
    if (data && !data->indices.empty()) mesh = std::make_unique<GpuMesh>(*data);
    it = meshes_.emplace(key, Entry{std::move(mesh), 0}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.mesh.get();
}

void MeshCache::nextFrame() {
  ++frame_;
  if (!sweepsThisFrame()) return;
  // With 600 frames kept, sweeps fall on multiples of 300, so a shape goes 601 to 900 frames after
  // its last use. Pointers from get() may dangle after this.
  std::erase_if(meshes_, [this](const auto& kv) { return frame_ - kv.second.lastUsed > keptUnused_; });
}

std::size_t MeshCache::count(std::string_view namePrefix) const {
  return static_cast<std::size_t>(std::count_if(meshes_.begin(), meshes_.end(),
                                                [&](const auto& kv) { return kv.first.name.starts_with(namePrefix); }));
}

} // namespace rb::gl
