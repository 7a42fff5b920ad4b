/*
 * Checks where boxes end up: from anchors, pivot and size, from a grid cell, and from a canvas
 * scaled to the screen. Most tests build a small tree under a canvas and compare rectInCanvas()
 * with numbers worked out by hand. Canvas coordinates start at the lower left with y upwards, and
 * the scaling tests at the end carry them over to screen pixels and pointer presses.
 */
#include "ui_fixture.h"

#include <cmath>
#include <functional>
#include <vector>

namespace rb::test {
namespace {

// The setup gets a new box with default values, so a case sets just what it is about. The expected
// rectangle is in canvas units, not relative to the parent.
struct LayoutCase {
  const char* name;
  std::function<void(RectTransform&)> setup;
  Rect expected;
};

// Inside a parent box at (100, 50), 400 x 200, so that the parent's offset and size both count.
TEST_F(UiTest, BoxesAreLaidOutFromAnchorsPivotAndSize) {
  // Size is the parent's size times the anchor span, plus sizeDelta. The pivot point sits at the
  // anchor point plus anchoredPosition. The defaults centre a box of 100: x = 100 + 200 - 50 = 250
  // and y = 50 + 100 - 50 = 100.
  const LayoutCase cases[] = {
      {"defaults: 100 x 100 centred", [](RectTransform&) {}, {250, 100, 100, 100}},
      {"lower-left anchor and pivot",
       [](RectTransform& r) {
         r.anchorMin = r.anchorMax = r.pivot = {0, 0};
         r.anchoredPosition = {10, 20};
         r.sizeDelta = {30, 40};
       },
       {110, 70, 30, 40}},
      {"upper-right anchor, pivot at the box's lower left",
       [](RectTransform& r) {
         r.anchorMin = r.anchorMax = {1, 1};
         r.pivot = {0, 0};
         r.sizeDelta = {30, 40};
       },
       {500, 250, 30, 40}},
      {"stretched, shrunk by sizeDelta",
       [](RectTransform& r) {
         // With anchors spread over the whole parent, sizeDelta is a difference: 400 - 20 = 380
         // wide and 200 - 20 = 180 high, with the loss shared evenly by the centred pivot.
         r.anchorMin = {0, 0};
         r.anchorMax = {1, 1};
         r.sizeDelta = {-20, -20};
       },
       {110, 60, 380, 180}},
      {"stretched across, pivot at the bottom",
       [](RectTransform& r) {
         r.anchorMin = {0, 0.5f};
         r.anchorMax = {1, 0.5f};
         r.pivot = {0.5f, 0};
         r.anchoredPosition = {0, 10};
         r.sizeDelta = {0, 50};
       },
       {100, 160, 400, 50}},
      {"left half, pivot weights the anchor point",
       [](RectTransform& r) {
         // The width is 400 * 0.5 + 10 = 210. Pivot x = 1 picks the right end of the anchor span,
         // 100 + 200 = 300; adding 5 puts the right edge at 305 and the left at 305 - 210 = 95.
         r.anchorMin = {0, 0};
         r.anchorMax = {0.5f, 1};
         r.pivot = {1, 0};
         r.anchoredPosition = {5, 0};
         r.sizeDelta = {10, 0};
       },
       {95, 50, 210, 200}},
      {"place at the upper-left corner",
       [](RectTransform& r) {
         // The given corner serves as both anchor and pivot, so the offset runs from the parent's
         // corner to the same corner of the box: the top is at 250 - 10 = 240, the bottom 30 lower
         // at 210.
         r.place({0, 1}, {20, -10}, {60, 30});
       },
       {120, 210, 60, 30}},
      {"place at the centre",
       [](RectTransform& r) {
         r.place({0.5f, 0.5f}, {0, 0}, {60, 30});
       },
       {270, 135, 60, 30}},
      {"stretchFull", [](RectTransform& r) { r.stretchFull(); }, {100, 50, 400, 200}},
      {"stretch with edge offsets",
       [](RectTransform& r) {
         // The odd pivot must make no difference, because stretch places edges. The anchors span x
         // 100 to 500 and y 50 to 150; the offsets move these to 110 to 470 and 55 to 135.
         r.pivot = {0.2f, 0.9f};
         r.stretch({0, 0}, {1, 0.5f}, {10, 5}, {-30, -15});
       },
       {110, 55, 360, 80}},
  };
  SceneObject& root = canvas("Canvas");
  SceneObject& parent = box(root, "Parent", {100, 50, 400, 200});
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = t.world.createObject(c.name, &parent);
    RectTransform& r = o.addComponent<RectTransform>();
    c.setup(r);
    expectRectNear(r.rectInCanvas(), c.expected);
  }
}

TEST_F(UiTest, EdgeOffsetsReadBackWhatStretchSet) {
  SceneObject& o = box(canvas("Canvas"), "Box", {0, 0, 10, 10});
  RectTransform& r = *o.getComponent<RectTransform>();
  // An uneven pivot and partial anchors, so that an offset weighted by the wrong one would not
  // read back as it was set.
  r.pivot = {0.25f, 0.75f};
  r.stretch({0.1f, 0.2f}, {0.9f, 0.8f}, {7, 3}, {-11, -13});
  EXPECT_NEAR(r.offsetMin().x, 7, 1e-4);
  EXPECT_NEAR(r.offsetMin().y, 3, 1e-4);
  EXPECT_NEAR(r.offsetMax().x, -11, 1e-4);
  EXPECT_NEAR(r.offsetMax().y, -13, 1e-4);
}

TEST_F(UiTest, LayoutUsesTheNearestAncestorBoxAndTheCanvasAtTheTop) {
  SceneObject& root = canvas("Canvas");
  RectTransform& canvasRect = *root.getComponent<RectTransform>();
  canvasRect.sizeDelta = {5, 5}; // a root canvas's own box always is the canvas
  expectRectNear(canvasRect.rectInCanvas(), {0, 0, 1280, 720});

  SceneObject& panel = box(root, "Panel", {200, 100, 400, 300});
  // Has no box of its own, so the layout must look past it: the inner box fills the panel, not the
  // canvas.
  SceneObject& plain = t.world.createObject("NoBox", &panel);
  SceneObject& inner = t.world.createObject("Inner", &plain);
  engine::ensureRectTransform(inner).stretchFull();
  expectRectNear(inner.getComponent<RectTransform>()->rectInCanvas(), {200, 100, 400, 300});

  // A top object without a box of its own still gets the canvas around its children.
  SceneObject& bare = t.world.createObject("BareCanvas");
  bare.addComponent<Canvas>();
  SceneObject& child = t.world.createObject("Child", &bare);
  engine::ensureRectTransform(child).stretchFull();
  expectRectNear(child.getComponent<RectTransform>()->rectInCanvas(), {0, 0, 1280, 720});

  // A canvas nested in another is laid out as an ordinary box.
  SceneObject& nested = box(panel, "Nested", {10, 10, 50, 50});
  nested.addComponent<Canvas>();
  EXPECT_FALSE(nested.getComponent<Canvas>()->isRootCanvas());
  expectRectNear(nested.getComponent<RectTransform>()->rectInCanvas(), {210, 110, 50, 50});
  EXPECT_EQ(engine::rootCanvasOf(nested), root.getComponent<Canvas>());
}

struct GridCase {
  const char* name;
  Rect parent;
  engine::GridCell cell;
  Rect expected;
};

// Cells of 60 x 40 with gaps of 10; a parent 400 wide has room for five across, 200 for three.
TEST_F(UiTest, GridCellsWrapIntoRowsWhenTheParentIsNarrow) {
  // In the first case five cells and four gaps take 340 of 400, so the row starts at 100 + 30 =
  // 130 and cell 2 is at 130 + 2 * 70 = 270. In the second, three fit in 200 and two are left for
  // the lower row, 130 wide and starting at 135, which puts cell 4 at 205. The last pair of
  // numbers is the alignment, 0 for left or bottom and 1 for right or top; left out, it centres.
  const GridCase cases[] = {
      {"one centred row", {100, 50, 400, 200}, {2, 5, 5, {60, 40}, {10, 10}}, {270, 130, 60, 40}},
      {"wrapped, the short last row centred", {100, 50, 200, 200}, {4, 5, 5, {60, 40}, {10, 10}}, {205, 105, 60, 40}},
      {"at most maxColumns across", {100, 50, 400, 200}, {1, 3, 2, {60, 40}, {10, 10}, {0, 0}}, {170, 100, 60, 40}},
      {"the short last row kept to the left",
       {100, 50, 400, 200},
       {2, 3, 2, {60, 40}, {10, 10}, {0, 0}},
       {100, 50, 60, 40}},
      {"held to the top right", {100, 50, 400, 200}, {0, 2, 2, {60, 40}, {10, 10}, {1, 1}}, {370, 210, 60, 40}},
      {"narrower than a cell: one column, overhanging evenly",
       {100, 50, 30, 200},
       {1, 2, 4, {60, 40}, {10, 10}},
       {85, 105, 60, 40}},
  };
  SceneObject& root = canvas("Canvas");
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& parent = box(root, c.name, c.parent);
    // The parent has this one child whatever the count says: position follows from the index and
    // count in the cell, not from siblings.
    SceneObject& o = t.world.createObject("Cell", &parent);
    RectTransform& r = o.addComponent<RectTransform>();
    r.place({0, 0}, {999, 999}, {1, 1}); // the cell overrides the box's own placement
    r.cell = c.cell;
    expectRectNear(r.rectInCanvas(), c.expected);
  }
}

