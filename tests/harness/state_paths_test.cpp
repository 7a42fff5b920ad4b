// The one list of state paths: the script checker accepts exactly its paths, and the state view
// computes each of them in the real game and dumps nothing else.
#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "harness/state_paths.h"
#include "harness/state_view.h"
#include "platform/engine/world.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>

namespace rb::harness {
namespace {

// A path of each entry as a script would write it: a family's with a name after its prefix.
std::string examplePath(const StatePath& p) { return p.kind == StatePath::Kind::Family ? p.name + "Name" : p.name; }

bool scriptAccepts(const std::string& path) {
  return std::holds_alternative<Script>(parseScript("paths.scn", "expect \"" + path + "\" != 0\n"));
}

TEST(StatePaths, TheCheckerAcceptsEveryPathOfTheTableAndNothingElse) {
  ASSERT_FALSE(statePaths().empty());
  for (const StatePath& p : statePaths()) {
    SCOPED_TRACE(p.name);
    EXPECT_TRUE(p.read) << "a path with nothing to compute it";
    EXPECT_TRUE(isKnownStatePath(examplePath(p)));
    EXPECT_TRUE(scriptAccepts(examplePath(p)));
    EXPECT_EQ(findStatePath(examplePath(p)), &p);
    if (p.kind == StatePath::Kind::Family) {
      EXPECT_EQ(p.name.back(), '.');
      EXPECT_FALSE(isKnownStatePath(p.name)) << "a family's prefix alone names nothing";
      EXPECT_FALSE(isKnownStatePath(p.name.substr(0, p.name.size() - 1)));
    } else {
      EXPECT_FALSE(isKnownStatePath(p.name + "x"));
      EXPECT_FALSE(isKnownStatePath(p.name + ".x"));
    }
  }
  for (const char* unknown : {"", "Scene", "nonsense", "player", "player.", "race.", "prefs", "ads.shown", "ads.",
                              "text", " scene", "scene "}) {
    EXPECT_FALSE(isKnownStatePath(unknown)) << "'" << unknown << "'";
    EXPECT_FALSE(scriptAccepts(unknown)) << "'" << unknown << "'";
  }
}

// The fixed paths first in name order, as the dump lists them, then the families.
TEST(StatePaths, FixedPathsComeInNameOrderBeforeTheFamilies) {
  const auto& table = statePaths();
  for (std::size_t i = 1; i < table.size(); ++i) {
    const StatePath& a = table[i - 1];
    const StatePath& b = table[i];
    if (a.kind == b.kind) EXPECT_LT(a.name, b.name);
    else EXPECT_EQ(a.kind, StatePath::Kind::Fixed) << b.name;
  }
}

// Plays through the menus, a fight and a race, noting every path that has a value on the way.
class Tour {
public:
  Tour() : app_(std::make_unique<engine::MemoryStore>(), 1, 1280, 720), runner_(app_, out_, err_) {
    std::string error;
    started_ = app_.start("game", error);
    EXPECT_TRUE(started_) << error;
  }

  void play(const std::string& script) {
    if (!started_) return;
    auto parsed = parseScript("tour.scn", script);
    ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).what;
    ASSERT_EQ(runner_.run(std::get<Script>(parsed)), 0) << err_.str();
    look();
  }

  const std::set<std::string>& seen() const { return seen_; }

private:
  // A family has a value when some name does: the scene's object names, a placement, a stored key.
  void look() {
    StateView& view = runner_.state();
    std::vector<std::string> names = {"default", "LEVEL"};
    app_.world().visitAll([&](engine::SceneObject& o) {
      names.push_back(o.name());
      return true;
    });
    for (const StatePath& p : statePaths()) {
      if (seen_.count(p.name)) continue;
      if (p.kind == StatePath::Kind::Fixed) {
        if (view.read(p.name)) seen_.insert(p.name);
        continue;
      }
      for (const std::string& name : names) {
        if (!name.empty() && view.read(p.name + name)) {
          seen_.insert(p.name);
          break;
        }
      }
    }
    checkDump(view);
  }

  // The dump holds exactly the fixed paths that have a value now, with those values, and the
  // stored progress.
  void checkDump(StateView& view) {
    const auto dump = nlohmann::json::parse(view.dumpJson());
    std::set<std::string> dumped;
    for (const auto& [key, value] : dump.items()) {
      if (key != "prefs") dumped.insert(key);
    }
    std::set<std::string> valued;
    for (const StatePath& p : statePaths()) {
      if (p.kind != StatePath::Kind::Fixed) continue;
      auto v = view.read(p.name);
      if (!v) continue;
      valued.insert(p.name);
      const auto& written = dump[p.name];
      EXPECT_EQ(written.is_string() ? written.get<std::string>() : written.dump(), formatValue(*v)) << p.name;
    }
    EXPECT_EQ(dumped, valued);
    EXPECT_TRUE(dump.contains("prefs"));
  }

  app::GameApp app_;
  std::ostringstream out_, err_;
  ScenarioRunner runner_;
  bool started_ = false;
  std::set<std::string> seen_;
};

TEST(StatePaths, TheViewComputesEveryPathOfTheTable) {
  Tour tour;
  tour.play("frames 2\n");
  tour.play("tap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\nframes 1\nwait-game 2.2\ntap \"Got it\"\n"
            "autopilot on\nwait-game 3\n");
  tour.play("tap \"Pause\"\ntap \"Menu\"\nframes 2\ntap \"Play\"\ntap \"Race\"\ntap \"Select\"\nframes 1\n"
            "wait-game 3\n");
  for (const StatePath& p : statePaths()) EXPECT_TRUE(tour.seen().count(p.name)) << p.name << " never had a value";
}

} // namespace
} // namespace rb::harness
