#pragma once

#include "app/game_app.h"
#include "harness/replay_file.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace rb::harness {

struct ReplayOutcome {
  enum class Kind { Matches, Differs, Refused };
  Kind kind = Kind::Refused;
  std::string message; // one line, naming the file
  // Where it first differs: after this frame (counted from 1), at this second; no second: at the
  // end, or before the frame when an outside action could not be done again.
  std::uint64_t frame = 0;
  std::optional<std::uint64_t> second;
  std::size_t hashesCompared = 0;

  int exitCode() const { return kind == Kind::Matches ? 0 : kind == Kind::Differs ? 1 : 2; }
};

// The replay in `file`, or why it cannot be played (a message naming the file and the line).
std::variant<Replay, std::string> readReplayFile(const std::filesystem::path& file);

struct ReplaySettings {
  std::string file; // named in the messages
  bool echoLog = false;
  // Called with the game once every frame has run, when the hashes matched; tests read its state.
  std::function<void(app::GameApp&)> onFinished;
};

// Plays `replay` headless as fast as it can, on a store of its own loaded with the recorded
// entries, and compares the state hash wherever the recording has one. Refuses a replay made by
// another build or on other game data. No other game may be alive meanwhile: the game keeps its
// singletons in statics, which a second game would share.
ReplayOutcome playReplay(const Replay& replay, const ReplaySettings& settings);

// Reads, plays and says what happened: the verdict on `out` when every hash matched, else on `err`.
// Returns the exit code: 0 all matched, 1 the replay differs, 2 the file cannot be replayed.
int runReplayFile(const std::filesystem::path& file, bool echoLog, std::ostream& out, std::ostream& err);

} // namespace rb::harness
