// What the renderer works out before it draws: which camera, which shapes, and
// the UI's quads in their order. No GPU needed.
#include "platform/backends/gl/scene_view.h"
#include "platform/backends/gl/sprite_art.h"
#include "platform/backends/gl/ui_draw_list.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"
#include "text_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace rb::test {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using gl::SpriteAtlas;

TEST(SpriteAtlas, DrawsEachShapeInsideItsCell) {
  SpriteAtlas atlas;
  // Star, wheel and lock are covered at their centre-ish and empty at the cell's corner.
  EXPECT_GT(atlas.coverage("star", 0.5f, 0.5f), 0.9f);
  EXPECT_EQ(atlas.coverage("star", 0.02f, 0.02f), 0.0f);
  EXPECT_GT(atlas.coverage("wheel", 0.5f, 0.5f), 0.9f);  // the hub
  EXPECT_GT(atlas.coverage("wheel", 0.5f, 0.08f), 0.9f); // the rim
  EXPECT_EQ(atlas.coverage("wheel", 0.02f, 0.02f), 0.0f);
  // The arrows point their own ways.
  EXPECT_GT(atlas.coverage("arrow_right", 0.9f, 0.5f), 0.5f);
  EXPECT_EQ(atlas.coverage("arrow_right", 0.9f, 0.1f), 0.0f);
  EXPECT_GT(atlas.coverage("arrow_left", 0.1f, 0.5f), 0.5f);
  EXPECT_FALSE(atlas.uv("no such sprite").has_value());
  ASSERT_TRUE(atlas.uv("star").has_value());
  EXPECT_NE(atlas.uv("star")->x + atlas.uv("star")->y, atlas.uv("lock")->x + atlas.uv("lock")->y);
}

SceneObject& shape(engine::World& w, const char* name, Vec3 at, Color c = {1, 0, 0, 1}) {
  SceneObject& o = w.createObject(name);
  o.transform().setLocalPosition(at);
  auto& r = o.addComponent<engine::Renderer>();
  r.mesh = "box";
  r.material = std::make_shared<const engine::Material>(engine::Material{name, c});
  return o;
}

TEST(SceneView, TheDeepestActiveCameraDrawsAndShapesBehindItAreLeftOut) {
  TestWorld t;
  SceneObject& low = t.world.createObject("Low");
  low.addComponent<engine::Camera>();
  SceneObject& high = t.world.createObject("High");
  high.transform().setLocalPosition({0, 0, -10});
  high.addComponent<engine::Camera>().depth = 2;
  shape(t.world, "Ahead", {0, 0, 10});
  shape(t.world, "Behind", {0, 0, -30});
  shape(t.world, "Hidden", {0, 0, 5}).getComponent<engine::Renderer>()->visible = false;

  gl::SceneView view = gl::collectScene(t.world, 16.0f / 9);
  ASSERT_TRUE(view.hasCamera);
  EXPECT_FLOAT_EQ(view.eye.z, -10);
  ASSERT_EQ(view.items.size(), 1u);
  EXPECT_EQ(view.items[0].mesh.name, "box");
  EXPECT_FLOAT_EQ(view.items[0].model.at(2, 3), 10);
  EXPECT_EQ(view.culled, 1);
  // What lies behind may still throw a shadow into view.
  EXPECT_EQ(view.shadowCasters.size(), 2u);

  high.setActive(false);
  view = gl::collectScene(t.world, 16.0f / 9);
  EXPECT_FLOAT_EQ(view.eye.z, 0);
  low.setActive(false);
  EXPECT_FALSE(gl::collectScene(t.world, 1).hasCamera);
}

TEST(SceneView, TakesTheLightAndFogOfTheActiveEnvironmentAndCarriesParentScale) {
  TestWorld t;
  t.world.createObject("Cam").addComponent<engine::Camera>();
  SceneObject& dim = t.world.createObject("Dim");
  dim.addComponent<engine::Environment>().fogDistance = 50;
  dim.setActive(false);
  SceneObject& level = t.world.createObject("Level");
  auto& air = level.addComponent<engine::Environment>();
  air.fogDistance = 123;
  air.sunDirection = {0, 2, 0};
  level.transform().setLocalScale({2, 2, 2});
  SceneObject& child = shape(t.world, "Child", {0, 0, 0});
  child.setParent(&level, false);
  child.transform().setLocalPosition({0, 0, 5});

  gl::SceneView view = gl::collectScene(t.world, 1);
  EXPECT_FLOAT_EQ(view.lighting.fogDistance, 123);
  EXPECT_NEAR(view.lighting.toSun.y, 1, 1e-6);
  ASSERT_EQ(view.items.size(), 1u);
  EXPECT_FLOAT_EQ(view.items[0].model.at(0, 0), 2);  // the parent's scale
  EXPECT_FLOAT_EQ(view.items[0].model.at(2, 3), 10); // and its scaled offset
}

