// The pause through the real game: a level paused for a while and resumed goes on exactly as the
// same level played without the pause, and nothing of it moves under the pause screen.
#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "harness/state_view.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rb::app {
namespace {

using harness::formatValue;
using harness::parseScript;
using harness::ScenarioRunner;
using harness::Script;
using harness::ScriptError;

// What of a level the pause must leave as it was.
const char* const kLevelPaths[] = {
    "gameTime",      "timer",         "text.TimerText",   "player.x",    "player.y",
    "player.z",      "player.health", "player.speed",     "enemy.x",     "enemy.y",
    "enemy.z",       "enemy.health",  "enemy.speed",      "physicsHash", "active.Count1",
    "active.Count2", "active.Count3", "active.CountDown", "levelStars",
};

using Snapshot = std::map<std::string, std::string>;

// One game, driven by script lines; the game keeps its singletons in statics, so one at a time.
class Game {
public:
  Game() : app_(std::make_unique<engine::MemoryStore>(), 1, 1280, 720), runner_(app_, out_, err_) {
    std::string error;
    EXPECT_TRUE(app_.start("game", error)) << error;
  }

  void play(const std::string& lines) {
    auto parsed = parseScript("pause_test.scn", lines);
    ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).what;
    EXPECT_EQ(runner_.run(std::get<Script>(parsed)), 0) << err_.str();
  }

  Snapshot snapshot() {
    Snapshot s;
    for (const char* path : kLevelPaths) {
      auto v = runner_.state().read(path);
      s[path] = v ? formatValue(*v) : "none";
    }
    return s;
  }
  std::string read(const char* path) {
    auto v = runner_.state().read(path);
    return v ? formatValue(*v) : "none";
  }

private:
  GameApp app_;
  std::ostringstream out_, err_;
  ScenarioRunner runner_;
};

struct Case {
  const char* what;
  const char* toTheMoment; // from the splash-less game scene into the level, up to the pause
  const char* pause;       // one frame: what pauses (its frame still runs the level)
  const char* resume;      // one frame of no game time
  double timeScale;        // under the pause, before it
  const char* after;       // the level played on
};

const Case kCases[] = {
    {"a fight under way, paused by the button",
     "pref IS_FIRST_TIME 1\npref LEVEL 10\nframes 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"3\"\n"
     "frames 1\nwait-game 2.2\nautopilot on\nwait-game 9\n",
     "tap \"Pause\"\n", "tap \"Resume\"\n", 1.0, "wait-game 6\n"},
    {"the race countdown, paused by the key",
     "frames 2\ntap \"Play\"\ntap \"Race\"\ntap \"Select\"\nframes 1\nwait-game 2.2\naxis Accelerate 1\nwait-game "
     "1.5\n",
     "key escape\n", "key escape\n", 1.0, "wait-game 4\n"},
    {"the first fight's instructions, paused by the key",
     "frames 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\nframes 1\nwait-game 2.3\nwait-game 0.6\n",
     "key escape\n", "tap \"Resume\"\n", 0.2, "wait-game 1\ntap \"Got it\"\nwait-game 3\n"},
    {"a fight, paused by going to the background",
     "pref IS_FIRST_TIME 1\npref LEVEL 10\nframes 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"4\"\n"
     "frames 1\nwait-game 2.2\nautopilot on\nwait-game 7\n",
     "focus lost\nframes 1\n", "focus gained\nframes 1\ntap \"Resume\"\n", 1.0, "wait-game 6\n"},
};

TEST(Pause, NothingOfTheLevelMovesUnderThePauseAndResumeGoesOnAsIfItHadNotBeen) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Snapshot unpaused;
    {
      Game g;
      g.play(c.toTheMoment);
      g.play("frames 1\n"); // the frame of the pause, which still runs
      g.play(c.after);
      unpaused = g.snapshot();
    }
    Game g;
    g.play(c.toTheMoment);
    EXPECT_EQ(g.read("timeScale"), formatValue(c.timeScale));
    const std::string instructions = g.read("active.Ins");
    g.play(c.pause);
    ASSERT_EQ(g.read("status"), "PAUSE");
    EXPECT_EQ(g.read("timeScale"), "0");
    const Snapshot held = g.snapshot();
    g.play("wait 20\n");
    EXPECT_EQ(g.snapshot(), held) << "under the pause screen";
    g.play(c.resume);
    EXPECT_EQ(g.read("status"), "GAME_PLAY");
    EXPECT_EQ(g.read("timeScale"), formatValue(c.timeScale));
    EXPECT_EQ(g.read("active.Ins"), instructions) << "the instructions are back if they were up";
    EXPECT_EQ(g.snapshot(), held) << "the frame of the resume has no game time";
    g.play(c.after);
    EXPECT_EQ(g.snapshot(), unpaused);
    EXPECT_NE(unpaused, held) << "the level goes on after the resume";
  }
}

} // namespace
} // namespace rb::app
