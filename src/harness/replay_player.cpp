/*
 * Plays a recording back and reports whether the game went the same way again. runReplayFile reads
 * and parses the file, then playReplay hands the replay to a Playback, whose run() builds a new
 * game from the header and works through the steps: outside actions first, then the input change
 * and GUI clicks, then the frames. After each frame checkDue compares the state hash if the
 * recording has one there. The first mismatch ends the run, and refusals, mismatches and success
 * alike come back as a ReplayOutcome.
 */
#include "harness/replay_player.h"

#include "harness/replay_hash.h"
#include "harness/replay_identity.h"
#include "harness/state_view.h"
#include "platform/gui/gui_system.h"
#include "platform/gui/recording_gui.h"
#include "platform/resources/resource_system.h"
#include "platform/store/memory_store.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace rb::harness {

namespace {

// 512 * 1,048,576 = 536,870,912 bytes. readReplayFile holds the whole text in memory, so this
// bounds what it loads.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{512} << 20;

ReplayOutcome outcome(ReplayOutcome::Kind kind, std::string message) {
  ReplayOutcome o;
  o.kind = kind;
  o.message = std::move(message);
  return o;
}

ReplayOutcome refused(std::string message) { return outcome(ReplayOutcome::Kind::Refused, std::move(message)); }

std::unique_ptr<engine::KeyValueStore> storeWith(const ReplayHeader& h) {
  auto store = std::make_unique<engine::MemoryStore>();
  for (const auto& [key, value] : h.store) store->setInt(key, value);
  return store;
}

// How the run ended, as a player sees it.
std::string finalState(app::GameApp& app) {
  StateView state(app.world());
  std::string out = "scene " + app.world().currentSceneName();
  for (const char* path : {"status", "level", "levelStars", "levelScore"}) {
    // A path that gives no value is left out of the line.
    if (auto v = state.read(path)) out += std::string(", ") + path + " " + formatValue(*v);
  }
  return out;
}

// One playback of one replay: the counters start at zero and are not reset, so each run needs a
// new object. It keeps references, so the replay and the settings must outlive it.
class Playback {
public:
  Playback(const Replay& replay, const ReplaySettings& settings) : replay_(replay), settings_(settings) {}

  ReplayOutcome run();

private:
  ReplayOutcome differs(std::optional<std::uint64_t> second, const std::string& why);
  bool checkDue(app::GameApp& app, ReplayOutcome& out);

