#include "mesh_checks.h"

#include "platform/render/terrain_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace rb::engine {
namespace {

using test::corners;
using test::triangleCount;

struct Solid {
  const char* label;
  MeshKey key;
  float volume; // in the mesh's own units
  float tolerance;
};

// A unit ball cut into 16 x 8 facets holds about 5 % less than the ball.
constexpr float kBall = 4.0f / 3.0f * kPi * 0.125f;

float capsuleVolume(Vec3 scale) {
  float r = 0.5f * std::max(scale.x, scale.z), straight = std::max(0.0f, scale.y - 2 * r);
  return (kPi * r * r * straight + 4.0f / 3.0f * kPi * r * r * r) / (scale.x * scale.y * scale.z);
}

class ClosedShape : public ::testing::TestWithParam<Solid> {};

TEST_P(ClosedShape, IsWatertightAndHoldsItsVolume) {
  const Solid& s = GetParam();
  MeshData mesh = *buildMesh(s.key);
  EXPECT_TRUE(test::closedAndConsistent(mesh));
  EXPECT_NEAR(test::signedVolume(mesh), s.volume, std::abs(s.volume) * s.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosedShape,
    ::testing::Values(Solid{"box", {"box"}, 1, 1e-5f}, Solid{"wedge", {"wedge"}, 0.5f, 1e-5f},
                      Solid{"sphere", {"sphere"}, kBall, 0.08f},
                      Solid{
                          "capsule_pillar", {"capsule", {3.4f, 8.6f, 3.4f}}, capsuleVolume({3.4f, 8.6f, 3.4f}), 0.08f},
                      Solid{"capsule_squat", {"capsule", {2, 1, 2}}, capsuleVolume({2, 1, 2}), 0.08f},
                      // A cosine hill holds 1/2 - 2/pi^2 of its cylinder; a bank half its box along its
                      // level crest and a quarter over each falling end.
                      Solid{"hill", {"hill"}, 0.25f * kPi*(0.5f - 2 / (kPi * kPi)), 0.05f},
                      Solid{"bank", {"bank"}, 0.5f * (1 - kBankEndShare), 0.03f},
                      // Seen from inside, so it encloses "negative" space.
                      Solid{"sky", {"sky"}, -kBall, 0.08f}),
    [](const ::testing::TestParamInfo<Solid>& p) { return std::string(p.param.label); });

TEST(Wedge, IsTheCollidersWedge) {
  // The collider's corners in level_builder.cpp.
  const std::set<std::array<float, 3>> collider = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
                                                   {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
  MeshData mesh = *buildMesh({"wedge"});
  std::set<std::array<float, 3>> drawn;
  float slope = 0;
  for (std::size_t t = 0; t < triangleCount(mesh); ++t) {
    auto k = corners(mesh, t);
    for (const MeshVertex* v : k) drawn.insert({v->position.x, v->position.y, v->position.z});
    Vec3 n = k[0]->normal;
    if (std::abs(n.y - std::sqrt(0.5f)) < 1e-4f && std::abs(n.z + std::sqrt(0.5f)) < 1e-4f)
      slope += cross(k[1]->position - k[0]->position, k[2]->position - k[0]->position).length() * 0.5f;
  }
  EXPECT_EQ(drawn, collider);
  // The slope rises from the back edge to the front top edge: 1 wide and sqrt(2) long.
  EXPECT_NEAR(slope, std::sqrt(2.0f), 1e-4f);
}

// The wheel's corners with their colours, so that two poses can be compared.
std::multiset<std::array<long, 6>> look(const MeshData& mesh, float turn) {
  std::multiset<std::array<long, 6>> out;
  auto q = [](float v) { return static_cast<long>(std::lround(v * 1000)); };
  float c = std::cos(turn), s = std::sin(turn);
  for (const MeshVertex& v : mesh.vertices) {
    Vec3 p{v.position.x, c * v.position.y - s * v.position.z, s * v.position.y + c * v.position.z};
    out.insert({q(p.x), q(p.y), q(p.z), q(v.color.r), q(v.color.g), q(v.color.b)});
  }
  return out;
}

TEST(Wheel, ShowsItTurning) {
  MeshData mesh = *buildMesh({"wheel", {0.3f, 0.72f, 0.72f}});
  auto still = look(mesh, 0);
  EXPECT_EQ(look(mesh, 2 * kPi), still); // the comparison itself finds a full turn the same
  // The tyre alone repeats every 1/16 turn; the spokes must not.
  for (int k = 1; k < 16; ++k) EXPECT_NE(look(mesh, 2 * kPi * static_cast<float>(k) / 16), still) << k << "/16 turn";
}

TEST(Wheel, IsADarkTyreOnALighterRim) {
  MeshData mesh = *buildMesh({"wheel", {0.3f, 0.72f, 0.72f}});
  float tread = 1, rimBrightest = 0;
  for (const MeshVertex& v : mesh.vertices) {
    EXPECT_EQ(v.paint, 0);
    float radius = std::sqrt(v.position.y * v.position.y + v.position.z * v.position.z);
    if (radius > 0.35f) tread = std::min(tread, test::brightness(v.color));
    if (radius < 0.25f && std::abs(v.normal.x) > 0.9f) rimBrightest = std::max(rimBrightest, test::brightness(v.color));
  }
  EXPECT_LT(tread, 0.15f);
  EXPECT_GT(rimBrightest, 0.5f);
}

TEST(Sky, IsLighterAtTheHorizonThanOverhead) {
  MeshData mesh = *buildMesh({"sky"});
  float horizon = 0, overhead = 1;
  for (const MeshVertex& v : mesh.vertices) {
    EXPECT_EQ(v.paint, 1);
    if (std::abs(v.position.y) < 0.01f) horizon = std::max(horizon, test::brightness(v.color));
    if (v.position.y > 0.49f) overhead = std::min(overhead, test::brightness(v.color));
  }
  EXPECT_EQ(horizon, 1);
  EXPECT_LT(overhead, 0.9f);
}

// The drawn terrain is its collider, and the builders place the road and the scenery by the
// height functions: every corner on top must lie on them.
TEST(Terrain, CornersLieOnTheHeightFunctions) {
  struct Case {
    const char* name;
    float (*height)(float, float);
  };
  for (const Case& c : {Case{"hill", hillHeight}, Case{"bank", bankHeight}}) {
    SCOPED_TRACE(c.name);
    MeshData mesh = *buildMesh({c.name});
    int onTop = 0;
    for (const MeshVertex& v : mesh.vertices) {
      if (v.normal.y <= 0) continue;
      ++onTop;
      ASSERT_NEAR(v.position.y, c.height(v.position.x, v.position.z), 1e-5f);
    }
    EXPECT_GT(onTop, 50);
    EXPECT_NEAR(c.height(0, 0), 0.5f, 1e-6f) << "the crest";
    EXPECT_NEAR(c.height(0.5f, 0), -0.5f, 1e-6f) << "the foot, level with the floor";
    EXPECT_NEAR(c.height(0.6f, 0.7f), -0.5f, 1e-6f) << "off the shape";
  }
  // The bank keeps its crest along the middle of its length.
  EXPECT_NEAR(bankHeight(0, 0.5f - kBankEndShare), 0.5f, 1e-6f);
  EXPECT_NEAR(bankHeight(0, 0.5f), -0.5f, 1e-6f);
}

TEST(Road, FollowsItsLineAtItsWidthFacingUp) {
  // A 100 m square, and a rise on one side that the strip must follow.
  const std::vector<Vec3> line = {{0, 0, 0}, {50, 0, 0}, {100, 2, 0}, {100, 0, 100}, {0, 0, 100}};
  for (bool lines : {false, true}) {
    SCOPED_TRACE(lines ? "with edge lines" : "plain");
    RoadShape road = roadShape(line, 12, lines);
    ASSERT_EQ(road.key.name.rfind(kRoadPrefix, 0), 0u);
    auto mesh = buildMesh(road.key);
    ASSERT_TRUE(mesh.has_value());
    EXPECT_EQ(triangleCount(*mesh), line.size() * 2 * (lines ? 3 : 1));
    const Vec3 half = meshExtent(road.key) * 0.5f;
    float widest = 0, highest = -1e9f;
    for (const MeshVertex& v : mesh->vertices) {
      ASSERT_GT(v.normal.y, 0.9f);
      Vec3 p = v.position + road.origin;
      ASSERT_LE(std::abs(v.position.x), half.x);
      ASSERT_LE(std::abs(v.position.y), half.y);
      ASSERT_LE(std::abs(v.position.z), half.z);
      // How far from the nearest corner of the line, across it.
      float nearest = 1e9f;
      for (Vec3 q : line) nearest = std::min(nearest, std::hypot(p.x - q.x, p.z - q.z));
      widest = std::max(widest, nearest);
      highest = std::max(highest, p.y);
    }
    EXPECT_NEAR(widest, 6, 0.01f) << "half the width either side of each corner";
    EXPECT_NEAR(highest, 2 + (lines ? 0.02f : 0), 0.01f);
  }
  EXPECT_FALSE(buildMesh({std::string(kRoadPrefix) + "12 0 0,0,0 1,0,0"}).has_value()) << "two points are no loop";
  EXPECT_FALSE(buildMesh({std::string(kRoadPrefix) + "0 0 0,0,0 9,0,0 9,0,9"}).has_value()) << "no width";
  EXPECT_FALSE(buildMesh({std::string(kRoadPrefix) + "4 0 0,0,0 9,0 9,0,9"}).has_value()) << "a point short";
}

} // namespace
} // namespace rb::engine
