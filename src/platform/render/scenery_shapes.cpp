#include "platform/render/scenery_shapes.h"

#include "platform/render/mesh_builder.h"

#include <array>
#include <cmath>

namespace rb::engine {

namespace {

using Axis = MeshBuilder::Axis;

const Surface kPaint{};
const Surface kBark{{0.33f, 0.22f, 0.13f, 1}, 0};
const Surface kRubber{{0.08f, 0.08f, 0.09f, 1}, 0};
const Surface kSteel{{0.45f, 0.46f, 0.48f, 1}, 0};
const Surface kDarkSteel{{0.2f, 0.2f, 0.22f, 1}, 0};
const Surface kGlass{{0.12f, 0.16f, 0.22f, 1}, 0};
const Surface kLamp{{1.0f, 0.93f, 0.7f, 1}, 0};
const Surface kWhite{{0.95f, 0.95f, 0.95f, 1}, 0};
const Surface kBlack{{0.05f, 0.05f, 0.05f, 1}, 0};
const Surface kRed{{0.9f, 0.1f, 0.08f, 1}, 0};
const Surface kSkin{{0.86f, 0.66f, 0.5f, 1}, 0};
// Half painted, half dark: ribs and roofs a shade deeper than the body.
const Surface kShade{{0.15f, 0.15f, 0.15f, 1}, 0.6f};

// Shirts of a crowd, taken in turn.
const std::array<Surface, 6> kShirts{{{{0.85f, 0.15f, 0.12f, 1}, 0},
                                      {{0.15f, 0.35f, 0.8f, 1}, 0},
                                      {{0.95f, 0.8f, 0.15f, 1}, 0},
                                      {{0.2f, 0.6f, 0.25f, 1}, 0},
                                      {{0.9f, 0.9f, 0.9f, 1}, 0},
                                      {{0.5f, 0.2f, 0.55f, 1}, 0}}};

// An upright round post from `y0` to `y1`.
void post(MeshBuilder& b, float radius, float y0, float y1, int segments, const Surface& s) {
  b.lathe({{y1, 0}, {y1, radius}, {y0, radius}, {y0, 0}}, Axis::Y, segments, 0, s);
}

} // namespace

MeshData buildTree() {
  MeshBuilder b;
  post(b, 0.06f, -0.5f, -0.15f, 6, kBark);
  b.lathe({{0.5f, 0}, {0.42f, 0.3f}, {0.2f, 0.5f}, {-0.05f, 0.46f}, {-0.25f, 0.25f}, {-0.3f, 0}}, Axis::Y, 8, 0.2f,
          kPaint);
  return b.take();
}

MeshData buildPine() {
  MeshBuilder b;
  post(b, 0.07f, -0.5f, -0.3f, 6, kBark);
  const float tiers[3][3] = {{-0.35f, 0.05f, 0.5f}, {-0.1f, 0.28f, 0.38f}, {0.12f, 0.5f, 0.26f}};
  for (const auto& t : tiers) b.lathe({{t[1], 0}, {t[0], t[2]}, {t[0], 0}}, Axis::Y, 8, 0, kPaint);
  return b.take();
}

MeshData buildRock() {
  MeshBuilder b;
  // Few facets and an odd count: a rock, not a vase.
  b.lathe({{0.5f, 0}, {0.42f, 0.28f}, {0.15f, 0.5f}, {-0.3f, 0.44f}, {-0.5f, 0.33f}, {-0.5f, 0}}, Axis::Y, 7, 0.4f,
          kPaint);
  return b.take();
}

MeshData buildTyreStack() {
  MeshBuilder b;
  for (int i = 0; i < 3; ++i) {
    float y0 = -0.5f + static_cast<float>(i) / 3, y1 = y0 + 1.0f / 3;
    const Surface& s = i == 1 ? kPaint : kRubber;
    b.lathe({{y1, 0.25f}, {y1, 0.46f}, {y1 - 0.05f, 0.5f}, {y0 + 0.05f, 0.5f}, {y0, 0.46f}, {y0, 0.25f}}, Axis::Y, 8, 0,
            s);
    // The hole, seen from above.
    b.lathe({{y0, 0.25f}, {y1, 0.25f}}, Axis::Y, 8, 0, kBlack);
  }
  return b.take();
}

MeshData buildContainer() {
  MeshBuilder b;
  b.box({-0.495f, -0.5f, -0.5f}, {0.495f, 0.5f, 0.48f}, kPaint);
  // Darker ribs painted along both long sides, and the doors with their bars at +z.
  const float lift = 0.004f;
  for (int k = 0; k < 10; ++k) {
    float z = -0.44f + 0.9f * static_cast<float>(k) / 10;
    for (float side : {-1.0f, 1.0f}) {
      float x = side * (0.495f + lift);
      b.quadFacing({x, -0.46f, z}, {x, 0.46f, z}, {x, 0.46f, z + 0.035f}, {x, -0.46f, z + 0.035f}, {side, 0, 0},
                   kShade);
    }
  }
  b.box({-0.44f, -0.46f, 0.48f}, {0.44f, 0.46f, 0.49f}, kShade);
  for (float x : {-0.25f, -0.08f, 0.08f, 0.25f}) b.box({x - 0.02f, -0.44f, 0.49f}, {x + 0.02f, 0.44f, 0.5f}, kSteel);
  return b.take();
}

MeshData buildBuilding() {
  MeshBuilder b;
  // The walls stand a window's depth inside the unit box, so that what is set on them stays in it.
  const float lift = 0.004f, wall = 0.5f - 2 * lift;
  b.box({-wall, -0.5f, -wall}, {wall, 0.46f, wall}, kPaint);
  b.box({-0.5f, 0.46f, -0.5f}, {0.5f, 0.5f, 0.5f}, kShade);
  // Three floors of windows on every side, and a door at the foot of -z.
  for (int floor = 0; floor < 3; ++floor) {
    float y0 = -0.28f + 0.26f * static_cast<float>(floor), y1 = y0 + 0.12f;
    for (int k = 0; k < 4; ++k) {
      float u0 = -0.4f + 0.22f * static_cast<float>(k), u1 = u0 + 0.14f;
      const float out = wall + lift;
      b.quadFacing({u0, y0, out}, {u1, y0, out}, {u1, y1, out}, {u0, y1, out}, {0, 0, 1}, kGlass);
      b.quadFacing({u0, y0, -out}, {u1, y0, -out}, {u1, y1, -out}, {u0, y1, -out}, {0, 0, -1}, kGlass);
      b.quadFacing({out, y0, u0}, {out, y0, u1}, {out, y1, u1}, {out, y1, u0}, {1, 0, 0}, kGlass);
      b.quadFacing({-out, y0, u0}, {-out, y0, u1}, {-out, y1, u1}, {-out, y1, u0}, {-1, 0, 0}, kGlass);
    }
  }
  b.box({-0.08f, -0.5f, -0.5f}, {0.08f, -0.33f, -wall}, kDarkSteel);
  return b.take();
}

MeshData buildLamp() {
  MeshBuilder b;
  post(b, 0.06f, -0.5f, 0.5f, 6, kSteel);
  b.bar({0, 0.43f, 0}, {0, 0.43f, 0.4f}, 0.05f, kSteel);
  b.box({-0.18f, 0.36f, 0.3f}, {0.18f, 0.44f, 0.5f}, kDarkSteel);
  b.box({-0.14f, 0.34f, 0.33f}, {0.14f, 0.36f, 0.47f}, kLamp);
  b.box({-0.5f, -0.5f, -0.5f}, {0.5f, -0.47f, 0.5f}, kDarkSteel); // the foot, which fills the unit box
  return b.take();
}

MeshData buildCrowd() {
  MeshBuilder b;
  // Tiers step up towards +z; the people on them face the course at -z.
  const int rows = 3, seats = 14;
  for (int r = 0; r < rows; ++r) {
    float z0 = -0.5f + static_cast<float>(r) / rows, z1 = z0 + 1.0f / rows;
    float top = -0.5f + 0.5f * static_cast<float>(r + 1) / rows;
    b.box({-0.5f, -0.5f, z0}, {0.5f, top, z1}, kPaint);
    for (int s = 0; s < seats; ++s) {
      float x = -0.5f + (static_cast<float>(s) + 0.5f) / seats + (r % 2 ? 0.012f : -0.012f);
      float zc = z0 + 0.4f / rows;
      const Surface& shirt = kShirts[static_cast<std::size_t>(s * 5 + r * 3) % kShirts.size()];
      b.box({x - 0.018f, top, zc - 0.06f}, {x + 0.018f, top + 0.22f, zc + 0.06f}, shirt);
      b.box({x - 0.012f, top + 0.22f, zc - 0.04f}, {x + 0.012f, top + 0.3f, zc + 0.04f}, kSkin);
    }
  }
  // Posts and a roof over the top tier: the whole unit box.
  for (float x : {-0.49f, 0.49f}) b.box({x - 0.01f, 0, 0.44f}, {x + 0.01f, 0.45f, 0.5f}, kSteel);
  b.box({-0.5f, 0.45f, 0.0f}, {0.5f, 0.5f, 0.5f}, kShade);
  return b.take();
}

MeshData buildGantry() {
  MeshBuilder b;
  for (float x : {-0.45f, 0.45f}) b.box({x - 0.05f, -0.5f, -0.5f}, {x + 0.05f, 0.5f, 0.5f}, kPaint);
  b.box({-0.4f, 0.15f, -0.25f}, {0.4f, 0.45f, 0.25f}, kDarkSteel);
  // A chequered band on both faces of the beam, two squares high.
  const int squares = 24;
  for (int k = 0; k < squares; ++k) {
    float x0 = -0.4f + 0.8f * static_cast<float>(k) / squares, x1 = x0 + 0.8f / squares;
    for (int row = 0; row < 2; ++row) {
      const Surface& s = (k + row) % 2 ? kBlack : kWhite;
      float y0 = 0.2f + 0.1f * static_cast<float>(row), y1 = y0 + 0.1f;
      b.quadFacing({x0, y0, -0.26f}, {x1, y0, -0.26f}, {x1, y1, -0.26f}, {x0, y1, -0.26f}, {0, 0, -1}, s);
      b.quadFacing({x0, y0, 0.26f}, {x1, y0, 0.26f}, {x1, y1, 0.26f}, {x0, y1, 0.26f}, {0, 0, 1}, s);
    }
  }
  // The start lights under the beam.
  for (int k = 0; k < 5; ++k) {
    float x = -0.2f + 0.1f * static_cast<float>(k);
    b.box({x - 0.03f, 0.05f, -0.12f}, {x + 0.03f, 0.15f, 0.12f}, kBlack);
    b.box({x - 0.02f, 0.07f, -0.13f}, {x + 0.02f, 0.13f, -0.12f}, kRed);
  }
  return b.take();
}

MeshData buildArch() {
  MeshBuilder b;
  for (float x : {-0.48f, 0.48f}) b.box({x - 0.02f, -0.5f, -0.5f}, {x + 0.02f, 0.5f, 0.5f}, kSteel);
  b.box({-0.48f, 0.3f, -0.4f}, {0.48f, 0.5f, 0.4f}, kPaint);
  b.box({-0.46f, 0.34f, -0.41f}, {0.46f, 0.46f, 0.41f}, kWhite);
  return b.take();
}

} // namespace rb::engine
