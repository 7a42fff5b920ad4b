#include "content/widget_scene.h"
#include "platform/backends/gl/font_atlas.h"
#include "platform/backends/gl/ui_draw_list.h"
#include "platform/store/memory_store.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "widget_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;

// The widget sample as it is drawn: its roots' show tweens move and scale their transforms, and
// nothing but the UI's own scene graph carries that into the picture.
struct WidgetDrawnTest : ::testing::Test {
  engine::MemoryStore store;
  engine::World world{store, 7};
  engine::UiSystem& ui = world.addSystem(std::make_unique<engine::UiSystem>());
  engine::TweenSystem& tweens = world.addSystem(std::make_unique<engine::TweenSystem>());
  gl::SpriteAtlas sprites;
  std::optional<engine::FontAtlas> font;

  WidgetDrawnTest() {
    std::string error;
    font = engine::FontAtlas::load(engine::kDejaVuSansBoldPath, error);
    EXPECT_TRUE(font) << error;
    ui.attach(world);
    world.addSystem(std::make_unique<engine::ResourceSystem>(engine::defaultAssetRoot()));
    world.addScene("widgets", content::buildWidgetScene);
    world.loadSceneNow(0);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(1.0 / 60.0);
  }
  std::vector<gl::UiQuad> quads() { return gl::collectUi(world, ui, sprites, font ? &*font : nullptr); }
  // The one sprite quad in `color`.
  gl::UiQuad panel(Color color) {
    std::vector<gl::UiQuad> found;
    for (const gl::UiQuad& q : quads()) {
      if (q.texture == gl::UiTexture::Sprites && q.color == color) found.push_back(q);
    }
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? gl::UiQuad{} : found[0];
  }
  // The widths of the glyphs drawn after the panel in `color`, which are those of the widget it is
  // the root of while it is the newest one up.
  std::vector<float> glyphWidthsAfter(Color color, const engine::Affine2* expectedTransform) {
    std::vector<float> widths;
    bool after = false;
    for (const gl::UiQuad& q : quads()) {
      if (q.texture == gl::UiTexture::Sprites && q.color == color) after = true;
      if (!after || q.texture != gl::UiTexture::Font) continue;
      if (expectedTransform) {
        EXPECT_EQ(q.transform, *expectedTransform);
      }
      widths.push_back(q.corners()[1].x - q.corners()[0].x);
    }
    return widths;
  }
  SceneObject& named(const char* name) {
    SceneObject* o = world.findByName(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
};

constexpr Color kMainPanel{0.13f, 0.15f, 0.21f, 1};
constexpr Color kSettingsPanel{0.17f, 0.2f, 0.28f, 1};

TEST_F(WidgetDrawnTest, TheMainWidgetIsDrawnWhereItsSlideIsThenAtItsPlace) {
  frames(12);
  const gl::UiQuad mid = panel(kMainPanel);
  const Rect laidOut = mid.rect;
  // Coming up from below: moved straight down, neither turned nor scaled.
  EXPECT_EQ(mid.transform.a, 1);
  EXPECT_EQ(mid.transform.d, 1);
  EXPECT_EQ(mid.transform.tx, 0);
  EXPECT_LT(mid.transform.ty, -20);
  EXPECT_GT(mid.transform.ty, -720);
  EXPECT_LT(mid.corners()[0].y, laidOut.y + laidOut.height - 20);
  frames(60);
  const gl::UiQuad rest = panel(kMainPanel);
  EXPECT_EQ(rest.rect, laidOut);
  EXPECT_NEAR(rest.transform.ty, 0, 1e-3f);
}

TEST_F(WidgetDrawnTest, TheSettingsWidgetAndItsTextsGrowWithItsScaleTween) {
  frames(60);
  named("SettingsButton").getComponent<engine::Button>()->click();
  frames(3);
  const gl::UiQuad growing = panel(kSettingsPanel);
  const float k = growing.transform.a;
  EXPECT_GT(k, 0.5f);
  EXPECT_LT(k, 0.95f);
  EXPECT_NEAR(growing.transform.d, k, 1e-6f);
  // Drawn smaller than its box, about the box's centre.
  const auto c = growing.corners();
  EXPECT_NEAR(c[1].x - c[0].x, growing.rect.width * k, 1e-2f);
  const Vec2 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  EXPECT_NEAR(mid.x, growing.rect.x + growing.rect.width / 2, 1e-2f);
  EXPECT_NEAR(mid.y, growing.rect.y + growing.rect.height / 2, 1e-2f);

  // Its texts' glyphs: laid out at full size in their boxes, then taken by the same transform.
  const std::vector<float> midWidths = glyphWidthsAfter(kSettingsPanel, &growing.transform);
  EXPECT_GT(midWidths.size(), 10u); // "Settings" and the four captions

  frames(60);
  const gl::UiQuad grown = panel(kSettingsPanel);
  EXPECT_EQ(grown.rect, growing.rect);
  EXPECT_NEAR(grown.transform.a, 1, 1e-4f);
  // The same glyphs, not laid out again at another size: each one just scaled.
  const std::vector<float> restWidths = glyphWidthsAfter(kSettingsPanel, nullptr);
  ASSERT_EQ(restWidths.size(), midWidths.size());
  for (std::size_t i = 0; i < restWidths.size(); ++i) EXPECT_NEAR(midWidths[i], restWidths[i] * k, 1e-2f) << i;
}

} // namespace
} // namespace rb::test
