/*
 * Runs the same four checks over a table of mesh keys: well-formed data, faces that point the
 * right way, a fit within the expected bounds, and identical output on every build. Each case
 * holds a key and what to expect of it, and its kind picks how the facing is judged. The checks
 * build their own meshes, so none depends on another having run. A last test makes sure that
 * unknown or malformed names give no mesh.
 */
#include "mesh_checks.h"

#include "platform/render/car_shapes.h"

#include <gtest/gtest.h>

#include <string>

namespace rb::engine {
namespace {

using test::Bounds;
using test::boundsOf;
using test::corners;
using test::triangleCount;

// How the faces must point; a sparse shape (posts and bars) fills too little of its bounds for the
// solid's volume check, but its parts still enclose space, not its negative.
enum class Kind { Convex, Solid, Inside, Sparse };

struct Case {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string label;
  MeshKey key;
  Vec3 half;   // the expected bounds are ±half
  float reach; // how near the mesh must come to every face of the bounds (m)
  std::size_t maxTriangles;
  Kind kind = Kind::Solid;
};

const Vec3 kUnit{0.5f, 0.5f, 0.5f};

// The expected halves are in the mesh's own units. A sphere or capsule is later stretched by the
// object's scale: at scale (2, 1, 1) a ball of radius 1 needs halves of 1 / 2 = 0.5, 1 and 1.
// Sized wheels and cars are built in metres instead, so a wheel 0.72 high has a half of 0.36.
std::vector<Case> cases() {
  return {
      {"box", {"box"}, kUnit, 1e-5f, 12, Kind::Convex},
      {"wedge", {"wedge"}, kUnit, 1e-5f, 8, Kind::Convex},
      {"sphere", {"sphere"}, kUnit, 1e-5f, 256, Kind::Convex},
      // A sphere collider takes the largest scale, so a stretched sphere is still drawn round.
      {"sphere_stretched", {"sphere", {2, 1, 1}}, {0.5f, 1, 1}, 1e-5f, 256, Kind::Convex},
      {"capsule", {"capsule"}, kUnit, 1e-5f, 256, Kind::Convex},
      {"capsule_pillar", {"capsule", {3.4f, 8.6f, 3.4f}}, kUnit, 1e-5f, 256, Kind::Convex},
      // Wider than tall: the collider is a ball of the width, taller than the object's scale.
      {"capsule_squat", {"capsule", {2, 1, 2}}, {0.5f, 1, 0.5f}, 1e-5f, 256, Kind::Convex},
      {"sky", {"sky"}, kUnit, 1e-5f, 600, Kind::Inside},
      {"wheel_unit", {"wheel"}, kUnit, 1e-5f, 600},
      {"wheel_sized", {"wheel", {0.3f, 0.72f, 0.72f}}, {0.15f, 0.36f, 0.36f}, 1e-5f, 600},
      {"car_sedan", {"car", {1.8f, 1.1f, 4.0f}, 0}, {0.9f, 0.55f, 2.0f}, 0.02f, 1000},
      {"car_van_lamps",
       {"car", {2.3f, 1.6f, 5.0f}, carStyle(CarBody::Van, kTrimWing)},
       {1.15f, 0.8f, 2.5f},
       0.02f,
       1000},
      {"car_buggy", {"car", {1.7f, 1.0f, 3.9f}, carStyle(CarBody::Buggy, 0)}, {0.85f, 0.5f, 1.95f}, 0.02f, 1000},
      {"car_sports_all_trims",
       {"car", {1.9f, 1.1f, 4.3f}, carStyle(CarBody::Sports, kTrimWing | kTrimLongCabin | kTrimStripes)},
       {0.95f, 0.55f, 2.15f},
       0.02f,
       1000},
      {"car_truck", {"car", {2.2f, 1.5f, 4.8f}, carStyle(CarBody::CabOver, 0)}, {1.1f, 0.75f, 2.4f}, 0.02f, 1000},
      // Under a lifted body only the axles come near the ground; the wheels go the rest of the way.
      {"car_lifted",
       {"car", {2.3f, 1.6f, 5.0f}, carStyle(CarBody::Monster, kTrimWing)},
       {1.15f, 0.8f, 2.5f},
       0.2f,
       1000},
      {"car_armoured", {"car", {2.2f, 1.5f, 4.6f}, carStyle(CarBody::Armoured, 0)}, {1.1f, 0.75f, 2.3f}, 0.02f, 1000},
      {"car_negative_style", {"car", {2.0f, 1.3f, 4.4f}, -5}, {1.0f, 0.65f, 2.2f}, 0.02f, 1000},
      {"car_default_size", {"car"}, kUnit, 0.02f, 1000},
      {"hovercar_pods", {"hovercar", {1.9f, 0.9f, 4.2f}, 0}, {0.95f, 0.45f, 2.1f}, 0.02f, 1000},
      {"marker", {"marker"}, kUnit, 1e-5f, 200},
      {"hovercar_dart_fin", {"hovercar", {1.9f, 0.9f, 4.2f}, 3}, {0.95f, 0.45f, 2.1f}, 0.02f, 1000},
      {"hill", {"hill"}, kUnit, 1e-5f, 256},
      {"bank", {"bank"}, kUnit, 1e-5f, 400},
      {"tree", {"tree"}, kUnit, 0.03f, 200},
      {"pine", {"pine"}, kUnit, 0.03f, 200, Kind::Sparse},
      {"rock", {"rock"}, kUnit, 0.07f, 100},
      {"tyres", {"tyres"}, kUnit, 0.03f, 400},
      {"container", {"container"}, kUnit, 0.002f, 400},
      {"building", {"building"}, kUnit, 1e-5f, 800},
      {"lamp", {"lamp"}, kUnit, 1e-5f, 100, Kind::Sparse},
      {"crowd", {"crowd"}, kUnit, 1e-5f, 1200},
      {"gantry", {"gantry"}, kUnit, 1e-5f, 1500, Kind::Sparse},
      {"arch", {"arch"}, kUnit, 1e-5f, 100, Kind::Sparse},
  };
}

class EveryMesh : public ::testing::TestWithParam<Case> {};

TEST_P(EveryMesh, IsWellFormed) {
  const Case& c = GetParam();
  auto mesh = buildMesh(c.key);
  ASSERT_TRUE(mesh.has_value());
  ASSERT_FALSE(mesh->indices.empty());
  ASSERT_EQ(mesh->indices.size() % 3, 0u);
  EXPECT_LE(triangleCount(*mesh), c.maxTriangles);
  // Must come before the corner lookups below, which use the indices unchecked; ASSERT ends the
  // test at the first bad one.
  for (std::uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());
  for (const MeshVertex& v : mesh->vertices) {
    ASSERT_NEAR(v.normal.length(), 1, 1e-4f);
    for (float channel : {v.color.r, v.color.g, v.color.b, v.color.a, v.paint}) {
      ASSERT_GE(channel, 0);
      ASSERT_LE(channel, 1);
    }
  }
  for (std::size_t t = 0; t < triangleCount(*mesh); ++t) {
    auto k = corners(*mesh, t);
    // The cross product follows the winding, and its length is twice the area. Asking for more
    // than 0 rejects both normals that disagree with the winding and triangles with no area.
    Vec3 face = cross(k[1]->position - k[0]->position, k[2]->position - k[0]->position);
    for (const MeshVertex* v : k) ASSERT_GT(dot(face, v->normal), 0) << "triangle " << t;
  }
}

TEST_P(EveryMesh, FacesPointOutOfTheShape) {
  const Case& c = GetParam();
  MeshData mesh = *buildMesh(c.key);
  Vec3 centre;
  // The mean of the corners lies inside any convex shape, which makes it a fair point to judge
  // outwards from.
  for (const MeshVertex& v : mesh.vertices) centre += v.position;
  centre = centre / static_cast<float>(mesh.vertices.size());
  if (c.kind == Kind::Sparse) {
    EXPECT_GT(test::signedVolume(mesh), 0);
    return;
  }
  // A fifth of the bounding box is the least accepted. The sedan's box holds 1.8 * 1.1 * 4.0 =
  // 7.92, so its volume must exceed about 1.58.
  if (c.kind == Kind::Solid) {
    // Not convex: the enclosed volume comes out positive only if the faces point outwards.
    EXPECT_GT(test::signedVolume(mesh), 0.2f * 8 * c.half.x * c.half.y * c.half.z);
    return;
  }
  // The sky is seen from within, so its faces must look towards the centre and the sign is turned.
  float side = c.kind == Kind::Inside ? -1.0f : 1.0f;
  for (std::size_t t = 0; t < triangleCount(mesh); ++t) {
    auto k = corners(mesh, t);
    Vec3 middle = (k[0]->position + k[1]->position + k[2]->position) / 3;
    ASSERT_GT(side * dot(k[0]->normal, middle - centre), 0) << "triangle " << t;
  }
}

TEST_P(EveryMesh, FillsItsBounds) {
  const Case& c = GetParam();
  Bounds b = boundsOf(*buildMesh(c.key));
  const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
  const float half[3] = {c.half.x, c.half.y, c.half.z};
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE("axis " + std::to_string(axis));
    // The shape may neither stick out nor fall short. The sedan, 0.9 half wide with a reach of
    // 0.02, must end between 0.88 and 0.9001 on either side.
    EXPECT_LE(hi[axis], half[axis] + 1e-4f);
    EXPECT_GE(lo[axis], -half[axis] - 1e-4f);
    EXPECT_GE(hi[axis], half[axis] - c.reach);
    EXPECT_LE(lo[axis], -half[axis] + c.reach);
  }
  // What the renderer culls by holds the whole shape.
  Vec3 extent = meshExtent(c.key) * 0.5f;
  // The extent is centred on the origin, so both ends are held against the same half. A mesh
  // reaching past it could be culled while part of it is still in view.
  EXPECT_LE(b.max.x, extent.x + 1e-4f);
  EXPECT_LE(b.max.y, extent.y + 1e-4f);
  EXPECT_LE(b.max.z, extent.z + 1e-4f);
  EXPECT_GE(b.min.x, -extent.x - 1e-4f);
  EXPECT_GE(b.min.y, -extent.y - 1e-4f);
  EXPECT_GE(b.min.z, -extent.z - 1e-4f);
}

// Compares floats exactly, without tolerance: a builder that drew on changing random numbers would
// fail here.
TEST_P(EveryMesh, IsTheSameEveryTime) {
  const Case& c = GetParam();
  MeshData a = *buildMesh(c.key), b = *buildMesh(c.key);
  ASSERT_EQ(a.indices, b.indices);
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  for (std::size_t i = 0; i < a.vertices.size(); ++i) {
    ASSERT_EQ(a.vertices[i].position, b.vertices[i].position);
    ASSERT_EQ(a.vertices[i].normal, b.vertices[i].normal);
    ASSERT_EQ(a.vertices[i].color, b.vertices[i].color);
    ASSERT_EQ(a.vertices[i].paint, b.vertices[i].paint);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryMesh, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.label; });

TEST(MeshLibrary, KnowsNoOtherNames) {
  // Names are matched to the letter, so a capital or a trailing space makes another name. A road's
  // name carries its shape, so the bare word or a point with two coordinates is refused too.
  for (const char* name : {"", "Box", "cube", "car ", "wheels", "hover_car", "road", "road 10 0 1,2", "road x"}) {
    EXPECT_FALSE(buildMesh({name}).has_value()) << '"' << name << '"';
  }
}

} // namespace
} // namespace rb::engine
