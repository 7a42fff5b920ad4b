#include "platform/backends/gl/gpu_mesh.h"

#include "platform/backends/gl/shader.h"

#include <vector>

namespace rb::gl {

namespace {

struct PackedVertex {
  float position[3];
  float normal[3];
  float color[4];
  float paint;
};

} // namespace

GpuMesh::GpuMesh(const engine::MeshData& data) : count_(static_cast<GLsizei>(data.indices.size())) {
  std::vector<PackedVertex> packed;
  packed.reserve(data.vertices.size());
  for (const auto& v : data.vertices) {
    packed.push_back({{v.position.x, v.position.y, v.position.z},
                      {v.normal.x, v.normal.y, v.normal.z},
                      {v.color.r, v.color.g, v.color.b, v.color.a},
                      v.paint});
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  static_assert(sizeof(PackedVertex) == 11 * sizeof(float), "a vertex is its floats, packed");
  setFloatAttributes({3, 3, 4, 1});
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::draw() const {
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

const GpuMesh* MeshCache::get(const engine::MeshKey& key) {
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second.get();
  auto data = engine::buildMesh(key);
  std::unique_ptr<GpuMesh> mesh;
  if (data && !data->indices.empty()) mesh = std::make_unique<GpuMesh>(*data);
  return meshes_.emplace(key, std::move(mesh)).first->second.get();
}

} // namespace rb::gl