struct Vec2Expect {
  float x, y;
};

struct UiScene {
  TestWorld t;
  engine::UiSystem& ui = t.world.addSystem(std::make_unique<engine::UiSystem>());
  SpriteAtlas sprites;
  UiScene() { ui.attach(t.world); }

  SceneObject& canvas(const char* name, int order) {
    SceneObject& o = t.world.createObject(name);
    o.addComponent<engine::Canvas>().sortOrder = order;
    engine::ensureRectTransform(o);
    return o;
  }
  engine::Image& image(SceneObject& parent, const char* name, engine::Rect r, Color c) {
    SceneObject& o = t.world.createObject(name, &parent);
    engine::ensureRectTransform(o).place({0, 0}, {r.x, r.y}, {r.width, r.height});
    auto& i = o.addComponent<engine::Image>();
    i.color = c;
    return i;
  }
};

TEST(UiDrawList, CanvasesDrawBySortOrderThenSceneOrderParentsFirst) {
  UiScene s;
  SceneObject& top = s.canvas("Top", 5);
  SceneObject& bottom = s.canvas("Bottom", 0);
  s.image(top, "TopImage", {0, 0, 10, 10}, {1, 0, 0, 1});
  auto& parent = s.image(bottom, "Parent", {0, 0, 100, 100}, {0, 1, 0, 1});
  s.image(parent.object(), "Child", {10, 10, 20, 20}, {0, 0, 1, 1});
  s.image(bottom, "Gone", {0, 0, 5, 5}, {1, 1, 1, 1}).object().setActive(false);

  auto quads = gl::collectUi(s.t.world, s.ui, s.sprites, nullptr);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].color.g, 1); // Parent
  EXPECT_EQ(quads[1].color.b, 1); // Child, over it
  EXPECT_EQ(quads[2].color.r, 1); // the higher canvas last
  EXPECT_FLOAT_EQ(quads[1].rect.x, 10);
}

TEST(UiDrawList, FilledImagesShowTheirShareAndButtonsShowTheirState) {
  UiScene s;
  SceneObject& c = s.canvas("Canvas", 0);
  auto& bar = s.image(c, "Bar", {0, 0, 200, 20}, {0, 1, 0, 1});
  bar.type = engine::ImageType::Filled;
  bar.setFillAmount(0.25f);
  auto& empty = s.image(c, "Empty", {0, 30, 200, 20}, {0, 1, 0, 1});
  empty.type = engine::ImageType::Filled;
  empty.setFillAmount(0);
  auto& off = s.image(c, "Off", {300, 0, 100, 50}, {1, 1, 1, 1});
  off.object().addComponent<engine::Button>().interactable = false;
  auto& held = s.image(c, "Held", {500, 0, 100, 50}, {1, 1, 1, 1});
  held.object().addComponent<engine::Button>();
  s.t.world.input().queuePointer({engine::PointerEvent::Kind::Press, {550, 25}});
  s.t.frames(1);

  auto quads = gl::collectUi(s.t.world, s.ui, s.sprites, nullptr);
  ASSERT_EQ(quads.size(), 3u); // the empty bar draws nothing
  EXPECT_FLOAT_EQ(quads[0].rect.width, 50);
  EXPECT_FLOAT_EQ(quads[1].color.a, 0.5f);
  EXPECT_LT(quads[2].color.r, 1);
  EXPECT_FLOAT_EQ(quads[2].color.a, 1);
}

TEST(UiDrawList, SpritesUseTheirCellAndTurnWithTheirObject) {
  UiScene s;
  SceneObject& c = s.canvas("Canvas", 0);
  auto& wheel = s.image(c, "Wheel", {0, 0, 100, 100}, {1, 1, 1, 1});
  wheel.sprite = "wheel";
  wheel.object().transform().setLocalEulerAngles({0, 0, 30});
  auto quads = gl::collectUi(s.t.world, s.ui, s.sprites, nullptr);
  ASSERT_EQ(quads.size(), 1u);
  auto uv = s.sprites.uv("wheel");
  EXPECT_FLOAT_EQ(quads[0].u0, uv->x);
  EXPECT_FLOAT_EQ(quads[0].u1, uv->x + uv->width);
  // Turned about its pivot, the bottom-left corner: the bottom-right corner goes up by half the side.
  auto corner = quads[0].corners()[2];
  EXPECT_NEAR(corner.x, 100 * std::cos(30 * engine::kDegToRad), 1e-3);
  EXPECT_NEAR(corner.y, 50, 1e-3);
}