  const Replay& replay_;
  const ReplaySettings& settings_;
  // Frames run so far; it is 1 once the first frame is done, and checks are matched against that
  // count.
  std::uint64_t frame_ = 0;
  // Index of the next check to compare, and so also the number of checks that have matched.
  std::size_t nextCheck_ = 0;
};

// With `second` given, the message names the second and the frame and `why` is ignored; otherwise
// `why` finishes the sentence. The hash that failed is not counted in hashesCompared.
ReplayOutcome Playback::differs(std::optional<std::uint64_t> second, const std::string& why) {
  ReplayOutcome o = outcome(ReplayOutcome::Kind::Differs, settings_.file + ": replay differs from the recording ");
  if (second) {
    o.message += "at second " + std::to_string(*second) + " (frame " + std::to_string(frame_) + ")";
  } else {
    o.message += why;
  }
  o.frame = frame_;
  o.second = second;
  o.hashesCompared = nextCheck_;
  return o;
}

// True means carry on, also when no check is due. With checks at frames 50 and 100, frame 49
// passes without hashing and frame 50 is compared and moves nextCheck_ on. Since only the next
// check is looked at, the list must be in rising frame order.
bool Playback::checkDue(app::GameApp& app, ReplayOutcome& out) {
  if (nextCheck_ >= replay_.checks.size() || replay_.checks[nextCheck_].frame != frame_) return true;
  const ReplayCheck& c = replay_.checks[nextCheck_];
  if (stateHash(app.world()) != c.hash) {
    out = differs(c.second, {});
    return false;
  }
  ++nextCheck_;
  return true;
}

ReplayOutcome Playback::run() {
  const ReplayHeader& h = replay_.header;
  if (h.build != buildIdentity()) {
    return refused(settings_.file + " was recorded by build " + h.build + "; this is build " + buildIdentity());
  }
  app::GameApp app(storeWith(h), h.seed, static_cast<int>(std::lround(h.screen.x)),
                   static_cast<int>(std::lround(h.screen.y)), h.debugKeys);
  engine::World& world = app.world();
  world.log().setEcho(settings_.echoLog);
  // The data folder is known only through the game's own resource system, so this check has to
  // wait for the game to exist, but it still comes before the scene starts.
  auto* resources = world.system<engine::ResourceSystem>();
  std::string data = resources ? dataIdentity(resources->root()) : "none";
  if (data != h.data) {
    return refused(settings_.file + " was recorded with other game data (" + h.data + "); the data in " +
                   (resources ? resources->root().string() : std::string("no folder")) + " is " + data);
  }
  // The size as recorded; the constructor was given it rounded to whole pixels.
  app.setScreenSize(h.screen);
  world.setHeadless(!h.drawn);
  std::string error;
  if (!app.start(h.scene, error)) return refused(settings_.file + ": " + error);
  // In the order of the window's own set-up, which comes once the scene has started.
  if (h.windowed) app.useWindowedPlay(h.deviceAccelerometer);

  engine::LatchedInput input;
  // On every frame the latched input is replaced by `input`, which the loop below brings up to
  // date from the steps.
  world.setInputLatchHook([&input](engine::InputState& in, double) { in.restoreLatched(input); });
  ReplayOutcome out;
  // Outside actions happen between frames, so a failure is reported against the frame about to
  // run, frame_ + 1.
  auto perform = [&](const app::OutsideAction& a) {
    if (app.perform(a, error)) return true;
    out = differs(std::nullopt, "before frame " + std::to_string(frame_ + 1) + ": " + error);
    return false;
  };
  for (const ReplayStep& step : replay_.steps) {
    for (const app::OutsideAction& a : step.actions) {
      if (!perform(a)) return out;
    }
    applyChange(input, step.input);
    // The recording GUI gives a click to the control of that text in the next GUI pass.
    for (const std::string& control : step.guiClicks) {
      if (auto* gui = engine::GuiSystem::of(world).recording()) gui->click(control);
    }
    for (std::uint64_t i = 0; i < step.count; ++i) {
      // A step stands for `count` frames of equal length, but its input change belongs to the
      // first. With a count of 3, frame one gets the change, an empty change is applied before
      // frame two, and frame three leaves the input alone.
      if (i == 1) applyChange(input, {});
      app.frame(step.realDelta);
      ++frame_;
      if (!checkDue(app, out)) return out;
    }
  }
  for (const app::OutsideAction& a : replay_.finalActions) {
    if (!perform(a)) return out;
  }
  // The state after the final actions has a hash of its own, which is why the totals below are
  // nextCheck_ + 1: ten checks make 11 hashes compared.
  if (stateHash(world) != replay_.endHash)
    return differs(std::nullopt, "at its end (frame " + std::to_string(frame_) + ")");
  // onFinished gets a game whose further frames would no longer have the last recorded input
  // forced on them.
  world.setInputLatchHook({});

  out = outcome(ReplayOutcome::Kind::Matches,
                settings_.file + ": replay matches the recording: " + std::to_string(frame_) + " frames, " +
                    std::to_string(nextCheck_ + 1) + " state hashes compared; " + finalState(app));
  out.frame = frame_;
  out.hashesCompared = nextCheck_ + 1;
  if (settings_.onFinished) settings_.onFinished(app);
  return out;
}

} // namespace

std::variant<Replay, std::string> readReplayFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return name + ": is a directory, not a replay";
  auto size = std::filesystem::file_size(file, ec);
  if (ec) return name + ": cannot be read: " + ec.message();
  if (size > kMaxFileBytes) return name + ": larger than 512 MiB, which no replay is";
  std::ifstream in(file, std::ios::binary);
  if (!in) return name + ": cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file does not fail here: copying nothing marks `text` as failed, not `in`, and the
  // parser gets an empty string.
  if (in.bad()) return name + ": cannot be read";
  auto parsed = parseReplay(text.str());
  if (auto* e = std::get_if<ReplayError>(&parsed)) {
    return e->line == 0 ? name + ": " + e->what : name + ":" + std::to_string(e->line) + ": " + e->what;
  }
  return std::get<Replay>(std::move(parsed));
}

ReplayOutcome playReplay(const Replay& replay, const ReplaySettings& settings) {
  return Playback(replay, settings).run();
}

int runReplayFile(const std::filesystem::path& file, bool echoLog, std::ostream& out, std::ostream& err) {
  auto read = readReplayFile(file);
  if (auto* why = std::get_if<std::string>(&read)) {
    err << "roadbrawl: " << *why << "\n";
    // The same code as a refused replay has in ReplayOutcome::exitCode().
    return 2;
  }
  ReplaySettings settings;
  settings.file = file.string();
  settings.echoLog = echoLog;
  ReplayOutcome o = playReplay(std::get<Replay>(read), settings);
  (o.kind == ReplayOutcome::Kind::Matches ? out : err)
      << (o.kind == ReplayOutcome::Kind::Matches ? "" : "roadbrawl: ") << o.message << "\n";
  return o.exitCode();
}

} // namespace rb::harness
