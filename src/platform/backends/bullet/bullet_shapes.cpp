/*
 * Turns a collider component into a Bullet collision shape, and works out the inertia of a body
 * made of several. The type found by shapeTypeOf is handed back in to shapeKeyOf and buildShape,
 * which cast on it unchecked, so it must come from the same collider. buildShape passes to one
 * builder per type, which applies the object's scale to the geometry and records a volume, except
 * for meshes, whose volume stays 0. Those volumes later tell compoundInertia how to split a body's
 * mass.
 */
#include "platform/backends/bullet/bullet_shapes.h"

#include "platform/backends/bullet/bullet_convert.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btMatrix3x3.h>

#include <algorithm>
#include <cmath>

namespace rb::engine::bullet {

namespace {

// Below this a dimension cannot be simulated stably; smaller content is clamped and reported.
constexpr float kMinExtent = 0.005f; // (m)
// Bullet's default margin, reduced for thin shapes so the margin never exceeds the shape.
constexpr float kMargin = 0.04f;

// Mirrored objects have negative scale factors; sizes need the magnitude alone.
Vec3 absScale(Vec3 s) { return {std::abs(s.x), std::abs(s.y), std::abs(s.z)}; }

// Leaves `problem` alone when the value is large enough, so an earlier message survives. NaN fails
// the comparison too and comes out as the minimum.
float clampExtent(float value, std::string& problem) {
  if (value >= kMinExtent) return value;
  problem = "a dimension below 5 mm was raised to 5 mm";
  return kMinExtent;
}

// The collider's size is the full edge length, while Bullet takes half extents. The minimum is
// applied to the halves, so no edge ends up shorter than 1 cm.
std::unique_ptr<Shape> box(const BoxCollider& c, Vec3 scale, std::string& problem) {
  Vec3 s = absScale(scale);
  Vec3 half{clampExtent(std::abs(c.size.x) * s.x * 0.5f, problem),
            clampExtent(std::abs(c.size.y) * s.y * 0.5f, problem),
            clampExtent(std::abs(c.size.z) * s.z * 0.5f, problem)};
  auto out = std::make_unique<Shape>();
  auto shape = std::make_unique<btBoxShape>(toBt(half));
  // The margin is a fifth of the thinnest half extent until that reaches 0.2 m, then stays at
  // 0.04: a half extent of 0.05 gives 0.01. btBoxShape keeps its outer size when the margin
  // changes.
  shape->setMargin(std::min(kMargin, 0.2f * std::min({half.x, half.y, half.z})));
  out->shape = std::move(shape);
  out->volume = 8 * half.x * half.y * half.z;
  return out;
}

std::unique_ptr<Shape> sphere(const SphereCollider& c, Vec3 scale, std::string& problem) {
  Vec3 s = absScale(scale);
  // A sphere cannot be stretched, so the largest factor wins: radius 0.5 under scale (1, 2, 3)
  // becomes 1.5.
  float r = clampExtent(std::abs(c.radius) * std::max({s.x, s.y, s.z}), problem);
  auto out = std::make_unique<Shape>();
  out->shape = std::make_unique<btSphereShape>(r);
  out->volume = 4.0f / 3.0f * kPi * r * r * r;
  return out;
}

std::unique_ptr<Shape> capsule(const CapsuleCollider& c, Vec3 scale, std::string& problem) {
  Vec3 s = absScale(scale);
  int axis = c.direction;
  if (axis < 0 || axis > 2) {
    problem = "capsule direction " + std::to_string(axis) + " is not 0, 1 or 2; the y axis was used";
    axis = 1;
  }
  float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
  // The round cross-section takes the larger of the two factors perpendicular to the axis.
  float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
  float r = clampExtent(std::abs(c.radius) * across, problem);
  // The collider's height includes both caps, Bullet's only the part between them: height 2 with
  // radius 0.5 leaves 1. A height under two radii gives 0, which leaves just a sphere.
  float straight = std::max(0.0f, std::abs(c.height) * along - 2 * r);
  auto out = std::make_unique<Shape>();
  if (axis == 0) {
    out->shape = std::make_unique<btCapsuleShapeX>(r, straight);
  } else if (axis == 1) {
    out->shape = std::make_unique<btCapsuleShape>(r, straight);
  } else {
    out->shape = std::make_unique<btCapsuleShapeZ>(r, straight);
  }
  out->volume = kPi * r * r * straight + 4.0f / 3.0f * kPi * r * r * r;
  return out;
}

std::unique_ptr<Shape> mesh(const MeshCollider& c, Vec3 scale, std::string& problem) {
  if (c.indices.empty() || c.indices.size() % 3 != 0) {
    problem = "a mesh needs a non-empty index list in threes (has " + std::to_string(c.indices.size()) + ")";
    return nullptr;
  }
  // Bullet reads vertices through these indices without a bounds check, so one bad index rejects
  // the whole mesh.
  for (std::uint32_t i : c.indices) {
    if (i >= c.vertices.size()) {
      problem = "mesh index " + std::to_string(i) + " is past its " + std::to_string(c.vertices.size()) + " vertices";
      return nullptr;
    }
  }
  auto out = std::make_unique<Shape>();
  out->vertices.reserve(c.vertices.size() * 3);
  for (Vec3 v : c.vertices) {
    // Unlike the other shapes, a mesh gets the scale with its sign.
    Vec3 p = engine::scale(v, scale);
    out->vertices.insert(out->vertices.end(), {p.x, p.y, p.z});
  }
  out->indices.assign(c.indices.begin(), c.indices.end());
  // The array keeps pointers into both vectors and copies nothing, so neither may be resized while
  // the shape lives.
  out->mesh = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(out->indices.size() / 3), out->indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(c.vertices.size()), out->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  // The bounds of the corners the triangles use, as the shape would find them itself with six
  // walks over every triangle.
  btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
  // Going by index leaves out vertices no triangle uses, which would otherwise widen the bounds.
  for (int i : out->indices) {
    const btVector3 corner(out->vertices[3 * std::size_t(i)], out->vertices[3 * std::size_t(i) + 1],
                           out->vertices[3 * std::size_t(i) + 2]);
    low.setMin(corner);
    high.setMax(corner);
  }
  // Must come before the shape is made: its constructor reads these bounds and builds the triangle
  // tree within them.
  out->mesh->setPremadeAabb(low, high);
  out->shape = std::make_unique<btBvhTriangleMeshShape>(out->mesh.get(), true);
  return out;
}

} // namespace

// Classes derived from one of these match as well.
std::optional<ShapeType> shapeTypeOf(const Collider& collider) {
  if (dynamic_cast<const BoxCollider*>(&collider)) return ShapeType::Box;
  if (dynamic_cast<const SphereCollider*>(&collider)) return ShapeType::Sphere;
  if (dynamic_cast<const CapsuleCollider*>(&collider)) return ShapeType::Capsule;
  if (dynamic_cast<const MeshCollider*>(&collider)) return ShapeType::Mesh;
  return std::nullopt;
}

ShapeKey shapeKeyOf(const Collider& collider, ShapeType type) {
  // No builder reads the center, yet it belongs to the key, so moving it makes the keys differ.
  ShapeKey key{type, {}, collider.center};
  switch (type) {
  case ShapeType::Box: key.dims = static_cast<const BoxCollider&>(collider).size; break;
  case ShapeType::Sphere: key.dims = {static_cast<const SphereCollider&>(collider).radius, 0, 0}; break;
  case ShapeType::Capsule: {
    const auto& c = static_cast<const CapsuleCollider&>(collider);
    key.dims = {c.radius, c.height, static_cast<float>(c.direction)};
    break;
  }
  case ShapeType::Mesh: {
    const auto& c = static_cast<const MeshCollider&>(collider);
    key.dims = {static_cast<float>(c.vertices.size()), static_cast<float>(c.indices.size()), 0};
    break;
  }
  }
  return key;
}

std::unique_ptr<Shape> buildShape(const Collider& collider, ShapeType type, Vec3 scale, std::string& problem) {
  switch (type) {
  case ShapeType::Box: return box(static_cast<const BoxCollider&>(collider), scale, problem);
  case ShapeType::Sphere: return sphere(static_cast<const SphereCollider&>(collider), scale, problem);
  case ShapeType::Capsule: return capsule(static_cast<const CapsuleCollider&>(collider), scale, problem);
  case ShapeType::Mesh: return mesh(static_cast<const MeshCollider&>(collider), scale, problem);
  }
  return nullptr;
}

// `volumes` must hold one entry per child, in child order.
btVector3 compoundInertia(const btCompoundShape& compound, const std::vector<float>& volumes, float mass) {
  float total = 0;
  for (float v : volumes) total += v;
  int n = compound.getNumChildShapes();
  if (n == 0 || total <= 0) {
    // No volume to go by: that of a 1 m cube.
    return btVector3(1, 1, 1) * (mass / 6.0f);
  }
  btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < n; ++i) {
    // With 10 kg over volumes 1 and 3, the children get 2.5 and 7.5 kg.
    float m = mass * volumes[static_cast<std::size_t>(i)] / total;
    btVector3 local;
    compound.getChildShape(i)->calculateLocalInertia(m, local);
    const btTransform& t = compound.getChildTransform(i);
    const btMatrix3x3& r = t.getBasis();
    // Turns the child's diagonal inertia from its own axes to the compound's: R · diag(local) ·
    // Rᵀ.
    btMatrix3x3 rotated = r.scaled(local) * r.transpose();
    // Parallel axes: m (|d|² E - d dᵀ).
    const btVector3& d = t.getOrigin();
    btScalar dd = d.length2();
    // For 3 kg at d = (0, 2, 0) this adds 12 about x and z, and nothing about y, the axis the
    // offset lies on.
    btMatrix3x3 shift(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), dd - d.y() * d.y(),
                      -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), dd - d.z() * d.z());
    for (int row = 0; row < 3; ++row) sum[row] += rotated[row] + shift[row] * m;
  }
  return {sum[0][0], sum[1][1], sum[2][2]};
}

} // namespace rb::engine::bullet
