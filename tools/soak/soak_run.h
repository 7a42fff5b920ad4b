#pragma once

#include "invariant_checker.h"
#include "platform/store/key_value_store.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace rb::soak {

struct SoakOptions {
  std::uint64_t seed = 1;
  int levels = 0;   // stop once this many levels have ended (won, lost or given up); 0: no limit
  int sessions = 0; // stop after this many sessions; 0: no limit
  std::optional<std::filesystem::path> record; // each session is recorded here, over the last one
  bool verbose = false;                        // a line for every level and session
  std::vector<Rule> tolerate;                  // known to break: counted, not reported (see InvariantChecker::tolerate)
};

struct SoakTotals {
  int sessions = 0;
  int won = 0;
  int lost = 0;
  int givenUp = 0; // left by Restart or Menu before the level ended
  int cutOff = 0;  // sessions stopped at the frame cap, short of the main menu's Exit
  int loads = 0;   // scene loads, start-ups included
  std::uint64_t frames = 0;
  double gameTime = 0; // (s)

  int levelsEnded() const { return won + lost + givenUp; }
};

// Plays sessions back to back, each a fresh start of the game headless on an in-memory store
// (mostly the one the last session left, now and then an empty one), driven by a RandomPlayer and
// checked after every frame by one InvariantChecker for the whole run. Everything is drawn from
// the seed, so a seed replays the run exactly.
class SoakRun {
public:
  // A session heads for the exit after this much game time, and is cut off after this many frames.
  static constexpr double kSessionGameTime = 20 * 60; // (s)
  static constexpr std::uint64_t kSessionFrameCap = 120'000;

  SoakRun(SoakOptions options, std::ostream& out, std::ostream& err);

  // 0: every rule held; 1: one broke (reported on `err`); 2: the game could not be run.
  int run();
  const SoakTotals& totals() const { return totals_; }

private:
  enum class Outcome { Played, Broken, Failed };
  Outcome session(int index);
  void report(const Violation& v, int session, std::uint64_t sessionFrame, double gameTime) const;
  void summary() const;
  bool done() const;
  // Notes where each tolerated rule first broke.
  void noteTolerated(int session, std::uint64_t sessionFrame);

  SoakOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  InvariantChecker checker_;
  SoakTotals totals_;
  std::vector<engine::KeyValueStore::Entry> keptStore_;
  std::string failureContext_;                 // where the game was when a rule broke
  std::map<Rule, std::string> firstTolerated_; // where
};

} // namespace rb::soak
