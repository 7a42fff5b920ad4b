#pragma once

#include "app/game_app.h"
#include "app/output_file.h"
#include "harness/replay_file.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace rb::harness {

// Records a run into a replay file. Made before the scene is started, it takes the store's entries
// then; from then on it hears every frame's real time step and latched input (through the world's
// latch hook) and, as the app's observer, every outside action and the end of every frame, where
// it hashes the state each time the run's real time passes a whole second. What it has is written
// out once a second and by finish(), into a file beside the target that replaces it only when
// finish() adds the end: a crash leaves the recording so far in FILE.partial.
class ReplayRecorder final : public app::RunObserver {
public:
  struct Settings {
    std::uint64_t seed = 1;
    std::string scene;
    bool debugKeys = false;
  };

  // Null, with `error` set, when the file cannot be written or is one the run must not write over.
  static std::unique_ptr<ReplayRecorder> open(app::GameApp& app, const std::filesystem::path& file, Settings settings,
                                              std::string& error);

  // Only open() can make the key, so recorders are made by open() alone.
  class Key {
    friend ReplayRecorder;
    Key() = default;
  };
  ReplayRecorder(Key, app::GameApp& app, std::filesystem::path file, ReplayHeader header);
  // Stops listening; without finish() the target keeps what it held and the recording is dropped.
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Writes the end with the final state's hash and puts the file in the target's place; false, with
  // `error` set, when it could not be written. Recording stops here.
  bool finish(std::string& error);

  void actionPerformed(const app::OutsideAction& action) override;
  void frameEnded() override;
  void guiClicked(const std::string& control) override;

private:
  void latched(engine::InputState& input, double realDelta);
  void captureRunKind();
  void flush();
  void detach();

  app::GameApp& app_;
  std::filesystem::path path_;
  app::ReplacingFile out_;
  std::ofstream file_;
  ReplayHeader header_;
  bool runKindKnown_ = false;
  bool headerWritten_ = false;
  bool attached_ = false;
  std::ostringstream body_;
  ReplayWriter writer_{body_};
  engine::LatchedInput last_;
  RealTimeMarks marks_;
  double lastDelta_ = 0;
  std::uint64_t frames_ = 0;
};

} // namespace rb::harness
