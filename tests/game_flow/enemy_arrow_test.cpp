#include "game_flow/enemy_arrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace rb::test {
namespace {

TEST(EdgeArrow, PointsFromTheCentreTowardsAPointOffScreen) {
  // A 1280 x 720 canvas with the arrow 70 units inside: it reaches 570 across and 290 up or down.
  const engine::Vec2 canvas{1280, 720};
  constexpr float kInset = 70, kNear = 0.3f;
  struct Case {
    const char* what;
    engine::ViewPoint point;
    bool shown;
    engine::Vec2 position;
    int direction;
  };
  const Case cases[] = {
      {"in the middle", {{0, 0}, 10}, false, {}, 0},
      {"on the corner, still on screen", {{1, 1}, 10}, false, {}, 0},
      {"off to the right", {{2, 0}, 10}, true, {570, 0}, 0},
      {"above", {{0, 3}, 10}, true, {0, 290}, 2},
      {"far to the left", {{-4, 0}, 10}, true, {-570, 0}, 4},
      {"just below", {{0, -1.5f}, 10}, true, {0, -290}, 6},
      // (1280, 720) from the centre: the top edge comes first, at 290 / 720 of the way.
      {"up and right", {{2, 2}, 10}, true, {1280 * 290.0f / 720, 290}, 1},
      {"down and left, mostly down", {{-1.2f, -3}, 10}, true, {-768 * 290.0f / 1080, -290}, 5},
      {"straight behind", {{0, 0}, -5}, true, {0, -290}, 6},
      {"behind, on the right", {{0.5f, 0}, -5}, true, {570, 0}, 0},
      {"behind, up and left", {{-0.3f, 0.3f}, -5}, true, {-384 * 290.0f / 216, 290}, 3},
      {"in front but nearer than the near clip plane", {{0.2f, 0}, 0.1f}, true, {570, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EdgeArrow a = placeEdgeArrow(c.point, kNear, canvas, kInset);
    EXPECT_EQ(a.shown, c.shown);
    if (!c.shown) continue;
    EXPECT_NEAR(a.position.x, c.position.x, 0.01f);
    EXPECT_NEAR(a.position.y, c.position.y, 0.01f);
    EXPECT_EQ(a.direction, c.direction);
  }
}

TEST(EdgeArrow, StaysInsideEveryScreenShape) {
  struct Case {
    engine::Vec2 canvas;
  };
  const Case cases[] = {{{1280, 720}}, {{2034, 906}}, {{906, 2034}}, {{1109, 665}}};
  for (const Case& c : cases) {
    const float halfW = c.canvas.x / 2, halfH = c.canvas.y / 2, reach = 2 * std::max(halfW, halfH);
    for (int k = 0; k < 8; ++k) {
      for (float offset : {-15.0f, 0.0f, 15.0f}) {
        // A point whose direction on the canvas is k eighths of a turn and the offset (deg).
        const float a = (static_cast<float>(k) * 45 + offset) * engine::kDegToRad;
        const engine::ViewPoint p{{reach * std::cos(a) / halfW, reach * std::sin(a) / halfH}, 10};
        const EdgeArrow arrow = placeEdgeArrow(p, 0.3f, c.canvas, 60);
        SCOPED_TRACE(std::to_string(c.canvas.x) + "x" + std::to_string(c.canvas.y) + " at " + std::to_string(k) +
                     " eighths " + std::to_string(offset) + " deg");
        ASSERT_TRUE(arrow.shown);
        EXPECT_LE(std::abs(arrow.position.x), halfW - 60 + 0.01f);
        EXPECT_LE(std::abs(arrow.position.y), halfH - 60 + 0.01f);
        // On the edge: one of the two reaches its limit.
        const bool onEdge = std::abs(std::abs(arrow.position.x) - (halfW - 60)) < 0.01f ||
                            std::abs(std::abs(arrow.position.y) - (halfH - 60)) < 0.01f;
        EXPECT_TRUE(onEdge);
        EXPECT_EQ(arrow.direction, k) << "the nearest eighth of a turn";
        // The arrow lies on the line from the centre towards the point.
        EXPECT_NEAR(std::atan2(arrow.position.y, arrow.position.x), std::atan2(std::sin(a), std::cos(a)), 1e-3f);
      }
    }
  }
}

// A 1280 x 720 canvas (from -640..640, -360..360) and a 100 x 100 marker.
TEST(EdgeArrow, StepsAsideFromTheHudsControls) {
  const engine::Vec2 canvas{1280, 720}, marker{100, 100};
  const engine::Rect bottomLeftPad{-640, -360, 300, 260}; // up to y -100, x -340
  const engine::Rect leftColumn{-640, 150, 200, 210};     // from y 150 up
  const engine::Rect bottomRow{-640, -360, 1280, 150};    // the whole bottom band, up to y -210
  const engine::Rect everything{-640, -360, 1280, 720};
  struct Case {
    const char* what;
    engine::Vec2 at;
    std::vector<engine::Rect> boxes;
    engine::Vec2 expected;
  };
  const Case cases[] = {
      {"clear where it is", {570, 0}, {bottomLeftPad}, {570, 0}},
      {"on the left side over a pad: up, just above it", {-570, -200}, {bottomLeftPad}, {-570, -48}},
      {"on the left side between two boxes: to the nearer gap", {-570, 120}, {bottomLeftPad, leftColumn}, {-570, 100}},
      {"on the bottom over a pad: sideways, just past it", {-400, -290}, {bottomLeftPad}, {-288, -290}},
      {"on the bottom with the whole row taken: up, across the edge", {0, -290}, {bottomRow}, {0, -158}},
      {"nowhere clear: where it was", {0, -290}, {everything}, {0, -290}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::Vec2 p = clearOfBoxes(c.at, marker, c.boxes, canvas);
    EXPECT_NEAR(p.x, c.expected.x, 0.01f);
    EXPECT_NEAR(p.y, c.expected.y, 0.01f);
    EXPECT_LE(std::abs(p.x), 590.01f);
    EXPECT_LE(std::abs(p.y), 310.01f);
  }
}

} // namespace
} // namespace rb::test
