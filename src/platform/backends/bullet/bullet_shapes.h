#pragma once

#include "platform/engine/math.h"
#include "platform/physics/collider.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rb::engine::bullet {

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// nullopt for a collider class this backend does not know.
std::optional<ShapeType> shapeTypeOf(const Collider& collider);

// The collider's own parameters a shape is built from (the object's scale is watched apart).
struct ShapeKey {
  ShapeType type = ShapeType::Box;
  Vec3 dims{}; // box size; sphere (radius); capsule (radius, height, direction); mesh (vertex and index counts)
  Vec3 center{};
  bool operator==(const ShapeKey&) const = default;
};
ShapeKey shapeKeyOf(const Collider& collider, ShapeType type);

// A Bullet shape with the data it points into; the shape goes first.
struct Shape {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btCollisionShape> shape;
  float volume = 0; // (m³), how a body's mass is shared among its colliders
};

// `scale` is the collider object's scale. Null, with `problem` set, when no shape can be made; a
// shape made from clamped, too small dimensions comes with `problem` set as well.
std::unique_ptr<Shape> buildShape(const Collider& collider, ShapeType type, Vec3 scale, std::string& problem);

// Diagonal inertia (kg·m²) about the compound's origin of `mass` spread over its children by
// volume; off-diagonal terms are dropped, as Bullet keeps the principal axes on the body's axes.
btVector3 compoundInertia(const btCompoundShape& compound, const std::vector<float>& volumes, float mass);

} // namespace rb::engine::bullet
