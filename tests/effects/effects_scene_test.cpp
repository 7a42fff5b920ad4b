// The sample scene "effects" through the real game: the coin template, the typed title, the
// message that removes itself and the sky picker.
#include "app/game_app.h"
#include "effects/auto_type.h"
#include "effects/gui.h"
#include "platform/gui/gui_system.h"
#include "platform/gui/recording_gui.h"
#include "platform/render/renderer.h"
#include "platform/store/memory_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rb::test {
namespace {

// Each test gets a freshly started game, already one frame in, so the components have had their
// first update before anything is checked. `world` is bound from `game` and so must stay declared
// after it.
struct EffectsScene : ::testing::Test {
  app::GameApp game{std::make_unique<engine::MemoryStore>(), 1, 1280, 720};
  engine::World& world = game.world();

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(game.start("effects", error)) << error;
    game.frame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game.frame();
  }
  // Press and release are queued before the same frame, so a tap costs exactly one frame; the
  // frame counts in the tests rely on that.
  void tap(engine::Vec2 at) {
    world.input().queuePointer({engine::PointerEvent::Kind::Press, at});
    world.input().queuePointer({engine::PointerEvent::Kind::Release, at});
    game.frame();
  }
  engine::SceneObject& coins() { return *world.findByName("Coins"); }
  std::string text(const char* name) {
    return world.findByNameIncludingInactive(name)->getComponent<engine::Text>()->text;
  }
};

// A coin's disc follows its flight on the screen and the coin is gone once it has arrived.
TEST_F(EffectsScene, CoinFliesToTheScoreAndIsGoneWhenItArrives) {
  EXPECT_EQ(text("Score"), "{5}");
  tap({200, 100});
  EXPECT_EQ(text("Score"), "{6}");
  ASSERT_EQ(coins().childCount(), 1u);
  engine::SceneObject& coin = coins().child(0);
  frames(1);
  engine::Rect disc = game.ui().screenRectOf(*coin.getComponent<engine::RectTransform>());
  EXPECT_NEAR(disc.center().x, 200, 1);
  EXPECT_NEAR(disc.center().y, 100, 1);
  // 51 frames after the tap the coin must still exist and after 66 it must not, so arrival and
  // removal both fall within the last 15 frames.
  frames(50);
  EXPECT_EQ(coins().childCount(), 1u);
  frames(15);
  EXPECT_EQ(coins().childCount(), 0u);

  tap({10, 10});
  tap({20, 10});
  EXPECT_EQ(text("Score"), "{8}");
  EXPECT_EQ(coins().childCount(), 2u);
}

TEST_F(EffectsScene, TitleIsTypedAfterTheCursor) {
  EXPECT_EQ(text("Title"), "_");
  while (world.gameTime() < 6.5) game.frame();
  // The title has 25 characters. 6.5 s has to lie after the last letter and before the typing
  // cycle clears the text to begin again.
  EXPECT_EQ(text("Title"), "Road Brawl: small effects");
}

TEST_F(EffectsScene, DismissRemovesTheMessage) {
  auto* dismiss = world.findByName("Dismiss")->getComponent<engine::Button>();
  dismiss->click();
  frames(1);
  // The lookup covers inactive objects too, so null means that the message was destroyed and not
  // merely hidden.
  EXPECT_EQ(world.findByNameIncludingInactive("Note"), nullptr);
}

TEST_F(EffectsScene, SkyPickerColoursTheSkyAndTheModels) {
  world.setHeadless(false); // the GUI pass runs, through the recording GUI
  auto* picker = world.findComponent<Gui>();
  ASSERT_NE(picker, nullptr);
  ASSERT_GE(picker->mats.size(), 2u);
  // The click is only queued here; the GUI pass of the next frame takes it and moves from material
  // 0 to 1.
  engine::GuiSystem::of(world).recording()->click("Next");
  frames(1);
  auto* sky = world.findByName("Sky")->getComponent<engine::Renderer>();
  EXPECT_EQ(sky->mesh, "sky");
  EXPECT_EQ(sky->material, picker->mats[1]);
  EXPECT_EQ(world.findByName("Ball")->getComponent<engine::Renderer>()->material, picker->mats[1]);
}

} // namespace
} // namespace rb::test
