// The real game under a file-size limit: it is not ended by SIGXFSZ, it tells of the failed save
// in its log and on its notice board as it happens, and says what is lost before it ends.
#include "store_test_support.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <vector>

namespace rb::engine::test {
namespace {

struct GameRun {
  int status = -1;
  std::string err;
};

// Runs the game on `dataDir` with a script; `fileSizeLimit` 0 means none. The child starts with
// the default SIGXFSZ disposition, so that only the game's own start-up can change it.
GameRun runGame(const fs::path& dataDir, const fs::path& script, rlim_t fileSizeLimit, const fs::path& errFile) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(120);
    std::signal(SIGXFSZ, SIG_DFL);
    if (fileSizeLimit != 0) {
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(121);
    }
    std::vector<std::string> args{ROADBRAWL_EXE, "--headless",     "--quiet",  "--scene",      "game",
                                  "--data-dir",  dataDir.string(), "--script", script.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(122);
  }
  GameRun run;
  ::waitpid(pid, &run.status, 0);
  run.err = readBytes(errFile);
  return run;
}

TEST_F(StoreTest, GameUnderAFileSizeLimitReportsTheFailedSaveAndWhatIsLost) {
  const fs::path first = dir / "first.scn";
  writeBytes(first, "frames 2\npref TOTAL_SCORE 100\nframes 2\n");
  GameRun run = runGame(dir, first, 0, dir / "first.err");
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;

  // Every write is one more frame in the -wal file, which soon reaches the limit.
  const rlim_t limit = 64 * 1024;
  std::string script = "frames 2\n";
  for (int i = 1; i <= 40; ++i) script += "pref TOTAL_SCORE " + std::to_string(1000 + i) + "\n";
  script += "frames 2\n"
            "expect prefs.TOTAL_SCORE == 1040\n"
            "expect-log \"could not save key\"\n"
            "expect-log \"notice: Progress not saved: the file may grow no larger. Will try again.\"\n";
  const fs::path limited = dir / "limited.scn";
  writeBytes(limited, script);
  run = runGame(dir, limited, limit, dir / "limited.err");
  ASSERT_FALSE(WIFSIGNALED(run.status)) << "ended by signal " << WTERMSIG(run.status);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
  EXPECT_NE(run.err.find("progress lost"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("TOTAL_SCORE = 1040"), std::string::npos) << run.err;

  // What was saved before the limit is there; nothing was moved aside.
  Log quiet;
  const std::int32_t kept = openStore(file, quiet)->getInt("TOTAL_SCORE");
  EXPECT_GT(kept, 1000);
  EXPECT_LT(kept, 1040);
  EXPECT_FALSE(fs::exists(withSuffix(file, ".broken-1")));
}

} // namespace
} // namespace rb::engine::test
