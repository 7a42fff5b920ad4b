/*
 * Checks that one process at a time can hold a data directory's lock and that a refusal explains
 * itself. A forked child takes the lock and sends one byte through a pipe once it has its answer,
 * so the parent's own attempts on the same directory begin only after that.
 */
#include "store_test_support.h"

#include "platform/backends/sqlite/data_dir_lock.h"

#include <sys/wait.h>

#include <csignal>

namespace rb::engine::test {
namespace {

using Outcome = DataDirLock::Outcome;

// A child process that takes the lock of `dir`, reports what it got, and waits to be killed.
class Holder {
public:
  explicit Holder(const fs::path& dir) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      // Stays in scope through the pause below, so a lock that was won is held until the process
      // is killed.
      const auto lock = DataDirLock::take(dir);
      const char got = lock.outcome() == Outcome::Held ? 'H' : 'x';
      [[maybe_unused]] const ssize_t n = ::write(fds[1], &got, 1);
      ::pause();
      ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's write end is closed first, so a child that dies without answering ends this
    // read instead of leaving it waiting.
    if (pid_ > 0) readWhole(fds[0], got_);
    ::close(fds[0]);
  }
  ~Holder() { kill(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool holds() const { return got_ == 'H'; }
  pid_t pid() const { return pid_; }
  // As a crash would: the child never closes anything itself.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // Keeps the destructor from signalling a child already reaped, whose number another process
    // may have by then.
    pid_ = -1;
  }

private:
  pid_t pid_ = -1;
  char got_ = 0;
};

TEST_F(StoreTest, OneProcessAtATimeHoldsADataDirectoryAndACrashedHolderBlocksNobody) {
  Holder first(dir);
  ASSERT_TRUE(first.holds());
  {
    // Destroyed at the end of this block, so the next attempt also covers what a refused lock does
    // on destruction.
    const auto second = DataDirLock::take(dir);
    EXPECT_EQ(second.outcome(), Outcome::InUse);
    EXPECT_NE(second.message().find(dir.string()), std::string::npos) << second.message();
    EXPECT_NE(second.message().find("process " + std::to_string(first.pid())), std::string::npos) << second.message();
  }
  EXPECT_EQ(DataDirLock::take(dir).outcome(), Outcome::InUse) << "a refused copy does not loosen the lock";

  first.kill();
  // Kept in a variable because the lock must still be held when `third` tries for it.
  auto next = DataDirLock::take(dir);
  EXPECT_EQ(next.outcome(), Outcome::Held) << next.message();
  Holder third(dir);
  EXPECT_FALSE(third.holds()) << "held again, by this process";

  // Other directories are apart, as parallel runs on directories of their own must be.
  Holder elsewhere(dir / "other");
  EXPECT_TRUE(elsewhere.holds());
}

TEST_F(StoreTest, LockThatCannotBeTakenSaysWhyAndNamesTheDirectory) {
  writeBytes(dir / "file", "x");
  struct Case {
    const char* what;
    fs::path at;
  };
  // Neither place depends on file modes, which would not stop a test run as root.
  const Case cases[] = {{"a directory under a file", dir / "file" / "data"},
                        {"the lock file's place taken by a directory", dir / "taken"}};
  fs::create_directories(dir / "taken" / std::string(kLockFileName));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto lock = DataDirLock::take(c.at);
    EXPECT_EQ(lock.outcome(), Outcome::Unavailable);
    EXPECT_NE(lock.message().find(c.at.string()), std::string::npos) << lock.message();
  }
}

} // namespace
} // namespace rb::engine::test
