// The real executable, started on a data directory that another copy holds.
#include "platform/backends/sqlite/data_dir_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace rb::app {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The code stays -1 when the process could not be started or did not exit by itself, so it matches
// none of the codes expected below.
struct GameRun {
  int code = -1;
  std::string err;
};

// Starts the executable, waits for it to end and returns its exit code with what it wrote to
// stderr. The output goes through errFile, truncated on each run, so there is no pipe to drain
// while waiting.
GameRun runGame(const std::vector<std::string>& args, const fs::path& errFile) {
  std::vector<std::string> all{ROADBRAWL_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into the strings of all, which must not change or go away before the spawn;
  // the list has to end with a null pointer.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  GameRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.err = readAll(errFile);
  return run;
}

class OneCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rb-one-copy-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern is a usable path only after
    // this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // Only named here, not created: the first run of the game has to make it.
    data = root / "data";
    script = root / "start.scn";
    std::ofstream(script) << "frames 1\nexpect scene == splash\n";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::vector<std::string> args(bool fresh) const {
    std::vector<std::string> a{"--headless", "--quiet", "--data-dir", data.string(), "--script", script.string()};
    if (fresh) a.emplace_back("--fresh");
    return a;
  }
  fs::path root, data, script;
};

TEST_F(OneCopyTest, SecondCopyOnADataDirectoryNamesItAndLeavesTheStoreAlone) {
  const GameRun first = runGame(args(false), root / "first.err");
  ASSERT_EQ(first.code, 0) << first.err;
  // Kept byte for byte as the baseline for the runs that are turned away.
  const std::string stored = readAll(data / "progress.db");
  ASSERT_FALSE(stored.empty());

  {
    // This test process stands for the copy that is playing.
    const auto playing = engine::DataDirLock::take(data);
    // The lock lasts as long as playing, to the end of this block. Without it the second copy
    // would have nothing to be refused for.
    ASSERT_EQ(playing.outcome(), engine::DataDirLock::Outcome::Held) << playing.message();
    // --fresh is tried as well, since a refused copy must leave the store's bytes alone even then.
    for (const bool fresh : {false, true}) {
      SCOPED_TRACE(fresh ? "with --fresh" : "without --fresh");
      const GameRun second = runGame(args(fresh), root / "second.err");
      EXPECT_EQ(second.code, 3) << second.err;
      EXPECT_NE(second.err.find("is using data directory " + data.string()), std::string::npos) << second.err;
      EXPECT_EQ(readAll(data / "progress.db"), stored) << "the playing copy's store was touched";
    }
  }

  const GameRun after = runGame(args(true), root / "after.err");
  EXPECT_EQ(after.code, 0) << "the directory is free once the other copy has gone\n" << after.err;
}

} // namespace
} // namespace rb::app
