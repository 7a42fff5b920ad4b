// roadbrawl_race_table: plays every race level at every difficulty with the autopilot at the wheel,
// headless, and prints how each race ended: who won, the game time, the stars, the time left on the
// clock and the winner's margin over the other car.

#include "app/game_app.h"
#include "game_flow/game_manager.h"
#include "game_flow/race_tracker.h"
#include "game_flow/timer.h"
#include "harness/scenario_runner.h"
#include "platform/engine/world.h"
#include "platform/store/memory_store.h"
#include "table_support.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: roadbrawl_race_table [--levels A-B] [--difficulties A-B] [--driver autopilot|idle] [--expect O,O,...]\n"
    "Plays each race (levels 1-10, difficulties 1 Easy, 2 Normal, 3 Hard) to its end and prints one line per\n"
    "race: the outcome for the player, the game time from the level's start, the stars, the time left and\n"
    "the winner's margin in seconds. --expect gives the outcome (won or lost) of each race in order; the\n"
    "table exits 1 when a race is not finished by either car or ends otherwise than expected.\n";

struct Result {
  std::string outcome;
  double time = 0; // (s) game time from the level's start
  int stars = 0;
  float left = 0;    // (s) on the clock at the end
  double margin = 0; // (s) how far behind the loser was when the winner finished
  int playerLap = 0, rivalLap = 0;
};

const rb::RaceTracker* activeTracker(rb::engine::World& w) { return w.findComponent<rb::RaceTracker>(); }

bool play(int level, int difficulty, bool autopilot, Result& r, std::string& error) {
  rb::app::GameApp app(std::make_unique<rb::engine::MemoryStore>(), 1, 1280, 720);
  if (!app.start("game", error)) return false;
  std::ostringstream out, err;
  rb::harness::ScenarioRunner runner(app, out, err);
  rb::GameManager* gm = rb::GameManager::Instance(app.world());
  if (!gm) {
    error = "no game state";
    return false;
  }
  gm->mode = difficulty;
  gm->currentLevel = level;
  std::string text = "pref IS_FIRST_TIME 1\npref LEVEL 10\nframes 2\n";
  text += "tap \"Play\"\ntap \"Race\"\ntap \"Select\"\nframes 1\n";
  // The autopilot is on from the start: the car is held on the grid until the countdown ends.
  if (autopilot) text += "autopilot on\n";
  if (!rb::tables::playScript(runner, "race", text, err, error)) return false;
  rb::engine::World& w = app.world();
  gm = rb::GameManager::Instance(w);
  const double start = w.gameTime();
  const double limit = (rb::GameManager::TIMER ? rb::GameManager::TIMER->RemainingTime : 600) + 10;
  auto playing = [&] {
    return gm->gameStatus == rb::GAME_STATUS::GAME_PLAY || gm->gameStatus == rb::GAME_STATUS::BEGIN;
  };
  while (playing() && w.gameTime() - start < limit) app.frame();
  r.time = w.gameTime() - start;
  r.left = rb::GameManager::TIMER ? rb::GameManager::TIMER->RemainingTime : 0;
  if (const rb::RaceTracker* t = activeTracker(w)) {
    r.margin = std::abs(t->gap());
    r.playerLap = t->counter(rb::RaceTracker::Car::Player).lap();
    r.rivalLap = t->counter(rb::RaceTracker::Car::Rival).lap();
  }
  // The rating is made when the level-complete screen first runs.
  app.frame();
  r.stars = gm->levelStars;
  switch (gm->gameStatus) {
  case rb::GAME_STATUS::SUCCESS: r.outcome = r.left > 0 ? "won" : "won-clock"; break;
  case rb::GAME_STATUS::GAME_OVER: r.outcome = "lost"; break;
  default: r.outcome = "unfinished"; break;
  }
  return true;
}

std::vector<std::string> split(const std::string& v) {
  std::vector<std::string> out;
  std::stringstream in(v);
  for (std::string item; std::getline(in, item, ',');) out.push_back(item);
  return out;
}

} // namespace

int main(int argc, char** argv) {
  int l0 = 1, l1 = 10, d0 = 1, d1 = 3;
  bool autopilot = true;
  std::vector<std::string> expected;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) {
      std::cerr << kUsage;
      return 2;
    }
    std::string v = argv[++i];
    bool ok = true;
    if (a == "--levels") {
      ok = rb::tables::parseRange(v, l0, l1) && l0 >= 1 && l1 <= 10;
    } else if (a == "--difficulties") {
      ok = rb::tables::parseRange(v, d0, d1) && d0 >= 1 && d1 <= 3;
    } else if (a == "--driver") {
      ok = v == "autopilot" || v == "idle";
      autopilot = v == "autopilot";
    } else if (a == "--expect") {
      expected = split(v);
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << kUsage;
      return 2;
    }
  }
  const char* names[] = {"", "Easy", "Normal", "Hard"};
  std::printf("%-5s %-6s %-10s %6s %5s %6s %7s %5s %5s\n", "level", "diff", "outcome", "time", "stars", "left",
              "margin", "p.lap", "r.lap");
  int wins[4] = {}, races[4] = {};
  int faults = 0;
  std::size_t index = 0;
  for (int level = l0; level <= l1; ++level) {
    for (int d = d0; d <= d1; ++d) {
      Result r;
      std::string error;
      if (!play(level, d, autopilot, r, error)) {
        std::cerr << "level " << level << ": " << error << "\n";
        return 2;
      }
      ++races[d];
      wins[d] += r.outcome == "won" ? 1 : 0;
      std::printf("%-5d %-6s %-10s %6.1f %5d %6.0f %+7.1f %5d %5d\n", level, names[d], r.outcome.c_str(), r.time,
                  r.stars, r.left, r.margin, r.playerLap, r.rivalLap);
      std::fflush(stdout);
      // A race that ends on the clock has been finished by neither car.
      if (r.outcome != "won" && r.outcome != "lost") {
        std::fprintf(stderr, "level %d %s: the race was not finished by either car\n", level, names[d]);
        ++faults;
      }
      if (index < expected.size() && expected[index] != r.outcome) {
        std::fprintf(stderr, "level %d %s: expected %s, got %s\n", level, names[d], expected[index].c_str(),
                     r.outcome.c_str());
        ++faults;
      }
      ++index;
    }
  }
  for (int d = d0; d <= d1; ++d) {
    std::printf("%-6s the autopilot won %2d of %2d\n", names[d], wins[d], races[d]);
  }
  return faults == 0 ? 0 : 1;
}
