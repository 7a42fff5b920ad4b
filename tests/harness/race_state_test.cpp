// The race's state paths through the real game: present in a race, absent in every other mode and
// in the menus.
#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "harness/state_view.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rb::harness {
namespace {

const char* const kRacePaths[] = {"race.lap", "race.laps", "race.position", "race.gap"};

TEST(RaceState, PresentInARaceAndAbsentOutsideOne) {
  struct Case {
    const char* mode; // the mode panel's button, or none for the main menu
    bool present;
  };
  const Case cases[] = {{nullptr, false}, {"Fight", false}, {"Free Play", false}, {"Race", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "main menu");
    app::GameApp app(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
    std::string error;
    ASSERT_TRUE(app.start("game", error)) << error;
    std::ostringstream out, err;
    ScenarioRunner runner(app, out, err);
    std::string lines = "frames 2\n";
    if (c.mode) {
      lines += std::string("tap \"Play\"\ntap \"") + c.mode + "\"\ntap \"Select\"\n";
      if (std::string(c.mode) == "Fight") lines += "tap \"1\"\n";
      lines += "frames 1\nwait-game 3\n";
    }
    auto parsed = parseScript("race_state.scn", lines);
    ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).what;
    ASSERT_EQ(runner.run(std::get<Script>(parsed)), 0) << err.str();
    for (const char* path : kRacePaths) {
      EXPECT_TRUE(isKnownStatePath(path)) << path;
      EXPECT_EQ(runner.state().read(path).has_value(), c.present) << path;
    }
  }
}

} // namespace
} // namespace rb::harness