// Whatever the width, the cells stay apart, keep their order and, when a column fits, stay inside.
TEST_F(UiTest, GridCellsNeverOverlapAtAnyWidth) {
  const engine::GridCell base{0, 10, 5, {180, 150}, {20, 16}};
  // The narrowest width fits exactly one column. Anything less would overhang the parent and break
  // the check on the sides below.
  for (float width : {1400.0f, 1100.0f, 960.0f, 640.0f, 400.0f, 180.0f}) {
    SCOPED_TRACE(width);
    const Rect parent{0, 0, width, 2000};
    std::vector<Rect> rects;
    for (int i = 0; i < base.count; ++i) {
      engine::GridCell c = base;
      c.index = i;
      rects.push_back(c.rectIn(parent));
    }
    // The grid needs room for the whole count, though the last row may be short: at 640, 3 columns
    // by 4 rows hold 12 for 10 cells.
    EXPECT_GE(base.columnsIn(width) * base.rowsIn(width), base.count);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const Rect& a = rects[i];
      EXPECT_GE(a.x, parent.x - 1e-3f);
      EXPECT_LE(a.x + a.width, parent.x + parent.width + 1e-3f);
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const Rect& b = rects[j];
        // Two cells are apart when one ends before the other begins on at least one axis; the
        // small margin allows for rounding where they touch.
        const bool apart = a.x + a.width <= b.x + 1e-3f || b.x + b.width <= a.x + 1e-3f ||
                           a.y + a.height <= b.y + 1e-3f || b.y + b.height <= a.y + 1e-3f;
        EXPECT_TRUE(apart) << "cells " << i << " and " << j;
        // Reading order: a later cell is on the same row further right, or lower down.
        EXPECT_TRUE(b.y < a.y - 1e-3f || (std::abs(b.y - a.y) < 1e-3f && b.x > a.x)) << i << " before " << j;
      }
    }
  }
  // n columns need 180n + 20(n - 1), so five need 980 and four need 780. The limit of five holds
  // at 1100, and a width too small for one cell still gives one column.
  EXPECT_EQ(base.columnsIn(1100), 5);
  EXPECT_EQ(base.columnsIn(980), 5); // five exactly fill it
  EXPECT_EQ(base.columnsIn(960), 4);
  EXPECT_EQ(base.columnsIn(640), 3);
  EXPECT_EQ(base.rowsIn(640), 4);
  EXPECT_EQ(base.columnsIn(100), 1);
}

