// The opponents' looks in the real game scene: the fight's enemy and the race's rival wear the colour
// across from the player's paint and carry a glowing marker; the player's cars carry none.
#include "app/game_app.h"
#include "front_end/car_paint.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "platform/render/renderer.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rb::content {
namespace {

// Neither the renderer nor the material is checked here, so the object must have both. The test
// asserts its pointers before it calls this.
const engine::Material& look(engine::SceneObject& o) { return *o.getComponent<engine::Renderer>()->material; }

TEST(OpponentLook, StandsApartFromThePlayersPaintAndIsMarked) {
  struct Case {
    const char* what;
    const char* script;
    const char* opponent; // its object's name
  };
  // The painted cases set their prefs before the first frames and taps, so the paint is stored
  // before the script opens a fight or a race.
  const Case cases[] = {
      {"fight, first car in its own red",
       "frames 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\nframes 1\nwait-game 2.3\n", "Enemy1"},
      {"fight, first car painted white",
       "pref IS_FIRST_TIME 1\npref CAR_PAINT1 3\nframes 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\n"
       "frames 1\nwait-game 2.3\n",
       "Enemy1"},
      {"race, first car painted yellow",
       "pref IS_FIRST_TIME 1\npref CAR_PAINT1 2\nframes 2\ntap \"Play\"\ntap \"Race\"\ntap \"Select\"\nframes 1\n"
       "wait-game 2.2\n",
       "Rival"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game on its own memory store for each case keeps the prefs of one script out of the
    // next.
    app::GameApp game(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
    std::ostringstream out, err;
    harness::ScenarioRunner runner(game, out, err);
    std::string error;
    ASSERT_TRUE(game.start("game", error)) << error;
    auto parsed = harness::parseScript("opponent_look.scn", c.script);
    // The parser returns a variant, and std::get below would throw if it did not hold a script.
    ASSERT_TRUE(std::holds_alternative<harness::Script>(parsed));
    ASSERT_EQ(runner.run(std::get<harness::Script>(parsed)), 0) << err.str();

    engine::SceneObject* player = game.world().findWithTag("Player");
    engine::SceneObject* opponent = game.world().findByName(c.opponent);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(opponent, nullptr) << c.opponent << " is not in play";
    // The expected colours derive from what the player really wears, so the cases need no colour
    // values of their own.
    const engine::Color worn = look(*player).color;
    EXPECT_EQ(worn, player->getComponent<CarPaint>()->storedColor()) << "the player wears the stored paint";
    EXPECT_EQ(look(*opponent).color, contrastingPaint(worn));
    // A separate measure from the line above: it would fail even if contrastingPaint itself
    // returned something too close to the player's paint.
    EXPECT_GT(seenDifference(look(*opponent).color, worn), 0.3f);

    engine::SceneObject* marker = opponent->findChild("Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeInHierarchy());
    EXPECT_TRUE(look(*marker).glows);
    EXPECT_EQ(look(*marker).color, look(*opponent).color);
    // The height is local to the opponent's car, so it holds wherever the car stands.
    EXPECT_GT(marker->transform().localPosition().y, 1.5f) << "it floats over the car";
    EXPECT_EQ(player->findChild("Marker"), nullptr);
  }
}

} // namespace
} // namespace rb::content