TEST(UiDrawList, SlicedImagesKeepTheirCornersWhateverTheBoxShape) {
  UiScene s;
  SceneObject& c = s.canvas("Canvas", 0);
  auto& bar = s.image(c, "Bar", {0, 0, 400, 60}, {1, 1, 1, 1});
  bar.sprite = "plate";
  bar.type = engine::ImageType::Sliced;
  auto& thin = s.image(c, "Thin", {0, 100, 300, 10}, {1, 1, 1, 1});
  thin.sprite = "plate";
  thin.type = engine::ImageType::Sliced;
  auto quads = gl::collectUi(s.t.world, s.ui, s.sprites, nullptr);
  // A thin bar's corners meet across its height: its middle row has no height and draws nothing.
  ASSERT_EQ(quads.size(), 9u + 6u);
  const float corner = engine::kSlicedCorner * s.ui.scaleFactor();
  const auto uv = *s.sprites.uv("plate");
  // Bottom left, middle and top right of the long bar: corners keep their size and take the
  // sprite's own corners; the middle stretches the sprite's centre.
  EXPECT_FLOAT_EQ(quads[0].rect.width, corner);
  EXPECT_FLOAT_EQ(quads[0].rect.height, corner);
  EXPECT_FLOAT_EQ(quads[0].u0, uv.x);
  EXPECT_FLOAT_EQ(quads[0].v1, uv.y + uv.height);
  EXPECT_FLOAT_EQ(quads[4].rect.width, 400 - 2 * corner);
  EXPECT_FLOAT_EQ(quads[4].u0, quads[4].u1);
  EXPECT_FLOAT_EQ(quads[8].rect.x + quads[8].rect.width, 400);
  EXPECT_FLOAT_EQ(quads[8].rect.y + quads[8].rect.height, 60);
  EXPECT_FLOAT_EQ(quads[8].u1, uv.x + uv.width);
  EXPECT_FLOAT_EQ(quads[8].v0, uv.y);
  for (std::size_t i = 9; i < quads.size(); ++i) EXPECT_FLOAT_EQ(quads[i].rect.height, 5);
}

struct GlyphCase {
  const char* name;
  float parentTurn; // (deg)
  float parentScale;
  float textTurn;
  // Where the first glyph's top edge goes on the screen, as a multiple of its laid-out width.
  Vec2Expect topEdge;
};

// A label in a box under a parent box; whatever turns or scales them, its glyphs are the ones laid
// out at rest, each taken by the label's transform: same rectangles and texture, turned and scaled.
TEST(UiDrawList, TextGlyphsTurnAndScaleWithTheirBox) {
  const GlyphCase cases[] = {
      {"at rest", 0, 1, 0, {1, 0}},
      {"parent doubled", 0, 2, 0, {2, 0}},
      {"parent turned a quarter", 90, 1, 0, {0, 1}},
      {"text turned half round inside a halved parent", 0, 0.5f, 180, {-0.5f, 0}},
      {"both turned 45: a quarter in all", 45, 1, 45, {0, 1}},
  };
  const auto& font = engine::test::gameFont();
  ASSERT_TRUE(font.atlas.has_value()) << font.error;
  UiScene s;
  SceneObject& c = s.canvas("Canvas", 0);
  SceneObject& parent = s.image(c, "Parent", {100, 100, 600, 300}, {0, 0, 0, 1}).object();
  SceneObject& label = s.t.world.createObject("Label", &parent);
  engine::ensureRectTransform(label).stretchFull();
  auto& text = label.addComponent<engine::Text>("Brawl");
  text.fontSize = 40;
  auto glyphs = [&] {
    std::vector<gl::UiQuad> out;
    for (const auto& q : gl::collectUi(s.t.world, s.ui, s.sprites, &*font.atlas))
      if (q.texture == gl::UiTexture::Font) out.push_back(q);
    return out;
  };
  const auto rest = glyphs();
  ASSERT_EQ(rest.size(), 5u);
  for (const GlyphCase& k : cases) {
    parent.transform().setLocalEulerAngles({0, 0, k.parentTurn});
    parent.transform().setLocalScale({k.parentScale, k.parentScale, 1});
    label.transform().setLocalEulerAngles({0, 0, k.textTurn});
    const auto now = glyphs();
    ASSERT_EQ(now.size(), rest.size()) << k.name;
    for (std::size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].rect, rest[i].rect) << k.name; // not laid out again
      EXPECT_EQ(now[i].u0, rest[i].u0) << k.name;
      const auto corners = now[i].corners();
      const float w = rest[i].rect.width;
      EXPECT_NEAR(corners[1].x - corners[0].x, k.topEdge.x * w, 1e-2f) << k.name << " glyph " << i;
      EXPECT_NEAR(corners[1].y - corners[0].y, k.topEdge.y * w, 1e-2f) << k.name << " glyph " << i;
    }
  }
}

struct OutlineCase {
  const char* name;
  float width;         // (canvas units)
  float groupAlpha;    // of a canvas group over the label
  engine::Vec2 screen; // (px)
  std::size_t copies;  // rim copies of each glyph under it
};

