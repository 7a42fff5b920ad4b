/*
 * Tests the outline tools (triangulating, insetting, clipping) and the extrusion of a profile into
 * a solid, by comparing areas and volumes with known values. One arched outline, which is not
 * convex, serves the triangulation, the refusal of reversed outlines and the extruded solid.
 * Shapes that cannot be built must give an empty result or a named error.
 */
#include "mesh_checks.h"

#include "platform/render/mesh_builder.h"

#include <gtest/gtest.h>

namespace rb::engine {
namespace {

// A block with an arch cut out of its underside, counter-clockwise as seen from +x.
std::vector<Vec2> archedBlock() {
  std::vector<Vec2> p{{-2, 0}, {-1, 0}};
  // The angle falls from pi to 0, so the arch runs from (-1, 0.2) over (0, 1.2) to (1, 0.2) and
  // the outline has 2 + 7 + 4 = 13 corners.
  for (int i = 0; i <= 6; ++i) {
    float a = kPi * (1 - static_cast<float>(i) / 6);
    p.push_back({std::cos(a), 0.2f + std::sin(a)});
  }
  p.insert(p.end(), {{1, 0}, {2, 0}, {2, 1.5f}, {-2, 1.5f}});
  return p;
}

float trianglesArea(const std::vector<Vec2>& p, const std::vector<std::array<int, 3>>& triangles) {
  float sum = 0;
  for (const auto& t : triangles) {
    // Twice the triangle's signed area. Each must be positive, or a flipped triangle could cancel
    // an overlap in the sum.
    float twice = turn(p[t[0]], p[t[1]], p[t[2]]);
    EXPECT_GT(twice, 0);
    sum += twice * 0.5f;
  }
  return sum;
}

TEST(Outline, TriangulatesAnArchedOutlineExactly) {
  auto p = archedBlock();
  auto triangles = triangulate(p);
  EXPECT_EQ(triangles.size(), p.size() - 2);
  EXPECT_NEAR(trianglesArea(p, triangles), signedArea(p), 1e-4f);
}

TEST(Outline, RefusesCrossedOrClockwiseOutlines) {
  // The edge from (0, 0) to (1, 1) crosses the one from (1, 0) to (0, 1) at (0.5, 0.5).
  EXPECT_TRUE(triangulate({{0, 0}, {1, 1}, {1, 0}, {0, 1}}).empty());
  auto p = archedBlock();
  std::reverse(p.begin(), p.end());
  EXPECT_TRUE(triangulate(p).empty());
}

TEST(Outline, InsetsAndClipsConvexOutlines) {
  std::vector<Vec2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  EXPECT_NEAR(signedArea(insetConvex(square, 0.25f)), 1.5f * 1.5f, 1e-5f);
  EXPECT_NEAR(signedArea(clipConvex(square, {1, 1}, 2)), 2, 1e-5f); // the half above the diagonal
  EXPECT_TRUE(clipConvex(square, {1, 0}, 3).empty());
}

TEST(MeshBuilder, ExtrudesAClosedSolid) {
  Profile profile;
  for (Vec2 q : archedBlock()) profile.add(q.x, q.y, Surface{});
  MeshBuilder b;
  b.extrude(profile, {0, 0.8f, 1.5f, 0.8f, 0.3f}, Surface{}, "an arched block");
  MeshData mesh = b.take();
  EXPECT_TRUE(test::closedAndConsistent(mesh));
  // The outline's area is 4.1, so a width of 1.6 gives about 6.56.
  EXPECT_NEAR(test::signedVolume(mesh), signedArea(archedBlock()) * 1.6f, 1e-3f);
  test::Bounds bounds = test::boundsOf(mesh);
  EXPECT_NEAR(bounds.min.x, 0.3f - 0.8f, 1e-5f);
  EXPECT_NEAR(bounds.max.x, 0.3f + 0.8f, 1e-5f);
}

TEST(MeshBuilder, NamesTheShapeWhoseOutlineCrossesItself) {
  Profile crossed;
  for (Vec2 q : std::vector<Vec2>{{0, 0}, {1, 1}, {1, 0}, {0, 1}}) crossed.add(q.x, q.y, Surface{});
  MeshBuilder b;
  try {
    b.extrude(crossed, {}, Surface{}, "a test fin");
    // Reached only if extrude did not throw.
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("a test fin"), std::string::npos) << e.what();
  }
}

} // namespace
} // namespace rb::engine
