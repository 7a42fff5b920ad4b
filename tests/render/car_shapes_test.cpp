/*
 * Checks the generated car and hovercar meshes over many styles: that the tyres have room, that
 * paint, glass and lights sit where they should, and that bodies differ in shape. The tests build
 * meshes by name, size and style, then measure them at points sampled across the triangles or by
 * the colour, normal and position of their corners. Sizes are full extents with the origin at the
 * middle of the body, so half a size reaches a face.
 */
#include "mesh_checks.h"

#include "platform/render/car_shapes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rb::engine {
namespace {

using test::corners;
using test::triangleCount;

constexpr int kStyles = kCarBodyCount * 8; // every body with every combination of trims

struct CarSize {
  const char* name;
  Vec3 size;
  float wheelRadius;
};

// The cars of cars.json at the ends of the range: the largest wheels for their height, the
// smallest and the biggest bodies.
const CarSize kSizes[] = {
    {"Hammerhead", {1.9f, 1.1f, 4.3f}, 0.38f}, {"Comet", {1.7f, 1.0f, 3.9f}, 0.34f},
    {"Viper", {1.7f, 1.0f, 4.0f}, 0.33f},      {"Bulldozer", {2.3f, 1.6f, 5.0f}, 0.45f},
    {"Warlord", {2.3f, 1.6f, 4.9f}, 0.46f},    {"Brawler", {1.8f, 1.1f, 4.0f}, 0.36f},
};

// Points spread over a triangle, corners and edges included.
template <typename F>
void samples(const MeshData& m, std::size_t t, F&& visit) {
  auto k = corners(m, t);
  const int n = 8;
  // The weights a and b run along two edges, and i + j <= n keeps their sum at most 1, inside the
  // triangle. With n = 8 that gives 9 + 8 + ... + 1 = 45 points.
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; i + j <= n; ++j) {
      float a = static_cast<float>(i) / n, b = static_cast<float>(j) / n;
      visit(k[0]->position + (k[1]->position - k[0]->position) * a + (k[2]->position - k[0]->position) * b);
    }
  }
}

// Where car_builder.cpp puts the wheels, and how wide the mesh library leaves room for (m).
struct WheelSpot {
  Vec3 centre;
  float radius;
};
// For the Hammerhead the centres lie at x ±0.8, y -0.55 + 0.19 = -0.36 and z ±1.35, so a tyre of
// radius 0.38 reaches down to -0.74, below the body's floor at -0.55.
std::vector<WheelSpot> wheelsOf(const CarSize& car) {
  std::vector<WheelSpot> out;
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      out.push_back({{sx * (car.size.x * 0.5f - 0.15f), -car.size.y * 0.5f + car.wheelRadius * 0.5f,
                      sz * (car.size.z * 0.5f - 0.8f)},
                     car.wheelRadius});
    }
  }
  return out;
}

TEST(CarShapes, LeaveRoomForTheWheels) {
  const float halfWidth = 0.15f - 0.01f, slack = 0.01f; // a tyre 0.3 wide may touch, not cut in
  for (const CarSize& car : kSizes) {
    for (int style = 0; style < kStyles; ++style) {
      MeshData mesh = *buildMesh({"car", car.size, style});
      for (const WheelSpot& w : wheelsOf(car)) {
        for (std::size_t t = 0; t < triangleCount(mesh); ++t) {
          bool cut = false;
          samples(mesh, t, [&](Vec3 p) {
            // The wheel is a cylinder about the x axis: the distance along x is held against half
            // the tyre's width, the distance in y and z against the radius, both squared to save a
            // root.
            Vec3 d = p - w.centre;
            float r = w.radius - slack;
            cut = cut || (std::abs(d.x) < halfWidth && d.y * d.y + d.z * d.z < r * r);
          });
          ASSERT_FALSE(cut) << car.name << " style " << style << " triangle " << t << " cuts a wheel at z "
                            << w.centre.z;
        }
      }
    }
  }
}

struct Parts {
  float paintedArea = 0, totalArea = 0;
  bool glass = false, headlights = false, tailLights = false, glowUnder = false;
  bool paintedUnderside = false;
};

Parts partsOf(const MeshData& mesh, Vec3 size) {
  Parts parts;
  for (std::size_t t = 0; t < triangleCount(mesh); ++t) {
    auto k = corners(mesh, t);
    const MeshVertex& v = *k[0];
    Vec3 middle = (k[0]->position + k[1]->position + k[2]->position) / 3;
    float area = cross(k[1]->position - k[0]->position, k[2]->position - k[0]->position).length() * 0.5f;
    parts.totalArea += area;
    // Only full paint counts towards the painted area, while any paint at all keeps the triangle
    // from being taken for glass or a light below.
    if (v.paint == 1) parts.paintedArea += area;
    if (v.paint > 0) {
      if (v.normal.y < -0.9f && middle.y < -size.y * 0.5f + 0.05f) parts.paintedUnderside = true;
      continue;
    }
    Color c = v.color;
    bool front = v.normal.z > 0.2f && middle.z > size.z * 0.5f - 0.4f;
    bool back = v.normal.z < -0.5f && middle.z < -size.z * 0.5f + 0.4f;
    if (c.b > c.r && test::brightness(c) < 0.3f && middle.y > 0) parts.glass = true;
    if (front && c.r > 0.95f && c.b < 0.85f) parts.headlights = true;
    if (back && c.r > 0.6f && c.g < 0.2f && c.b < 0.2f) parts.tailLights = true;
    if (c.b > 0.9f && c.g > 0.8f && c.r < 0.5f && v.normal.y < -0.9f && middle.y < -size.y * 0.5f + 0.05f)
      parts.glowUnder = true;
  }
  return parts;
}

