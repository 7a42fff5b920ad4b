#include "app/game_app.h"
#include "app/output_file.h"
#include "harness/replay_recorder.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace rb::app {
namespace {

using harness::parseScript;
using harness::ReplayRecorder;
using harness::ScenarioRunner;
using harness::Script;

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A data directory with a store, its companions and a lock, and a directory for outputs beside it;
// one per test, since the tests may run at once.
struct Dirs {
  fs::path root = fs::path(testing::TempDir()) /
                  (std::string("output_file_test_") + testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path data = root / "data";
  fs::path out = root / "out";
  fs::path store = data / "progress.db";
  Dirs() {
    fs::remove_all(root);
    fs::create_directories(data);
    fs::create_directories(out);
    for (const char* name : {"progress.db", "progress.db-wal", "progress.db-shm", "roadbrawl.lock"}) {
      std::ofstream(data / name) << "kept";
    }
  }
  ~Dirs() { fs::remove_all(root); }
};

TEST(OutputFiles, TheStoreAndItsFilesAreRefusedHoweverTheyAreNamed) {
  Dirs d;
  fs::create_symlink(d.store, d.out / "link.rbr");
  fs::create_symlink(d.data, d.out / "datalink");
  fs::create_hard_link(d.store, d.out / "hard.rbr");
  struct Case {
    fs::path target;
    bool refused;
  };
  const fs::path cwd = fs::current_path();
  fs::current_path(d.out);
  const Case cases[] = {
      {d.store, true},
      {d.data / "progress.db-wal", true},
      {d.data / "progress.db-shm", true},
      {d.data / "progress.db-journal", true}, // not there yet, and still the store's
      {d.data / "roadbrawl.lock", true},
      {d.data / "progress.db.lock", true},
      {d.data / "sub" / ".." / "progress.db", true},
      {"../data/progress.db", true}, // relative to the working directory
      {d.out / "link.rbr", true},    // a symlink to the store
      {d.out / "datalink" / "progress.db-wal", true},
      {d.out / "hard.rbr", true}, // the same file under another name
      {d.data / "progress.png", false},
      {d.data / "run.rbr", false},
      {d.out / "progress.db", false}, // a file of that name elsewhere
      {"shot.png", false},
  };
  for (const Case& c : cases) {
    auto why = refusedOutput(c.target, d.store);
    EXPECT_EQ(why.has_value(), c.refused) << c.target << ": " << why.value_or("");
    if (why) {
      EXPECT_NE(why->find(c.target.string()), std::string::npos) << *why;
    }
  }
  fs::current_path(cwd);
}

TEST(OutputFiles, TheTargetIsReplacedOnlyWhenTheNewFileIsComplete) {
  Dirs d;
  const fs::path target = d.out / "run.rbr";
  std::ofstream(target) << "old";
  {
    ReplacingFile f(target);
    EXPECT_EQ(f.temporary().parent_path(), target.parent_path());
    std::ofstream(f.temporary()) << "half";
    EXPECT_EQ(contents(target), "old") << "written over before it was complete";
  } // never committed
  EXPECT_EQ(contents(target), "old");
  EXPECT_FALSE(fs::exists(d.out / "run.rbr.partial")) << "an abandoned output leaves its temporary behind";

  // A leftover temporary that links to the store is removed, not written through.
  fs::create_symlink(d.store, d.out / "run.rbr.partial");
  {
    ReplacingFile f(target);
    std::ofstream(f.temporary()) << "new";
    std::string error;
    ASSERT_TRUE(f.commit(error)) << error;
  }
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(contents(d.store), "kept");
  EXPECT_FALSE(fs::exists(d.out / "run.rbr.partial"));

  // A directory in the target's place cannot be replaced: said, and the directory stays.
  fs::create_directory(d.out / "shots");
  ReplacingFile f(d.out / "shots");
  std::ofstream(f.temporary()) << "png";
  std::string error;
  EXPECT_FALSE(f.commit(error));
  EXPECT_NE(error.find((d.out / "shots").string() + ": cannot be replaced"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(d.out / "shots"));
}

// The game's screenshots: refused on the store, and a failed one leaves the old picture.
TEST(OutputFiles, AScreenshotIsWrittenBesideItsTargetAndRefusedOnTheStore) {
  Dirs d;
  GameApp app(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
  app.protectStore(d.store);
  bool drawnFrame = true;
  app.setScreenshooter([&](const fs::path& file, std::string& error) {
    if (!drawnFrame) {
      error = file.string() + ": nothing has been drawn yet";
      return false;
    }
    std::ofstream(file) << "png";
    return fs::exists(file);
  });
  struct Case {
    fs::path file;
    bool drawn;
    bool written;
    std::string error; // a part of it
    std::string after; // the file's content afterwards
  };
  const fs::path shot = d.out / "shot.png";
  const Case cases[] = {
      {d.store, true, false, d.store.string() + " is the game's progress store", "kept"},
      {d.data / "progress.db-wal", true, false, "progress.db-wal is the game's progress store", "kept"},
      {shot, false, false, shot.string() + ": nothing has been drawn yet", "old"},
      {shot, true, true, "", "png"},
  };
  for (const Case& c : cases) {
    if (c.file == shot) std::ofstream(shot) << "old";
    drawnFrame = c.drawn;
    std::string error;
    EXPECT_EQ(app.screenshot(c.file, error), c.written) << c.file;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(contents(c.file), c.after) << c.file;
    EXPECT_FALSE(fs::exists(fs::path(c.file.string() + ".partial"))) << c.file;
  }
}

// A script's screenshot over the store ends the run as a malformed script does, whatever the runner
// is given: exit 2, naming the line and the file.
TEST(OutputFiles, AScriptsScreenshotOverTheStoreEndsTheRunWithExit2) {
  Dirs d;
  GameApp app(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
  app.protectStore(d.store);
  app.setScreenshooter(
      [](const fs::path& file, std::string&) { return static_cast<bool>(std::ofstream(file) << "png"); });
  std::string error;
  ASSERT_TRUE(app.start("splash", error)) << error;
  struct Case {
    std::string file;
    int code;
  };
  const Case cases[] = {{(d.data / "progress.db-shm").string(), 2}, {(d.out / "shot.png").string(), 0}};
  for (const Case& c : cases) {
    std::ostringstream out, err;
    ScenarioRunner runner(app, out, err);
    auto script = parseScript("shot.scn", "frames 1\nscreenshot \"" + c.file + "\"\n");
    ASSERT_TRUE(std::holds_alternative<Script>(script));
    EXPECT_EQ(runner.run(std::get<Script>(script)), c.code) << err.str();
    if (c.code == 2) {
      const std::string said = "shot.scn:2: screenshot: " + c.file + " is the game's progress store";
      EXPECT_NE(err.str().find(said), std::string::npos) << err.str();
    }
  }
  EXPECT_EQ(contents(d.data / "progress.db-shm"), "kept");
  EXPECT_EQ(contents(d.out / "shot.png"), "png");
}

// A recording replaces the old file only once it has its end; one refused on the store never starts.
TEST(OutputFiles, ARecordingReplacesItsFileOnlyWhenFinished) {
  Dirs d;
  const fs::path file = d.out / "run.rbr";
  for (bool finished : {false, true}) {
    std::ofstream(file) << "old";
    GameApp app(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
    app.protectStore(d.store);
    std::string error;
    EXPECT_EQ(ReplayRecorder::open(app, d.store, {1, "splash", false}, error), nullptr);
    EXPECT_NE(error.find("is the game's progress store"), std::string::npos) << error;
    EXPECT_EQ(contents(d.store), "kept");

    auto recorder = ReplayRecorder::open(app, file, {1, "splash", false}, error);
    ASSERT_TRUE(recorder) << error;
    ASSERT_TRUE(app.start("splash", error)) << error;
    for (int i = 0; i < 90; ++i) app.frame(); // past a second, so that part of it is flushed
    EXPECT_EQ(contents(file), "old");
    EXPECT_NE(contents(fs::path(file.string() + ".partial")), "");
    if (finished) {
      EXPECT_TRUE(recorder->finish(error)) << error;
    }
    recorder.reset();
    EXPECT_EQ(contents(file) == "old", !finished);
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".partial")));
  }
}

} // namespace
} // namespace rb::app
