#include "app/command_line.h"
#include "app/drawn_game.h"
#include "app/game_app.h"
#include "app/output_file.h"
#include "harness/demo.h"
#include "harness/replay_player.h"
#include "harness/replay_recorder.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "platform/backends/sdl/sdl_window.h"
#include "platform/backends/sqlite/data_dir.h"
#include "platform/backends/sqlite/data_dir_lock.h"
#include "platform/backends/sqlite/sqlite_store.h"
#include "platform/store/memory_store.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <system_error>

namespace {

using rb::app::Options;

// Exit code of a copy started on a data directory another copy is playing on.
constexpr int kDataDirInUse = 3;

// The options' output files, each checked against the store before anything runs.
bool outputsAllowed(const Options& o, const std::filesystem::path& db) {
  for (const auto& [option, file] : {std::pair{"--record", o.record}, std::pair{"--screenshot", o.screenshot}}) {
    if (!file) continue;
    if (auto why = rb::app::refusedOutput(*file, db)) {
      std::cerr << "roadbrawl: " << option << ": " << *why << "\n";
      return false;
    }
  }
  return true;
}

// Reads and checks the --script file before anything is opened or removed; 0, or the exit code.
int loadScript(const Options& o, const std::filesystem::path& db, std::optional<rb::harness::Script>& script) {
  if (!o.script) return 0;
  std::error_code ec;
  if (std::filesystem::is_directory(*o.script, ec)) {
    std::cerr << o.script->string() << ": is a directory, not a scenario script\n";
    return 2;
  }
  std::ifstream in(*o.script, std::ios::binary);
  if (!in) {
    std::cerr << o.script->string() << ": cannot be read\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = rb::harness::parseScript(o.script->string(), text.str());
  if (auto* err = std::get_if<rb::harness::ScriptError>(&parsed)) {
    std::cerr << o.script->string() << ":" << err->line << ": " << err->what << "\n";
    return 2;
  }
  script = std::get<rb::harness::Script>(std::move(parsed));
  for (const auto& c : script->commands) {
    if (c.kind != rb::harness::CommandKind::Screenshot) continue;
    if (auto why = rb::app::refusedOutput(c.text, db)) {
      std::cerr << o.script->string() << ":" << c.line << ": screenshot: " << *why << "\n";
      return 2;
    }
  }
  return 0;
}

int runGame(const Options& o, const std::optional<rb::harness::Script>& script,
            std::unique_ptr<rb::engine::KeyValueStore> store, rb::engine::Log& storeLog,
            const std::filesystem::path& db) {
  // The window and its context outlive the game, whose renderer draws through them.
  std::unique_ptr<rb::engine::Window> window;
  std::string error;
  const bool drawn = !o.headless || o.offscreen;
  // The game's data, font and physics are made while the window and its driver start up: each
  // takes a good share of the start, and neither needs the other.
  auto making = std::async(drawn ? std::launch::async : std::launch::deferred, [&o, &store] {
    return std::make_unique<rb::app::GameApp>(std::move(store), o.seed, o.width, o.height, o.debugKeys);
  });
  std::future<rb::gl::GlRenderer::Artwork> artwork;
  if (drawn) artwork = std::async(std::launch::async, rb::gl::GlRenderer::drawArtwork);
  if (drawn) {
    window = rb::app::openGameWindow(o, error);
    if (!window) {
      std::cerr << "roadbrawl: cannot open a window: " << error << "\n";
      if (!o.headless) {
        std::cerr << "Without a display the game runs headless: 'roadbrawl --headless' plays a short demo, and\n"
                     "'roadbrawl --headless --script FILE.scn' plays a scenario.\n";
      }
      return 1;
    }
  }

  const std::unique_ptr<rb::app::GameApp> made = making.get();
  rb::app::GameApp& app = *made;
  app.protectStore(db);
  rb::engine::World& world = app.world();
  world.log().setEcho(!o.quiet);
  for (const auto& line : storeLog.lines()) world.log().write(line.level, line.text);
  // From here the store's messages reach the game's log as they are written, until the game goes.
  struct Forwarding {
    rb::engine::Log& from;
    ~Forwarding() { from.forwardTo(nullptr); }
  } forwarding{storeLog};
  storeLog.forwardTo(&world.log());
  if (window && !rb::app::attachRenderer(app, *window, error, artwork.get(), o.renderScale)) {
    std::cerr << "roadbrawl: the renderer cannot run here: " << error << "\n";
    return 1;
  }
  // The recording takes the store as it is before the scene starts, which may write to it.
  std::unique_ptr<rb::harness::ReplayRecorder> recorder;
  if (o.record) {
    recorder = rb::harness::ReplayRecorder::open(app, *o.record, {o.seed, o.scene, o.debugKeys}, error);
    if (!recorder) {
      std::cerr << "roadbrawl: --record: " << error << "\n";
      return 2;
    }
  }
  if (!app.start(o.scene, error)) {
    std::cerr << "roadbrawl: " << error << "\n";
    return 2; // an unfinished recording is dropped, and the file that was there stays
  }
  int code = 0;
  if (script) {
    rb::harness::ScenarioRunner runner(app, std::cout, std::cerr);
    code = runner.run(*script);
  } else if (!o.headless || o.screenshot) {
    code = rb::app::playInWindow(app, *window, o);
  } else {
    code = rb::harness::runDemo(app, std::cout);
  }
  // The last chance for what failed to save; what still cannot be saved is said before the end.
  world.store().retrySaving();
  if (const std::string lost = world.store().unsavedReport(); !lost.empty()) {
    std::cerr << "roadbrawl: progress lost: " << lost << "\n";
  }
  if (recorder && !recorder->finish(error)) {
    std::cerr << "roadbrawl: --record: " << error << "\n";
    return code == 0 ? 2 : code;
  }
  return code;
}

} // namespace

int main(int argc, char** argv) {
  // A write beyond the file-size limit then fails with EFBIG, which the store reports and keeps the
  // values of, instead of the signal ending the game without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = rb::app::parseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "roadbrawl: " << parsed.error << "\n" << rb::app::usage();
    return 2;
  }
  Options o = parsed.options;
  if (o.help) {
    std::cout << rb::app::usage();
    return 0;
  }
  if (o.replay) {
    // A replay runs on a store of its own, loaded from the file: the player's progress is never read.
    return rb::harness::runReplayFile(*o.replay, !o.quiet, std::cout, std::cerr);
  }
  std::filesystem::path dir = o.dataDir ? *o.dataDir : rb::engine::defaultDataDir();
  std::filesystem::path db = dir / rb::engine::kStoreFileName;
  // Even a run that does not open the store must not write over it; and a refused run leaves the
  // store as it was, so these come before --fresh.
  if (!outputsAllowed(o, db)) return 2;
  std::optional<rb::harness::Script> script;
  if (int code = loadScript(o, db, script); code != 0) return code;
  if (o.headless && !o.script) {
    // The demo plays on a store of its own, so that it never touches the player's progress.
    rb::engine::Log none;
    return runGame(o, script, std::make_unique<rb::engine::MemoryStore>(), none, db);
  }
  if (!o.dataDir) {
    if (std::string warning = rb::engine::defaultDataDirWarning(); !warning.empty()) {
      std::cerr << "roadbrawl: warning: " << warning << "\n";
    }
  }
  // Before --fresh, which must never remove the store from under a copy that is playing on it.
  // Held until the process ends.
  const auto lock = rb::engine::DataDirLock::take(dir);
  if (lock.outcome() == rb::engine::DataDirLock::Outcome::InUse) {
    std::cerr << "roadbrawl: " << lock.message() << ".\n";
    return kDataDirInUse;
  }
  rb::engine::Log storeLog;
  if (lock.outcome() == rb::engine::DataDirLock::Outcome::Unavailable) {
    storeLog.warning(lock.message() + "; nothing keeps a second copy of the game off it.");
  }
  if (o.fresh) {
    std::string error;
    if (!rb::engine::removeStoreFiles(db, error)) {
      std::cerr << "roadbrawl: --fresh: " << error << "\n";
      return 2;
    }
  }
  auto store = rb::engine::openStore(db, storeLog);
  return runGame(o, script, std::move(store), storeLog, db);
}
