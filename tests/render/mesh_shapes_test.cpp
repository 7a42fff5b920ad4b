#include "mesh_checks.h"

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

} // namespace
} // namespace rb::engine
