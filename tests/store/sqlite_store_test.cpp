/*
 * Checks the SQLite store against its file: what is written, what is read back, and what marks the
 * file carries. Most tests write through one store and then open another on the same path, so that
 * the values must come from the file and not from memory. Where a test needs a view or a change
 * from outside the store, it runs SQL on the file through a separate connection. Several tests
 * also require an empty log, so a problem that the store recovered from would still fail them.
 */
#include "store_test_support.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace rb::engine::test {
namespace {

TEST_F(StoreTest, ReadsBackWhatWasWrittenAndZeroForAbsentKeys) {
  auto store = open();
  ASSERT_TRUE(isSqlite(store));
  EXPECT_EQ(store->getInt("coins"), 0);
  EXPECT_FALSE(store->hasKey("coins"));

  store->setInt("coins", 250);
  store->setInt("level", 3);
  store->setInt("coins", 40);
  EXPECT_EQ(store->getInt("coins"), 40);
  EXPECT_EQ(store->getInt("level"), 3);
  EXPECT_TRUE(store->hasKey("level"));
  // Keys are case-sensitive: "level" exists and "Level" does not.
  EXPECT_FALSE(store->hasKey("Level"));

  // getInt gives 0 for an absent key as well, so hasKey is what tells a stored zero from no value.
  store->setInt("zero", 0);
  EXPECT_TRUE(store->hasKey("zero"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTest, ValuesPersistAcrossReopenAndMissingDirectoriesAreCreated) {
  file = dir / "a" / "b" / "progress.db";
  // The temporary store is destroyed at the end of this statement, so the next open is a real
  // reopen. Neither "a" nor "b" exists beforehand.
  open()->setInt("best_lap", 71234);
  auto store = open();
  ASSERT_TRUE(isSqlite(store));
  EXPECT_EQ(store->getInt("best_lap"), 71234);
  EXPECT_FALSE(store->hasKey("other"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTest, ExtremeValuesRoundTrip) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  const std::vector<std::int32_t> values{kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
  {
    auto store = open();
    store->setInt("flip", kMax);
    // Replaces the largest value with the smallest, so an update is tested at the limits as well
    // as an insert.
    store->setInt("flip", kMin);
    for (std::size_t i = 0; i < values.size(); ++i) store->setInt('v' + std::to_string(i), values[i]);
  }
  auto store = open();
  EXPECT_EQ(store->getInt("flip"), kMin);
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(store->getInt('v' + std::to_string(i)), values[i]) << i;
}

TEST_F(StoreTest, KeysAreDataNeverSql) {
  // The explicit length 10 keeps the NUL and the text after it in the key. A store that stopped at
  // the NUL would merge that key with the plain "nul" that follows.
  const std::vector<std::string> keys{"x'); DROP TABLE prefs;--",
                                      "\"quoted\"",
                                      "it's",
                                      "'",
                                      "",
                                      "%",
                                      "_",
                                      "a b\tc\nd",
                                      "ключ",
                                      std::string(2000, 'k'),
                                      std::string("nul\0inside", 10),
                                      "nul"};
  auto store = open();
  store->setInt("coins", 7);
  // A key that reached SQL as a LIKE pattern or as text would match here.
  EXPECT_FALSE(store->hasKey("%"));
  // Five underscores, as a LIKE pattern, would match the five letters of "coins".
  EXPECT_FALSE(store->hasKey("_____"));
  // Each key gets its own value, 100 plus its index, so two keys that were mixed up show as a
  // wrong number.
  for (std::size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<std::int32_t>(i) + 100);

  store = open();
  ASSERT_TRUE(isSqlite(store));
  EXPECT_EQ(store->getInt("coins"), 7);
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(store->getInt(keys[i]), static_cast<std::int32_t>(i) + 100) << i;
  // Twelve keys and "coins" make 13 rows; a merged or dropped key would make fewer.
  EXPECT_EQ(queryText(file, "SELECT count(*) FROM prefs"), std::to_string(keys.size() + 1));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTest, ValuesOutsideInt32WrittenByAnotherProgramReadClamped) {
  open()->setInt("big", 1);
  // 1099511627776 is 2 to the power 40, whose low 32 bits are all zero, so plain truncation would
  // read 0 and not the limit. The store opened above has already made the prefs table this SQL
  // needs.
  runSql(file, "UPDATE prefs SET value = 1099511627776 WHERE key = 'big';"
               "INSERT INTO prefs VALUES('small', -1099511627776);");
  auto store = open();
  EXPECT_EQ(store->getInt("big"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store->getInt("small"), std::numeric_limits<std::int32_t>::min());
}

TEST_F(StoreTest, FileIsMarkedAsOursAndKeptInWalMode) {
  open()->setInt("k", 1);
  EXPECT_EQ(queryText(file, "PRAGMA application_id"), std::to_string(kStoreApplicationId));
  EXPECT_EQ(queryText(file, "PRAGMA user_version"), std::to_string(kStoreSchemaVersion));
  // WAL mode is recorded in the database file, so a separate connection still finds it after the
  // store has closed.
  EXPECT_EQ(queryText(file, "PRAGMA journal_mode"), "wal");
}

TEST_F(StoreTest, EmptyFileIsInitialisedInPlace) {
  // SQLite accepts a file of zero length as an empty database, so the store can build its table
  // there without setting the file aside.
  writeBytes(file, "");
  auto store = open();
  ASSERT_TRUE(isSqlite(store));
  store->setInt("k", 9);
  EXPECT_EQ(store->getInt("k"), 9);
  EXPECT_FALSE(fs::exists(withSuffix(file, ".broken-1")));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTest, FailedWriteIsLoggedOnceKeptInMemoryAndSavedWithTheNextWrite) {
  auto store = open();
  store->setInt("saved", 1);
  // Taken after a successful write, while the store is open, so the log file exists and its size
  // is the point beyond which the next append fails.
  const auto walSize = fs::file_size(withSuffix(file, "-wal"));
  {
    FileSizeLimit limit(walSize);
    ASSERT_TRUE(limit.active());
    store->setInt("lost", 2);
    // A second failure on the same key adds no second error, yet its value, 3, replaces the 2 held
    // in memory.
    store->setInt("lost", 3);
  }
  EXPECT_EQ(store->getInt("lost"), 3);
  EXPECT_TRUE(store->hasKey("lost"));
  EXPECT_EQ(errorCount(log), 1u);
  EXPECT_TRUE(hasErrorWith(log, {file.string(), "\"lost\""}));

  // The limit has been lifted, so this write succeeds and takes "lost" with it; the reopen below
  // proves that both are in the file.
  store->setInt("after", 5);
  EXPECT_EQ(errorCount(log), 1u);
  store = open();
  EXPECT_EQ(store->getInt("saved"), 1);
  EXPECT_EQ(store->getInt("after"), 5);
  EXPECT_EQ(store->getInt("lost"), 3) << "saved with the next write that succeeded";
}

} // namespace
} // namespace rb::engine::test
