#include "store_test_support.h"

#include <sys/wait.h>

#include <csignal>
#include <cstdint>

namespace rb::engine::test {
namespace {

std::int32_t valueFor(std::int32_t i) { return i * 7919 - 50000; }

// The child acknowledges each write only after setInt returns, then dies without any chance to
// flush or close; every acknowledged write must be found afterwards.
[[noreturn]] void writeUntilKilled(const fs::path& file, int ackFd) {
  Log log;
  auto store = openStore(file, log);
  if (!dynamic_cast<SqliteStore*>(store.get())) ::_exit(2);
  for (std::int32_t i = 0;; ++i) {
    store->setInt('k' + std::to_string(i), valueFor(i));
    if (::write(ackFd, &i, sizeof i) != sizeof i) ::_exit(3);
  }
}

TEST_F(StoreTest, AcknowledgedWritesSurviveSigkill) {
  for (const int killAfter : {1, 9, 80, 500}) {
    SCOPED_TRACE("kill after " + std::to_string(killAfter) + " acknowledged writes");
    const fs::path killed = dir / ("killed-" + std::to_string(killAfter) + ".db");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      writeUntilKilled(killed, fds[1]);
    }
    ::close(fds[1]);
    std::int32_t last = -1;
    std::int32_t index = 0;
    for (int acked = 0; acked < killAfter && readWhole(fds[0], index); ++acked) last = index;
    ::kill(child, SIGKILL);
    // Acknowledgements already in the pipe were sent after their writes returned, so they count too.
    while (readWhole(fds[0], index)) last = index;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_GE(last + 1, killAfter);

    Log reopenLog;
    auto store = openStore(killed, reopenLog);
    ASSERT_TRUE(isSqlite(store));
    int missing = 0;
    for (std::int32_t i = 0; i <= last; ++i) missing += store->getInt('k' + std::to_string(i)) == valueFor(i) ? 0 : 1;
    EXPECT_EQ(missing, 0) << "of " << last + 1 << " acknowledged writes";
    EXPECT_EQ(errorCount(reopenLog), 0u);
  }
}

} // namespace
} // namespace rb::engine::test
