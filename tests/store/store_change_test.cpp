/*
 * Checks that writes grouped in a StoreChange reach the file together or not at all. Inside the
 * scope the store reads back its own pending values, while a separate read-only connection still
 * finds the old rows. The write takes place when the outermost scope ends, so the position of each
 * closing brace is part of what is tested. A change that cannot be written stays in memory and
 * goes out with the next one.
 */
#include "store_test_support.h"

#include "platform/store/memory_store.h"

#include <vector>

namespace rb::engine::test {
namespace {

using Entries = std::vector<KeyValueStore::Entry>;

// What the file holds now, read by a connection of its own as another program would.
Entries inFile(const fs::path& file) {
  // A failure to open or prepare gives an empty list and no error, so a test that expects rows
  // fails on the comparison.
  Entries rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                          sqlite3_column_int(statement, 1));
      }
    }
    sqlite3_finalize(statement);
  }
  // Runs after a failed open too, because SQLite normally hands back a handle even then, and it
  // must be closed.
  sqlite3_close(db);
  return rows;
}

TEST_F(StoreTest, ChangeIsSeenInsideAndReachesTheFileOnlyWhenTheOutermostScopeEnds) {
  auto store = open();
  ASSERT_TRUE(isSqlite(store));
  store->setInt("score", 100);
  {
    StoreChange outer(*store);
    store->setInt("score", 40);
    store->setInt("car", 1);
    store->setInt("score", 30); // the last write of a key wins
    EXPECT_EQ(store->getInt("score"), 30);
    EXPECT_TRUE(store->hasKey("car"));
    {
      // The end of this nested scope writes nothing: the file is read after it and still holds
      // just the first score.
      StoreChange inner(*store);
      store->setInt("level", 2);
      EXPECT_EQ(store->getInt("level"), 2);
    }
    EXPECT_EQ(store->entries(), (Entries{{"car", 1}, {"level", 2}, {"score", 30}}));
    EXPECT_EQ(inFile(file), (Entries{{"score", 100}})) << "nothing before the outermost scope ends";
  }
  EXPECT_EQ(inFile(file), (Entries{{"car", 1}, {"level", 2}, {"score", 30}}));
  { StoreChange empty(*store); }

  store = open();
  EXPECT_EQ(store->entries(), (Entries{{"car", 1}, {"level", 2}, {"score", 30}}));
  EXPECT_TRUE(log.lines().empty()) << allLines(log);
}

TEST_F(StoreTest, ChangeThatCannotBeWrittenIsKeptWholeAndSavedWithTheNextChange) {
  auto store = open();
  store->setInt("score", 12000);
  {
    FileSizeLimit limit(fs::file_size(withSuffix(file, "-wal")));
    ASSERT_TRUE(limit.active());
    // Declared after the limit, so it is destroyed first and its write is tried while the limit
    // still holds. In the other order the write would succeed.
    StoreChange purchase(*store);
    store->setInt("car", 1);
    store->setInt("score", 2000);
  }
  EXPECT_EQ(store->getInt("car"), 1);
  EXPECT_EQ(store->getInt("score"), 2000);
  EXPECT_EQ(store->entries(), (Entries{{"car", 1}, {"score", 2000}})) << "unsaved values are listed too";
  // The file shows neither the car nor the lower score, so the price is never taken without the
  // purchase.
  EXPECT_EQ(inFile(file), (Entries{{"score", 12000}})) << "neither half of the change";
  EXPECT_TRUE(hasErrorWith(log, {file.string(), "\"car\""})) << allLines(log);
  EXPECT_TRUE(hasErrorWith(log, {file.string(), "\"score\""})) << allLines(log);

  // A later win that writes only the score must not leave the car's price taken without the car.
  {
    StoreChange win(*store);
    // Reads the unsaved 2000 and makes it 2500. The car is not written here, so it reaches the
    // file only because the store still holds it from the failed change.
    store->setInt("score", store->getInt("score") + 500);
    store->setInt("level", 2);
  }
  EXPECT_EQ(inFile(file), (Entries{{"car", 1}, {"level", 2}, {"score", 2500}}));
  store = open();
  EXPECT_EQ(store->entries(), (Entries{{"car", 1}, {"level", 2}, {"score", 2500}}));
  // One error for each of the two keys in the failed change; the later change and the reopen add
  // none.
  EXPECT_EQ(errorCount(log), 2u);
}

TEST(MemoryStoreTest, ListsEveryKeyInKeyOrderAndReadsItsChangeInside) {
  MemoryStore store;
  EXPECT_TRUE(store.entries().empty());
  store.setInt("b", 2);
  store.setInt("a", -1);
  {
    // The memory store has no file to defer to, yet it must accept the same scope and show the new
    // value of "b" before the scope ends.
    StoreChange change(store);
    store.setInt("c", 3);
    store.setInt("b", 5);
    EXPECT_EQ(store.getInt("b"), 5);
  }
  EXPECT_EQ(store.entries(), (Entries{{"a", -1}, {"b", 5}, {"c", 3}}));
}

} // namespace
} // namespace rb::engine::test
