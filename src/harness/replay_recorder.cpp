/*
 * Turns a running game into a replay file while it plays. open() fills the header and makes a
 * recorder that attaches itself to the game; from then on latched() notes each frame's time step
 * and input change, the observer calls add actions and clicks, and frameEnded() adds state hashes.
 * All of this gathers in body_ until flush() moves it to the file. finish() detaches, adds the end
 * and commits the file to its target.
 */
#include "harness/replay_recorder.h"

#include "harness/replay_hash.h"
#include "harness/replay_identity.h"
#include "platform/resources/resource_system.h"
#include "platform/ui/ui_system.h"

namespace rb::harness {

std::unique_ptr<ReplayRecorder> ReplayRecorder::open(app::GameApp& app, const std::filesystem::path& file,
                                                     Settings settings, std::string& error) {
  if (auto why = app.refusedOutput(file)) {
    error = *why;
    return nullptr;
  }
  engine::World& world = app.world();
  ReplayHeader h;
  h.build = buildIdentity();
  auto* resources = world.system<engine::ResourceSystem>();
  h.data = resources ? dataIdentity(resources->root()) : "none";
  h.seed = settings.seed;
  h.scene = std::move(settings.scene);
  h.screen = app.ui().screenSize;
  h.debugKeys = settings.debugKeys;
  h.store = world.store().entries();
  auto r = std::make_unique<ReplayRecorder>(Key{}, app, file, std::move(h));
  if (!r->file_) {
    error = file.string() + ": cannot be written";
    return nullptr;
  }
  return r;
}

ReplayRecorder::ReplayRecorder(Key, app::GameApp& app, std::filesystem::path file, ReplayHeader header)
    : app_(app), path_(std::move(file)), out_(path_), file_(out_.temporary(), std::ios::binary | std::ios::trunc),
      header_(std::move(header)) {
  // With no file nothing is attached, so open() can drop the recorder and detach() has nothing to
  // undo.
  if (!file_) return;
  app_.setObserver(this);
  // The hook holds `this`, so detach() must remove it before the recorder dies.
  app_.world().setInputLatchHook([this](engine::InputState& in, double realDelta) { latched(in, realDelta); });
  attached_ = true;
}

ReplayRecorder::~ReplayRecorder() { detach(); }

void ReplayRecorder::detach() {
  if (!attached_) return;
  app_.setObserver(nullptr);
  app_.world().setInputLatchHook({});
  attached_ = false;
}

// The windowed loop sets itself up between the scene's start and the first frame.
void ReplayRecorder::captureRunKind() {
  // Reached from the first latched frame, or from flush() when the run ends without one. Later
  // calls keep the first answer.
  if (runKindKnown_) return;
  header_.drawn = !app_.world().headless();
  header_.windowed = app_.windowedPlay();
  header_.deviceAccelerometer = app_.deviceAccelerometer();
  runKindKnown_ = true;
}

void ReplayRecorder::latched(engine::InputState& input, double realDelta) {
  captureRunKind();
  engine::LatchedInput now = input.latched();
  // Only the difference from the previous frame is written, so last_ must be updated after this
  // line. It starts as a default LatchedInput, as the player's input does.
  writer_.frame(realDelta, inputChange(last_, now));
  last_ = std::move(now);
  lastDelta_ = realDelta;
  ++frames_;
}

void ReplayRecorder::actionPerformed(const app::OutsideAction& action) { writer_.action(action); }

void ReplayRecorder::guiClicked(const std::string& control) { writer_.guiClick(control); }

void ReplayRecorder::frameEnded() {
  // lastDelta_ was set by latched() earlier in this same frame.
  if (auto second = marks_.advance(lastDelta_)) {
    writer_.check(*second, stateHash(app_.world()));
    flush();
  }
}

void ReplayRecorder::flush() {
  // The header waits for the first flush because the run kind is not known when the recorder is
  // made.
  if (!headerWritten_) {
    captureRunKind();
    ReplayWriter(file_).header(header_);
    headerWritten_ = true;
  }
  file_ << body_.str();
  // Emptied so that nothing is written twice; writer_ goes on writing to the same stream.
  body_.str({});
  file_.flush();
}

bool ReplayRecorder::finish(std::string& error) {
  // A second call adds nothing and only reports the state of the file.
  if (!attached_) return static_cast<bool>(file_);
  detach();
  writer_.end(frames_, stateHash(app_.world()));
  flush();
  // Closing pushes out what is still buffered, so a late write error shows before commit() can
  // replace the target.
  file_.close();
  if (!file_) {
    error = path_.string() + ": the replay could not be written in full";
    return false;
  }
  return out_.commit(error);
}

} // namespace rb::harness
