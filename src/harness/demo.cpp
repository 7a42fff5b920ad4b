/*
 * Plays a fixed list of scripted steps on the app, printing each step's narration before it runs
 * and a line of game state after it. The steps share one runner and one app, so each starts from
 * where the step before left the game, and their order matters. The run stops at the first
 * failure: 2 means a script that does not parse, 1 a step for which the runner returned an error,
 * and 0 that all steps went through.
 */
#include "harness/demo.h"

#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "harness/state_view.h"

#include <sstream>

namespace rb::harness {

namespace {

struct DemoStep {
  const char* narration;
  const char* script;
};

// A player's first minutes: through the menus into a free drive and a fight, and back out.
constexpr DemoStep kSteps[] = {
    {"the splash screen moves on by itself", "wait 3.6\nframes 2"},
    {"Play opens the garage with the mode panel", "tap \"Play\""},
    {"Free Play, then the fifth car, owned from the start", "tap \"Free Play\"\ntap \"Next\"\ntap \"Next\"\n"
                                                            "tap \"Next\"\ntap \"Next\""},
    {"Select starts the level; the loading screen covers its start", "tap \"Select\"\nframes 1"},
    {"the loading bar fills in 2 s and the HUD comes up", "wait-game 2.2"},
    {"pause, and back to the main menu", "tap \"Pause\"\ntap \"Menu\"\nframes 2"},
    {"a fight: Fight mode, the first car, level 1", "tap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\n"
                                                    "frames 1\nwait-game 2.3"},
    {"the first fight explains itself in slow motion", "tap \"Got it\""},
    {"the autopilot takes the wheel: the enemy is wrecked, the level won and rated",
     "autopilot on\nwait-game 75\nframes 2"},
};

std::string describe(const StateView& state, double gameTime) {
  std::ostringstream o;
  // A path that yields no value is left out of the line rather than shown empty.
  for (const char* path : {"scene", "screen", "status", "mode", "level", "vehicle", "timer", "timeScale"}) {
    if (auto v = state.read(path)) o << path << " " << formatValue(*v) << ", ";
  }
  if (auto v = state.read("prefs.TOTAL_SCORE")) o << "score " << formatValue(*v) << ", ";
  // Cuts to tenths without rounding: 12.37 becomes 123.7, then 123, then 12.3.
  o << "game time " << formatValue(static_cast<double>(static_cast<long long>(gameTime * 10)) / 10) << " s";
  return o.str();
}

} // namespace

int runDemo(app::GameApp& app, std::ostream& out) {
  // Collects runner output that the demo leaves unprinted.
  std::ostringstream quiet;
  ScenarioRunner runner(app, quiet, out);
  out << "Road Brawl headless demo\n";
  for (const DemoStep& step : kSteps) {
    auto parsed = parseScript("demo", step.script);
    if (auto* err = std::get_if<ScriptError>(&parsed)) {
      out << "demo script error: " << err->what << "\n";
      return 2;
    }
    out << "- " << step.narration << "\n";
    if (runner.run(std::get<Script>(parsed)) != 0) return 1;
    out << "    " << describe(runner.state(), app.world().gameTime()) << "\n";
  }
  return 0;
}

} // namespace rb::harness
