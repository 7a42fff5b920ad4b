/*
 * Presses keys in a running world and checks which screen the UI then shows and which it remembers
 * as the last one. The fixture puts the key component into a small game world, where a frame must
 * pass before the main menu is up. The last test starts the whole game instead, and checks that
 * the component is there only when asked for.
 */
#include "effects/game_test.h"

#include "app/game_app.h"
#include "platform/store/memory_store.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rb::test {
namespace {

struct KeysFixture : GameFixture {
  KeysFixture() : GameFixture([](engine::World& w) { w.createObject("GameTest").addComponent<GameTest>(); }) {}
  void keys(const std::vector<std::string>& pressed) {
    // All keys are pressed before the one frame runs, so the component sees them together.
    for (const auto& k : pressed) world().input().pressKey(k);
    frames(1);
  }
};

TEST(GameTestKeys, FirstFrameShowsTheMainMenu) {
  KeysFixture f;
  f.frames(1);
  EXPECT_EQ(f.ui().CurrentScreen(), SCREEN_NAME::MAIN_MENU);
  EXPECT_TRUE(f.shown(SCREEN_NAME::MAIN_MENU));
  EXPECT_FALSE(f.shown(SCREEN_NAME::SELECTION_MENU));
}

// From the HUD, as in a level. With both keys in one frame M is handled first.
TEST(GameTestKeys, KeysSwitchScreens) {
  struct Case {
    std::vector<std::string> keys;
    SCREEN_NAME current;
    SCREEN_NAME last;
  };
  // With both keys, M goes from the HUD to the main menu and S from there to the selection menu,
  // which leaves the main menu as the last screen. The empty case and "c" must change nothing.
  const std::vector<Case> cases = {
      {{}, SCREEN_NAME::GAME_PLAY, SCREEN_NAME::MAIN_MENU},
      {{"m"}, SCREEN_NAME::MAIN_MENU, SCREEN_NAME::GAME_PLAY},
      {{"s"}, SCREEN_NAME::SELECTION_MENU, SCREEN_NAME::GAME_PLAY},
      {{"m", "s"}, SCREEN_NAME::SELECTION_MENU, SCREEN_NAME::MAIN_MENU},
      {{"c"}, SCREEN_NAME::GAME_PLAY, SCREEN_NAME::MAIN_MENU},
  };
  for (const Case& c : cases) {
    KeysFixture f;
    f.frames(1);
    // The HUD is shown after the first frame because that frame brings up the main menu.
    f.ui().Show(SCREEN_NAME::GAME_PLAY);
    f.keys(c.keys);
    EXPECT_EQ(f.ui().CurrentScreen(), c.current) << c.keys.size() << " keys";
    EXPECT_EQ(f.ui().LastScreen(), c.last) << c.keys.size() << " keys";
    EXPECT_TRUE(f.shown(c.current));
    EXPECT_FALSE(f.shown(SCREEN_NAME::GAME_PLAY) && c.current != SCREEN_NAME::GAME_PLAY);
  }
}

// The keys are a debug aid: only a game started with them has them in its game scene.
TEST(GameTestKeys, InTheGameSceneOnlyWithTheOption) {
  for (bool debugKeys : {false, true}) {
    app::GameApp game(std::make_unique<engine::MemoryStore>(), 1, 1280, 720, debugKeys);
    std::string error;
    ASSERT_TRUE(game.start("game", error)) << error;
    game.frame();
    EXPECT_EQ(game.world().findComponent<GameTest>() != nullptr, debugKeys) << "debugKeys " << debugKeys;
    // Reloading builds the scene again, so the option has to outlive the first load.
    game.world().reloadScene();
    game.frame();
    EXPECT_EQ(game.world().findComponent<GameTest>() != nullptr, debugKeys)
        << "after a reload, debugKeys " << debugKeys;
  }
}

} // namespace
} // namespace rb::test
