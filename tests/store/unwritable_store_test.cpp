// Stores that cannot be written, or not read, at start: none of them is damage, so none is moved
// aside. What can be read is played on in memory, and the player is told progress will not be kept.
#include "fault_vfs.h"
#include "store_test_support.h"

#include "platform/store/memory_store.h"

#include <functional>
#include <map>
#include <vector>

namespace rb::engine::test {
namespace {

// Every file of the directory with its bytes and mode.
std::map<std::string, std::string> filesOf(const fs::path& dir) {
  std::map<std::string, std::string> result;
  for (const auto& entry : fs::directory_iterator(dir)) {
    struct stat info {};
    ::stat(entry.path().c_str(), &info);
    const std::string bytes = readBytes(entry.path());
    result[entry.path().filename().string()] = std::to_string(info.st_mode) + ", " + std::to_string(bytes.size()) +
                                               " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return result;
}

const Entries kProgress{{"IS_LOCKED_CAR3", 1}, {"LEVEL", 4}, {"TOTAL_SCORE", 3000}};

void makeStore(const fs::path& file) {
  Log quiet;
  auto store = openStore(file, quiet);
  for (const auto& [key, value] : kProgress) store->setInt(key, value);
}

struct UnwritableCase {
  const char* name;
  void (*deny)(FaultVfs& vfs, const fs::path& file);
  bool readable;                // what the file holds is played on
  const char* logged;           // in the error line that names the file
  bool realPermissions = false; // checked as an ordinary user, which root is not
};

const UnwritableCase kUnwritableCases[] = {
    {"OpensReadOnly", [](FaultVfs& vfs, const fs::path&) { vfs.readOnly = true; }, true, "cannot be opened for saving"},
    {"AccessDenied", [](FaultVfs& vfs, const fs::path&) { vfs.accessDenied = true; }, false, "permission denied"},
    {"ModeReadOnly", [](FaultVfs&, const fs::path& f) { fs::permissions(f, fs::perms::owner_read); }, true,
     "cannot be opened for saving", true},
    {"ModeNone", [](FaultVfs&, const fs::path& f) { fs::permissions(f, fs::perms::none); }, false, "Permission denied",
     true},
    {"ReadOnlyDirectory",
     [](FaultVfs&, const fs::path& f) {
       fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
     },
     true, "cannot be opened for saving", true},
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class UnwritableStoreTest : public StoreTest, public ::testing::WithParamInterface<UnwritableCase> {
protected:
  void check(const UnwritableCase& c);
  FaultVfs vfs;
};

TEST_P(UnwritableStoreTest, IsLeftWhereItIsAndPlayedOnInMemory) {
  const UnwritableCase& c = GetParam();
  if (c.realPermissions) {
    asOrdinaryUser(dir, [&] { check(c); });
  } else {
    check(c);
  }
}

void UnwritableStoreTest::check(const UnwritableCase& c) {
  file = dir / "data" / "progress.db";
  makeStore(file);
  c.deny(vfs, file);
  const auto before = filesOf(file.parent_path());

  auto store = open();
  ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
  EXPECT_EQ(store->entries(), c.readable ? kProgress : Entries{});
  EXPECT_EQ(filesOf(file.parent_path()), before) << "nothing moved aside, nothing written";
  EXPECT_TRUE(hasErrorWith(log, {file.string(), c.logged, "will not be saved"})) << allLines(log);
  EXPECT_EQ(errorCount(log), 1u) << allLines(log);

  HeardNotices heard;
  store->setNotices(&heard);
  ASSERT_EQ(heard.said.size(), 1u) << "told when there is someone to tell";
  EXPECT_NE(heard.said[0].find("progress.db"), std::string::npos) << heard.said[0];
  EXPECT_NE(heard.said[0].find("will not be kept"), std::string::npos) << heard.said[0];

  EXPECT_EQ(store->unsavedReport(), "") << "nothing of this run is lost yet";
  store->setInt("TOTAL_SCORE", 3500);
  EXPECT_EQ(store->getInt("TOTAL_SCORE"), 3500);
  EXPECT_NE(store->unsavedReport().find(file.string()), std::string::npos) << "said again at exit";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableStoreTest, ::testing::ValuesIn(kUnwritableCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Another copy of the game holds the file's lock: the store cannot be opened, but its file can be
// read as it was before the other copy wrote.
TEST_F(StoreTest, LockedStoreIsPlayedOnFromWhatItsFileHolds) {
  makeStore(file);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; INSERT INTO prefs VALUES('other', 1);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  auto store = open();
  sqlite3_close(holder);
  ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
  EXPECT_EQ(store->entries(), kProgress);
  EXPECT_TRUE(hasErrorWith(log, {file.string(), "locked", "will not be saved"})) << allLines(log);
  EXPECT_FALSE(fs::exists(withSuffix(file, ".broken-1")));
}

// A disk that is full at the first start: nothing can be made, nothing is moved aside, and the
// game plays on in memory.
TEST_F(StoreTest, FullDiskAtTheFirstStartPlaysOnInMemory) {
  FaultVfs vfs;
  vfs.diskFull = true;
  auto store = open();
  ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
  EXPECT_TRUE(hasErrorWith(log, {file.string(), "full", "will not be saved"})) << allLines(log);
  EXPECT_FALSE(fs::exists(withSuffix(file, ".broken-1")));
  HeardNotices heard;
  store->setNotices(&heard);
  ASSERT_EQ(heard.said.size(), 1u);
  EXPECT_NE(heard.said[0].find("will not be kept"), std::string::npos) << heard.said[0];
}

} // namespace
} // namespace rb::engine::test
