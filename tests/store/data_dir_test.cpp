/*
 * Checks where the store is placed and how its files are removed. One test runs a table of
 * environment values through both the path function and its warning; the other removes a store in
 * a real temporary directory, once with success and once with a store that resists.
 */
#include "platform/backends/sqlite/data_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace rb::engine {
namespace {

// An absolute first value wins, then an absolute home with .local/share added; unset, empty and
// relative values are all passed over. With neither usable the path is the bare relative name, so
// the warning puts the working directory before it: /work/here gives /work/here/roadbrawl.
TEST(DataDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdgDataHome;
    const char* home;
    const char* expected;
    bool warned; // the player is told where the store goes
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/roadbrawl", false},
      {nullptr, "/home/u", "/home/u/.local/share/roadbrawl", false},
      {"", "/home/u", "/home/u/.local/share/roadbrawl", false},
      {"relative/data", "/home/u", "/home/u/.local/share/roadbrawl", false},
      {"/data", nullptr, "/data/roadbrawl", false},
      {nullptr, "", "roadbrawl", true},
      {nullptr, nullptr, "roadbrawl", true},
      {"relative/data", "relative/home", "roadbrawl", true},
  };
  for (const auto& c : cases) {
    // A std::string must not be built from a null pointer, and the substitute also tells unset
    // from empty in a failure.
    const std::string said =
        std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " / " + (c.home ? c.home : "(unset)");
    EXPECT_EQ(dataDirFrom(c.xdgDataHome, c.home), std::filesystem::path(c.expected)) << said;
    const std::string warning = fallbackDataDirWarning(c.xdgDataHome, c.home, "/work/here");
    if (c.warned) {
      EXPECT_NE(warning.find("progress is kept in /work/here/roadbrawl"), std::string::npos) << said << ": " << warning;
    } else {
      EXPECT_EQ(warning, "") << said;
    }
  }
}

// What --fresh leaves when it stops part-way (here at a store it cannot remove): never a -wal or
// -shm without its store.
TEST(DataDir, FreshRemovesTheCompanionsBeforeTheStore) {
  namespace fs = std::filesystem;
  // The name is the same on every run, so each case first clears what an earlier one may have
  // left.
  const fs::path dir = fs::path(testing::TempDir()) / "data_dir_fresh";
  struct Case {
    bool storeRemovable;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path store = dir / "progress.db";
    if (c.storeRemovable) {
      std::ofstream(store) << "db";
    } else {
      fs::create_directories(store / "held"); // a directory with something in it is not removed
    }
    for (const char* companion : {"progress.db-wal", "progress.db-shm", "progress.db-journal"}) {
      std::ofstream(dir / companion) << "x";
    }
    // A neighbour that is not one of the store's files and has to survive both cases.
    std::ofstream(dir / "other.txt") << "mine";
    std::string error;
    EXPECT_EQ(removeStoreFiles(store, error), c.storeRemovable) << error;
    // Checked when the store resists too: a removal that gave up at the store before reaching
    // these would leave them behind.
    for (const char* companion : {"progress.db-wal", "progress.db-shm", "progress.db-journal"}) {
      EXPECT_FALSE(fs::exists(dir / companion)) << companion;
    }
    EXPECT_EQ(fs::exists(store), !c.storeRemovable);
    EXPECT_TRUE(fs::exists(dir / "other.txt"));
    if (!c.storeRemovable) {
      EXPECT_NE(error.find("cannot remove " + store.string()), std::string::npos) << error;
    }
  }
  fs::remove_all(dir);
}

} // namespace
} // namespace rb::engine