struct ScreenCase {
  Vec2 screen;
  float scale;
  Vec2 canvasSize;
};

TEST_F(UiTest, CanvasScalesToTheScreenMatchingWidthAndHeightEvenly) {
  // The scale is the geometric mean of the width and height ratios to 1280 x 720. For the square
  // screen that is the root of (1000 / 1280) * (1000 / 720), about 1.0417, which leaves a canvas
  // of 960 x 960.
  const ScreenCase cases[] = {
      {{1280, 720}, 1.0f, {1280, 720}},
      {{1920, 1080}, 1.5f, {1280, 720}},
      {{1000, 1000}, 1000.0f / 960.0f, {960, 960}},
  };
  SceneObject& root = canvas("Canvas");
  const Canvas& c = *root.getComponent<Canvas>();
  SceneObject& full = t.world.createObject("Full", &root);
  engine::ensureRectTransform(full).stretchFull();
  SceneObject& corner = t.world.createObject("Corner", &root);
  engine::ensureRectTransform(corner).place({1, 1}, {0, 0}, {100, 50});
  for (const ScreenCase& s : cases) {
    SCOPED_TRACE(testing::Message() << s.screen.x << " x " << s.screen.y);
    // Changed after the tree was built and with no frame run in between, so scale and rectangles
    // have to follow the current screen size when asked.
    ui.screenSize = s.screen;
    EXPECT_NEAR(c.scaleFactor(), s.scale, 1e-4);
    EXPECT_NEAR(ui.scaleFactor(), s.scale, 1e-4);
    expectRectNear(c.rect(), {0, 0, s.canvasSize.x, s.canvasSize.y});
    expectRectNear(ui.screenRectOf(*full.getComponent<RectTransform>()), {0, 0, s.screen.x, s.screen.y}, 1e-2f);
    // The box hangs from the upper-right corner, so its size in pixels is taken off the screen's:
    // at 1.5 it is 150 x 75 at (1770, 1005).
    expectRectNear(ui.screenRectOf(*corner.getComponent<RectTransform>()),
                   {s.screen.x - 100 * s.scale, s.screen.y - 50 * s.scale, 100 * s.scale, 50 * s.scale}, 1e-2f);
  }
}

TEST_F(UiTest, PressesAreMatchedInCanvasUnitsOnAScaledScreen) {
  ui.screenSize = {1920, 1080};
  SceneObject& root = canvas("Canvas");
  button(root, "Play", {100, 100, 200, 80});
  // At a scale of 1.5 this press is at about (107, 93) on the canvas, just below the button's
  // lower edge at 100. The second press is at (150, 120) and hits.
  tap({160, 140}); // inside in canvas units only if the scale were ignored
  EXPECT_TRUE(clicks.empty());
  tap({1.5f * 150, 1.5f * 120});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

} // namespace
} // namespace rb::test
