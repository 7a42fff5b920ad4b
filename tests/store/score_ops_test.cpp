/*
 * Checks adding to and spending from a stored score: the arithmetic at the int32 limits, and the
 * result when several writers share one file. The table tests run the same cases on a memory store
 * and on a SQLite store, with a new store for each case. The later tests use SQLite files only,
 * first with two connections in one process and then with two forked processes. Their expected
 * totals come out right only if an add is applied to what the file holds at the moment of writing,
 * and not to a value read earlier.
 */
#include "store_test_support.h"

#include "platform/store/memory_store.h"

#include <sys/wait.h>

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace rb::engine::test {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The same cases on each store the game can run on.
struct StoreMaker {
  const char* name;
  std::function<std::unique_ptr<KeyValueStore>(StoreTest&)> make;
};

class ScoreOpsTest : public StoreTest {
protected:
  std::vector<StoreMaker> makers() {
    // The SQLite maker goes through the captured this and not its parameter, because open() is
    // protected and cannot be called through a plain StoreTest reference.
    return {{"memory", [](StoreTest&) { return std::make_unique<MemoryStore>(); }},
            {"sqlite", [this](StoreTest&) {
               // Each case needs an absent key, so the database goes together with its side files,
               // which could still hold earlier rows. The error_code overload keeps a failed
               // removal from throwing.
               std::error_code ec;
               fs::remove(file, ec);
               fs::remove(withSuffix(file, "-wal"), ec);
               fs::remove(withSuffix(file, "-shm"), ec);
               return open();
             }}};
  }
};

TEST_F(ScoreOpsTest, AddSaturatesAtItsBoundsInsteadOfOverflowing) {
  struct Case {
    std::optional<std::int32_t> before; // nothing: the key was never written
    std::int32_t delta, min, max, after;
  };
  // For example, 2147483000 + 2000 is 2147485000, above the int32 maximum of 2147483647, so the
  // result is kMax. In the last row -300 + 100 is -200, which the lower bound raises to 0.
  const Case cases[] = {
      {std::nullopt, 2000, kMin, kMax, 2000},
      {1500, 2000, kMin, kMax, 3500},
      {2147483000, 2000, kMin, kMax, kMax},
      {kMax, kMax, kMin, kMax, kMax},
      {kMin, -1, kMin, kMax, kMin},
      {kMin, kMin, kMin, kMax, kMin},
      {kMax, kMin, kMin, kMax, -1},
      {100, -500, 0, kMax, 0},
      {100, 50, 0, 120, 120},
      {-300, 100, 0, kMax, 0}, // a value already out of bounds comes back within them
  };
  for (const auto& maker : makers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(maker.name) + " from " + (c.before ? std::to_string(*c.before) : "absent") + " add " +
                   std::to_string(c.delta));
      auto store = maker.make(*this);
      // An absent key is left unwritten, so the first row also shows that an add starts from 0.
      if (c.before) store->setInt("TOTAL_SCORE", *c.before);
      EXPECT_EQ(store->addInt("TOTAL_SCORE", c.delta, c.min, c.max), c.after);
      EXPECT_EQ(store->getInt("TOTAL_SCORE"), c.after);
    }
  }
  EXPECT_EQ(errorCount(log), 0u) << allLines(log);
}

TEST_F(ScoreOpsTest, SpendTakesThePriceAndWritesWhatItBoughtOnlyWhenTheValueCoversIt) {
  struct Case {
    std::int32_t score, price;
    std::optional<std::int32_t> left; // nothing: not enough, nothing written
  };
  // The value must be at least the price: 10000 covers 10000 and leaves 0, while -5 does not cover
  // even a price of 0. With kMin and price 1, subtracting before comparing would overflow. A price
  // of 0 on 7 succeeds and still writes the bought entry.
  const Case cases[] = {
      {15000, 10000, 5000},    {10000, 10000, 0}, {5000, 15000, std::nullopt}, {0, 1, std::nullopt},
      {kMin, 1, std::nullopt}, {kMax, kMax, 0},   {-5, 0, std::nullopt},       {7, 0, 7},
  };
  const std::array<KeyValueStore::Entry, 1> owned{{{"IS_LOCKED_CAR2", 1}}};
  for (const auto& maker : makers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(maker.name) + " score " + std::to_string(c.score) + " price " + std::to_string(c.price));
      auto store = maker.make(*this);
      store->setInt("TOTAL_SCORE", c.score);
      store->setInt("IS_LOCKED_CAR2", 0);
      EXPECT_EQ(store->spendInt("TOTAL_SCORE", c.price, owned), c.left);
      // A refused spend must leave the score as it was, and the next check shows that the bought
      // entry was not written either.
      EXPECT_EQ(store->getInt("TOTAL_SCORE"), c.left.value_or(c.score));
      EXPECT_EQ(store->getInt("IS_LOCKED_CAR2"), c.left ? 1 : 0);
    }
  }
}

