// Saves that fail during play: the player hears of it at once, the values are kept and read back,
// and they reach the file when it can take them again (at the next write, or a retry).
#include "fault_vfs.h"
#include "store_test_support.h"

#include "platform/store/memory_store.h"

#include <functional>
#include <memory>
#include <vector>

namespace rb::engine::test {
namespace {

// Reads through a second store on the same path, so the result is what another connection finds in
// the file and not what the store under test holds in memory. Its private log keeps messages from
// this read out of the test's own log.
Entries inFile(const fs::path& file) {
  Log quiet;
  return openStore(file, quiet)->entries();
}

// A fault that lasts as long as the handle it returns.
struct FaultCase {
  const char* name;
  // The fault starts when this is called and ends when the last copy of the returned handle goes.
  // The DiskFull handle refers to the vfs by reference, so the vfs must outlive it.
  std::function<std::shared_ptr<void>(FaultVfs& vfs, const fs::path& file)> begin;
  const char* words; // what the player is told went wrong
};

const FaultCase kFaults[] = {
    {"DiskFull",
     [](FaultVfs& vfs, const fs::path&) -> std::shared_ptr<void> {
       vfs.diskFull = true;
       // A shared_ptr made from nullptr with a deleter still runs that deleter when its last owner
       // goes, which is what clears the flag at the end of the caller's scope.
       return {nullptr, [&vfs](void*) { vfs.diskFull = false; }};
     },
     "the disk is full"},
    // The signal is ignored, as the game does at start, so the write fails with EFBIG.
    {"FileSizeLimit",
     [](FaultVfs&, const fs::path& file) -> std::shared_ptr<void> {
       // The limit is the present size of the write-ahead log, so the next append to it goes over.
       // The log file must already exist, since file_size throws on a missing one; begin therefore
       // has to run after a first write, with the store still open.
       auto limit = std::make_shared<FileSizeLimit>(fs::file_size(withSuffix(file, "-wal")));
       // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
       // return the handle.
       EXPECT_TRUE(limit->active());
       return limit;
     },
     "the file may grow no larger"},
};

// NextAdd: the score added to in one step, as a reward or a win does.
enum class RetryBy { NextWrite, NextAdd, Retry };

// Runs each fault with each way of trying again. The store is a local of the test body, so it is
// destroyed before the fixture's vfs and heard, which it works with.
class FailedSaveTest : public StoreTest, public ::testing::WithParamInterface<std::tuple<FaultCase, RetryBy>> {
protected:
  FaultVfs vfs;
  HeardNotices heard;
};

// Saves 1000, then fails on 1500 and on a purchase that leaves score 500 and car 1. The file must
// stay at 1000 until a later save succeeds, and that save must bring the purchase with it.
TEST_P(FailedSaveTest, IsToldAtOnceKeptAndSavedWhenTheFileTakesItAgain) {
  const auto& [fault, retryBy] = GetParam();
  auto store = open();
  ASSERT_TRUE(isSqlite(store));
  store->setNotices(&heard);
  store->setInt("score", 1000);
  // A save that succeeds with no failure before it tells the player nothing, so each notice
  // counted below comes from the fault.
  ASSERT_TRUE(heard.said.empty());
  {
    auto lasting = fault.begin(vfs, file);
    store->setInt("score", 1500);
    ASSERT_EQ(heard.said.size(), 1u) << "told once, at the first failure";
    EXPECT_NE(heard.last().find(fault.words), std::string::npos) << heard.last();
    EXPECT_NE(heard.last().find("Will try again"), std::string::npos) << heard.last();
    {
      // The change is written when this inner scope closes, while the fault still lasts, so the
      // purchase fails as a whole.
      StoreChange purchase(*store);
      store->setInt("score", 500);
      store->setInt("car", 1);
    }
    EXPECT_EQ(store->getInt("score"), 500);
    EXPECT_EQ(store->getInt("car"), 1);
    EXPECT_FALSE(store->retrySaving());
    // The count of one covers the failed purchase too: neither it nor the failed retry adds to the
    // notice given for 1500.
    EXPECT_EQ(heard.said.size(), 1u) << "a retry that fails again says nothing new";
    const std::string report = store->unsavedReport();
    EXPECT_NE(report.find(file.string()), std::string::npos) << report;
    // The report shows the latest value, 500, and not the 1500 whose save failed first.
    EXPECT_NE(report.find("score = 500"), std::string::npos) << report;
    EXPECT_TRUE(hasErrorWith(log, {file.string(), "could not save"})) << allLines(log);
  }
  // The fault is over here, but its end alone saves nothing: the file keeps 1000 until the store
  // is next asked to write.
  EXPECT_EQ(inFile(file), (Entries{{"score", 1000}}));

  if (retryBy == RetryBy::NextWrite) {
    // Writes an unrelated key, so score and car can reach the file only if the store adds its
    // unsaved values to this write.
    store->setInt("level", 2);
  } else {
    EXPECT_TRUE(store->retrySaving());
  }
  EXPECT_EQ(heard.last(), "Progress saved.");
  EXPECT_EQ(store->unsavedReport(), "");
  Entries expected{{"car", 1}, {"score", 500}};
  // Entries compare in key order, and "level" sorts between "car" and "score", hence the insert at
  // index 1.
  if (retryBy == RetryBy::NextWrite) expected.insert(expected.begin() + 1, {"level", 2});
  EXPECT_EQ(inFile(file), expected);
}

// Two faults by two ways give four tests, such as DiskFullThenRetry. NextAdd is left out, and the
// name function would label it ThenRetry, so adding it here needs a third name, as test names must
// be unique.
INSTANTIATE_TEST_SUITE_P(Cases, FailedSaveTest,
                         ::testing::Combine(::testing::ValuesIn(kFaults),
                                            ::testing::Values(RetryBy::NextWrite, RetryBy::Retry)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  (std::get<1>(p.param) == RetryBy::NextWrite ? "ThenNextWrite" : "ThenRetry");
                         });

// A store whose file goes while the game runs: what it held is written to a new one.
struct VanishCase {
  const char* name;
  void (*vanish)(const fs::path& dir, const fs::path& file);
};

const VanishCase kVanishCases[] = {
    {"FileDeleted",
     [](const fs::path&, const fs::path& file) {
       // Removing a file that does not exist is no error for fs::remove, so it does not matter
       // which side files are present.
       for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(withSuffix(file, suffix));
     }},
    {"OnlyTheDatabaseDeleted", [](const fs::path&, const fs::path& file) { fs::remove(file); }},
    {"DirectoryRemoved", [](const fs::path& dir, const fs::path&) { fs::remove_all(dir); }},
};

class VanishedStoreTest : public StoreTest, public ::testing::WithParamInterface<std::tuple<VanishCase, RetryBy>> {
protected:
  // The base SetUp must come first, as it makes dir. The extra "data" level lets DirectoryRemoved
  // delete the store's directory without deleting the fixture's own.
  void SetUp() override {
    StoreTest::SetUp();
    file = dir / "data" / "progress.db";
  }
  HeardNotices heard;
};

// The store stays open while its file goes. On POSIX an open handle to a deleted file goes on
// accepting writes that no path leads to, so the store has to notice the loss itself and write
// both keys to a new file.
TEST_P(VanishedStoreTest, IsMadeAgainWithEverythingItHeld) {
  const auto& [vanishing, retryBy] = GetParam();
  auto store = open();
  ASSERT_TRUE(isSqlite(store));
  store->setNotices(&heard);
  store->setInt("LEVEL", 3);
  store->setInt("TOTAL_SCORE", 2500);
  vanishing.vanish(file.parent_path(), file);
  ASSERT_FALSE(fs::exists(file));

  if (retryBy == RetryBy::NextWrite) {
    store->setInt("TOTAL_SCORE", 3000);
  } else if (retryBy == RetryBy::NextAdd) {
    // 2500 + 500 gives 3000 only if the add builds on the value the store held; starting from a
    // new, empty file it would give 500.
    EXPECT_EQ(store->addInt("TOTAL_SCORE", 500), 3000);
  } else {
    EXPECT_TRUE(store->retrySaving());
  }
  EXPECT_TRUE(hasErrorWith(log, {file.string(), "was removed"})) << allLines(log);
  EXPECT_FALSE(heard.said.empty());
  EXPECT_EQ(heard.last(), "Progress saved.");
  // The retry adds no score of its own, so 2500 stays; the other two ways both end at 3000.
  const std::int32_t score = retryBy == RetryBy::Retry ? 2500 : 3000;
  EXPECT_EQ(inFile(file), (Entries{{"LEVEL", 3}, {"TOTAL_SCORE", score}}));
  store->setInt("LEVEL", 4);
  EXPECT_EQ(inFile(file), (Entries{{"LEVEL", 4}, {"TOTAL_SCORE", score}})) << "later writes go to the new file";
}

INSTANTIATE_TEST_SUITE_P(Cases, VanishedStoreTest,
                         ::testing::Combine(::testing::ValuesIn(kVanishCases),
                                            ::testing::Values(RetryBy::NextWrite, RetryBy::NextAdd, RetryBy::Retry)),
                         [](const auto& p) {
                           const RetryBy by = std::get<1>(p.param);
                           return std::string(std::get<0>(p.param).name) + (by == RetryBy::NextWrite ? "ThenNextWrite"
                                                                            : by == RetryBy::NextAdd ? "ThenNextAdd"
                                                                                                     : "ThenRetry");
                         });

// Here making the file again must fail as well, so the values live on in memory and the report is
// where they can still be read.
TEST_F(StoreTest, StoreThatCannotBeMadeAgainKeepsItsValuesAndSaysWhatIsLost) {
  file = dir / "data" / "progress.db";
  auto store = open();
  HeardNotices heard;
  store->setNotices(&heard);
  store->setInt("TOTAL_SCORE", 2500);
  fs::remove_all(file.parent_path());
  // A plain file now has the directory's name, so neither the directory nor a database inside it
  // can be created.
  writeBytes(file.parent_path(), "a file where the directory was");

  store->setInt("IS_LOCKED_CAR3", 1);
  EXPECT_EQ(store->getInt("TOTAL_SCORE"), 2500);
  EXPECT_EQ(store->getInt("IS_LOCKED_CAR3"), 1);
  EXPECT_EQ(store->entries(), (Entries{{"IS_LOCKED_CAR3", 1}, {"TOTAL_SCORE", 2500}}));
  EXPECT_NE(heard.last().find("removed"), std::string::npos) << heard.last();
  EXPECT_FALSE(store->retrySaving());
  const std::string report = store->unsavedReport();
  EXPECT_NE(report.find(file.string()), std::string::npos) << report;
  EXPECT_NE(report.find("TOTAL_SCORE = 2500"), std::string::npos) << report;
  EXPECT_NE(report.find("IS_LOCKED_CAR3 = 1"), std::string::npos) << report;
}

TEST_F(StoreTest, NoticeGivenBeforeAnyoneListensWaitsForTheFirstListener) {
  MemoryStore store;
  // No listener is set yet. The second notice replaces this one, so a late listener hears the
  // present state and not a backlog.
  store.notifyPlayer("first");
  store.notifyPlayer("second");
  HeardNotices heard;
  store.setNotices(&heard);
  EXPECT_EQ(heard.said, (std::vector<std::string>{"second"})) << "only how things stand now";
  store.notifyPlayer("third");
  store.setNotices(nullptr);
  // Setting the listener again must not repeat "third", which was delivered when it was given.
  store.setNotices(&heard);
  EXPECT_EQ(heard.said, (std::vector<std::string>{"second", "third"})) << "nothing is told twice";
}

TEST(LogTest, ForwardsEveryLineWrittenWhileForwarding) {
  Log storeLog;
  Log gameLog;
  storeLog.error("before");
  storeLog.forwardTo(&gameLog);
  storeLog.error("during");
  storeLog.forwardTo(nullptr);
  storeLog.error("after");
  // ASSERT stops the test here if the count is wrong, since the lines below index the first
  // element.
  ASSERT_EQ(gameLog.lines().size(), 1u);
  EXPECT_EQ(gameLog.lines()[0].text, "during");
  EXPECT_EQ(gameLog.lines()[0].level, LogLevel::Error);
  // Forwarding copies lines and does not move them: the store's log keeps all three.
  EXPECT_EQ(storeLog.lines().size(), 3u);
}

} // namespace
} // namespace rb::engine::test