// An outlined label: every glyph once in the text colour, on top, over four rim copies in the
// outline colour, each shifted diagonally by the width in pixels; a faded label fades its rim too.
TEST(UiDrawList, OutlinedTextDrawsARimUnderEachGlyph) {
  const OutlineCase cases[] = {
      {"no outline", 0, 1, {1280, 720}, 0},
      {"two units at the reference size", 2, 1, {1280, 720}, 4},
      {"two units on a tall phone", 2, 1, {1080, 2400}, 4},
      {"half faded", 3, 0.5f, {1280, 720}, 4},
  };
  const auto& font = engine::test::gameFont();
  ASSERT_TRUE(font.atlas.has_value()) << font.error;
  for (const OutlineCase& k : cases) {
    UiScene s;
    s.ui.screenSize = k.screen;
    SceneObject& c = s.canvas("Canvas", 0);
    c.addComponent<engine::CanvasGroup>().alpha = k.groupAlpha;
    SceneObject& label = s.t.world.createObject("Label", &c);
    engine::ensureRectTransform(label).place({0, 0}, {100, 100}, {400, 80});
    auto& text = label.addComponent<engine::Text>("Go");
    text.fontSize = 40;
    text.color = {1, 1, 1, 1};
    text.outlineWidth = k.width;
    text.outlineColor = {0, 0, 0, 0.8f};
    const auto quads = gl::collectUi(s.t.world, s.ui, s.sprites, &*font.atlas);
    ASSERT_EQ(quads.size(), 2 * (k.copies + 1)) << k.name;
    const std::size_t rims = 2 * k.copies;
    for (std::size_t i = 0; i < rims; ++i) {
      EXPECT_EQ(quads[i].color.r, 0) << k.name;
      EXPECT_FLOAT_EQ(quads[i].color.a, 0.8f * k.groupAlpha) << k.name;
      // Each rim copy sits off its glyph by the width across and up, in pixels.
      const auto& glyph = quads[rims + i % 2].rect;
      const float dx = quads[i].rect.x - glyph.x, dy = quads[i].rect.y - glyph.y;
      EXPECT_NEAR(std::abs(dx), k.width * s.ui.scaleFactor(), 1e-3f) << k.name << " copy " << i;
      EXPECT_NEAR(std::abs(dy), k.width * s.ui.scaleFactor(), 1e-3f) << k.name << " copy " << i;
      EXPECT_EQ(quads[i].rect.width, glyph.width) << k.name;
    }
    // All four diagonals round the first glyph.
    std::set<std::pair<bool, bool>> sides;
    for (std::size_t i = 0; i < rims; i += 2)
      sides.insert({quads[i].rect.x > quads[rims].rect.x, quads[i].rect.y > quads[rims].rect.y});
    EXPECT_EQ(sides.size(), k.copies) << k.name;
    for (std::size_t i = rims; i < quads.size(); ++i) {
      EXPECT_EQ(quads[i].color.r, 1) << k.name;
      EXPECT_FLOAT_EQ(quads[i].color.a, k.groupAlpha) << k.name;
    }
  }
}

TEST(UiDrawList, IdentityTransformsDrawExactlyTheLaidOutRects) {
  UiScene s;
  s.ui.screenSize = {1080, 2400};
  SceneObject& c = s.canvas("Canvas", 0);
  auto& outer = s.image(c, "Outer", {12.7f, 33.1f, 401.3f, 207.9f}, {1, 0, 0, 1});
  s.image(outer.object(), "Inner", {5.3f, 7.9f, 88.1f, 41.7f}, {0, 1, 0, 1});
  const auto quads = gl::collectUi(s.t.world, s.ui, s.sprites, nullptr);
  ASSERT_EQ(quads.size(), 2u);
  const float k = s.ui.scaleFactor();
  const engine::Rect expected[] = {engine::Rect{12.7f, 33.1f, 401.3f, 207.9f}.scaled(k),
                                   engine::Rect{12.7f + 5.3f, 33.1f + 7.9f, 88.1f, 41.7f}.scaled(k)};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(quads[i].transform.isIdentity());
    const auto r = quads[i].rect;
    EXPECT_NEAR(r.x, expected[i].x, 1e-3f);
    EXPECT_NEAR(r.width, expected[i].width, 1e-3f);
    // Corners on the rectangle's edges.
    const auto corners = quads[i].corners();
    EXPECT_FLOAT_EQ(corners[0].x, r.x);
    EXPECT_FLOAT_EQ(corners[0].y, r.y + r.height);
    EXPECT_FLOAT_EQ(corners[2].x, r.x + r.width);
    EXPECT_FLOAT_EQ(corners[2].y, r.y);
  }
}

} // namespace
} // namespace rb::test