TEST(CarShapes, HavePaintGlassAndLightsWhereTheyBelong) {
  const Vec3 size{1.9f, 1.1f, 4.3f};
  for (const char* name : {"car", "hovercar"}) {
    for (int style = 0; style < kStyles; ++style) {
      SCOPED_TRACE(std::string(name) + " style " + std::to_string(style));
      Parts parts = partsOf(*buildMesh({name, size, style}), size);
      EXPECT_GT(parts.paintedArea, 0.3f * parts.totalArea);
      EXPECT_TRUE(parts.glass);
      EXPECT_TRUE(parts.headlights);
      EXPECT_TRUE(parts.tailLights);
      EXPECT_FALSE(parts.paintedUnderside);
      // The name is made a string because comparing it with the literal directly would compare
      // addresses.
      EXPECT_EQ(parts.glowUnder, std::string(name) == "hovercar");
    }
  }
}

TEST(CarShapes, HoverPadsGlowWhereTheWheelsWouldBe) {
  const Vec3 size{1.9f, 0.9f, 4.2f};
  for (int style = 0; style < 4; ++style) {
    MeshData mesh = *buildMesh({"hovercar", size, style});
    // The radius 0.3 only moves the centre's height, which the pad check does not read; x and z
    // alone place the pads.
    for (const WheelSpot& w : wheelsOf({"Hoverfly", size, 0.3f})) {
      bool glow = false;
      for (const MeshVertex& v : mesh.vertices) {
        bool cyan = v.paint == 0 && v.color.b > 0.9f && v.color.r < 0.5f;
        Vec3 d = v.position - w.centre;
        if (cyan && std::abs(d.x) < 0.2f && std::abs(d.z) < 0.2f && v.position.y < -size.y * 0.5f + 0.05f) glow = true;
      }
      EXPECT_TRUE(glow) << "style " << style << " pad at " << w.centre.x << ", " << w.centre.z;
    }
  }
}

// The highest point of the body over slices along its length: the side view's top line.
std::vector<float> topLine(const MeshData& mesh, Vec3 size) {
  const int slices = 16;
  // Starts below any point of the body, whose floor is at -size.y / 2, so the first sample in a
  // slice replaces it.
  std::vector<float> top(slices, -size.y);
  for (std::size_t t = 0; t < triangleCount(mesh); ++t) {
    samples(mesh, t, [&](Vec3 p) {
      // Maps z from the back to the front onto slices 0 to 15. The very front gives (0.5 + 0.5) *
      // 16 = 16, which the clamp puts in the last slice.
      int i = std::clamp(static_cast<int>((p.z / size.z + 0.5f) * slices), 0, slices - 1);
      top[static_cast<std::size_t>(i)] = std::max(top[static_cast<std::size_t>(i)], p.y);
    });
  }
  return top;
}

TEST(CarShapes, BodyStylesHaveTheirOwnOutlines) {
  const Vec3 size{2.0f, 1.3f, 4.4f};
  std::vector<std::vector<float>> outlines;
  for (int body = 0; body < kCarBodyCount; ++body) outlines.push_back(topLine(*buildMesh({"car", size, body}), size));
  for (int a = 0; a < kCarBodyCount; ++a) {
    for (int b = a + 1; b < kCarBodyCount; ++b) {
      float most = 0;
      for (std::size_t i = 0; i < outlines[0].size(); ++i)
        most = std::max(most, std::abs(outlines[a][i] - outlines[b][i]));
      EXPECT_GT(most, 0.08f) << "bodies " << a << " and " << b << " look alike from the side";
    }
  }
}

// Flat floats compare element by element, which gives the set in the test below its order. Colours
// are left out, so two styles that differ in colour alone would count as one car.
std::vector<float> positionsOf(const MeshData& m) {
  std::vector<float> out;
  for (const MeshVertex& v : m.vertices) out.insert(out.end(), {v.position.x, v.position.y, v.position.z});
  return out;
}

// Styles 0 to 20 alone are 21 different cars: enough for a garage without trims repeating a body.
TEST(CarShapes, TheFirstStylesAreAllDifferentCars) {
  const Vec3 size{2.0f, 1.3f, 4.4f};
  std::set<std::vector<float>> first;
  for (int style = 0; style <= 20; ++style) first.insert(positionsOf(*buildMesh({"car", size, style})));
  EXPECT_EQ(first.size(), 21u);
}

} // namespace
} // namespace rb::engine