// Another connection writes between this connection's steps, as a second copy of the game would.
TEST_F(StoreTest, AddsOfTwoConnectionsOnOneFileAreNeverLost) {
  auto a = open();
  auto b = open();
  ASSERT_TRUE(isSqlite(a) && isSqlite(b));
  a->setInt("TOTAL_SCORE", 1500);
  // Ten adds of 2000 on 1500 bring the file to 21500.
  for (int i = 0; i < 5; ++i) {
    a->addInt("TOTAL_SCORE", 2000);
    b->addInt("TOTAL_SCORE", 2000);
  }
  // Inside a change the add waits for the end of the change, and then builds on what the file holds.
  {
    StoreChange win(*a);
    EXPECT_EQ(a->addInt("TOTAL_SCORE", 300), 21800) << "on what this connection sees";
    a->setInt("LEVEL", 2);
    // The other connection does not see the open change: it adds to 21500 and gets 23500. When the
    // change ends, its 300 goes on top of that, giving 23800; writing back the 21800 seen inside
    // would lose this add.
    EXPECT_EQ(b->addInt("TOTAL_SCORE", 2000), 23500);
  }
  EXPECT_EQ(open()->getInt("TOTAL_SCORE"), 23800);
  EXPECT_EQ(open()->getInt("LEVEL"), 2);
  // Buy on one connection sees what the other has just added.
  a->setInt("TOTAL_SCORE", 0);
  b->addInt("TOTAL_SCORE", 15000);
  const std::array<KeyValueStore::Entry, 1> owned{{{"IS_LOCKED_CAR3", 1}}};
  // This connection last wrote 0 itself, so the spend succeeds only if it reads the 15000 the
  // other one added.
  EXPECT_EQ(a->spendInt("TOTAL_SCORE", 15000, owned), 0);
  EXPECT_EQ(b->getInt("IS_LOCKED_CAR3"), 1);
  EXPECT_EQ(b->spendInt("TOTAL_SCORE", 1, {}), std::nullopt) << "the score was spent once";
  EXPECT_EQ(errorCount(log), 0u) << allLines(log);
}

TEST_F(StoreTest, InsideAChangeASetValueAndAnAddOnOneKeyKeepTheirOrder) {
  struct Case {
    const char* what;
    std::function<void(KeyValueStore&)> inChange;
    std::int32_t expected; // the file held 1000, and another connection adds 10 during the change
  };
  // The other connection's 10 makes the file 1010 before the change is written. Two adds then give
  // 1010 + 5 + 100 = 1115, under the bound of 1200, and the spend gives 1010 - 400 = 610. A set
  // discards the file's value, so those cases end at 7 and at 7 + 5 = 12.
  const Case cases[] = {
      {"add then set: the set wins",
       [](KeyValueStore& s) {
         s.addInt("TOTAL_SCORE", 5);
         s.setInt("TOTAL_SCORE", 7);
       },
       7},
      {"set then add: the add builds on the set",
       [](KeyValueStore& s) {
         s.setInt("TOTAL_SCORE", 7);
         s.addInt("TOTAL_SCORE", 5);
       },
       12},
      {"two adds: both on the file's value",
       [](KeyValueStore& s) {
         s.addInt("TOTAL_SCORE", 5);
         s.addInt("TOTAL_SCORE", 100, 0, 1200);
       },
       1115},
      {"spend: taken from the file's value", [](KeyValueStore& s) { s.spendInt("TOTAL_SCORE", 400, {}); }, 610},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = open();
    auto b = open();
    // The file is shared by all the cases, so each one starts by putting the score back to 1000.
    a->setInt("TOTAL_SCORE", 1000);
    {
      StoreChange change(*a);
      c.inChange(*a);
      b->addInt("TOTAL_SCORE", 10);
    }
    EXPECT_EQ(open()->getInt("TOTAL_SCORE"), c.expected);
  }
}

// Two processes add at once, with nothing to keep them apart but the store itself.
TEST_F(StoreTest, AddsOfTwoProcessesAtOnceAllArrive) {
  // This temporary store is closed before the fork, as a SQLite connection must not be carried
  // into a child process.
  open()->setInt("TOTAL_SCORE", 1500);
  constexpr int kAdds = 300;
  std::array<pid_t, 2> children{};
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child logs to its own Log and reports through its exit status, since the parent cannot
      // see its memory. It leaves with _exit, so it never runs the fixture's TearDown, which would
      // delete the directory the other processes use.
      Log own;
      auto store = openStore(file, own);
      for (int i = 0; i < kAdds; ++i) store->addInt("TOTAL_SCORE", 2000);
      ::_exit(errorCount(own) == 0 ? 0 : 1);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a child logged an error";
  }
  // Both children have been waited for, so the sum is final: 1500 + 2 * 300 * 2000 = 1201500, well
  // inside int32.
  EXPECT_EQ(open()->getInt("TOTAL_SCORE"), 1500 + 2 * kAdds * 2000);
}

} // namespace
} // namespace rb::engine::test
