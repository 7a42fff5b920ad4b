#include "store_test_support.h"

#include "platform/store/memory_store.h"

#include <sys/wait.h>

#include <map>

namespace rb::engine::test {
namespace {

// A file or directory tree as relative names and bytes, to compare before and after a move.
std::map<std::string, std::string> snapshot(const fs::path& p) {
  std::map<std::string, std::string> result;
  if (fs::is_directory(p)) {
    for (const auto& entry : fs::recursive_directory_iterator(p)) {
      result[fs::relative(entry.path(), p).string()] = entry.is_directory() ? "<dir>" : readBytes(entry.path());
    }
    result["."] = "<dir>";
  } else if (fs::exists(p)) {
    result["."] = readBytes(p);
  }
  return result;
}

// A store as the game leaves it, with enough rows to span many pages.
void makeRealStore(const fs::path& file) {
  Log quiet;
  openStore(file, quiet)->setInt("seed", 1);
  std::string sql = "BEGIN;";
  for (int i = 0; i < 3000; ++i)
    sql += "INSERT INTO prefs VALUES('key" + std::to_string(i) + "', " + std::to_string(i) + ");";
  runSql(file, sql + "COMMIT;");
}

// A rollback journal that SQLite finds hot and plays back into the file as it opens: one page image
// (of `pageSize` bytes, for page `pageNumber`, counted from 1) and its checksum.
std::string hotJournal(std::uint32_t pageSize, std::uint32_t filePages, std::uint32_t pageNumber,
                       const std::string& image) {
  constexpr std::uint32_t kNonce = 0x12345678, kSector = 512;
  std::string journal;
  auto put32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) journal += static_cast<char>(v >> shift);
  };
  journal += std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
  for (std::uint32_t v : {1u, kNonce, filePages, kSector, pageSize}) put32(v);
  journal.resize(kSector, '\0');
  put32(pageNumber);
  journal += image;
  std::uint32_t sum = kNonce;
  for (auto i = static_cast<std::ptrdiff_t>(pageSize) - 200; i > 0; i -= 200) {
    sum += static_cast<unsigned char>(image[static_cast<std::size_t>(i)]);
  }
  put32(sum);
  return journal;
}

struct BrokenCase {
  const char* name;
  void (*make)(const fs::path& file);
  const char* problem;
  bool withCompanions = false;
};

const BrokenCase kBrokenCases[] = {
    {"Garbage",
     [](const fs::path& f) {
       writeBytes(f, garbage(5000, 1));
       writeBytes(withSuffix(f, "-wal"), garbage(700, 2));
       writeBytes(withSuffix(f, "-shm"), garbage(32768, 3));
     },
     "not an SQLite database", true},
    {"Truncated",
     [](const fs::path& f) {
       makeRealStore(f);
       fs::resize_file(f, fs::file_size(f) / 2);
     },
     "truncated"},
    {"DamagedPages",
     [](const fs::path& f) {
       makeRealStore(f);
       std::string bytes = readBytes(f);
       const std::size_t page = 4096, middle = bytes.size() / page / 2;
       ASSERT_GE(middle, 2u);
       bytes.replace(middle * page, page, garbage(page, 4));
       writeBytes(f, bytes);
     },
     "damaged pages"},
    // Sound pages, but one key out of order: its lookup misses it while the listing shows it.
    {"KeyOutOfOrder",
     [](const fs::path& f) {
       makeRealStore(f);
       std::string bytes = readBytes(f);
       const std::size_t at = bytes.find("key1500");
       ASSERT_NE(at, std::string::npos);
       bytes[at + 3] = '9';
       writeBytes(f, bytes);
     },
     "damaged pages"},
    // A journal from elsewhere: played back, it would make the file terabytes long.
    {"JournalOfAHugeFile",
     [](const fs::path& f) {
       makeRealStore(f);
       writeBytes(withSuffix(f, "-journal"), hotJournal(4096, 0x21000002, 2, std::string(4096, '\0')));
     },
     "-journal file would make it 2267742740480 bytes long"},
    {"OtherApplicationId",
     [](const fs::path& f) { runSql(f, "PRAGMA application_id = 42; CREATE TABLE t(x); INSERT INTO t VALUES(1);"); },
     "another program (application id 0x0000002A)"},
    {"NoApplicationIdSameTable",
     [](const fs::path& f) {
       runSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                 "INSERT INTO prefs VALUES('coins', 5);");
     },
     "another program (no application id)"},
    {"PrefsWithOtherColumns",
     [](const fs::path& f) {
       runSql(f, "PRAGMA application_id = " + std::to_string(kStoreApplicationId) +
                     "; PRAGMA user_version = 1; CREATE TABLE prefs(key TEXT, value TEXT, note TEXT);");
     },
     "no prefs table of the expected layout"},
    {"NewerSchemaVersion",
     [](const fs::path& f) {
       makeRealStore(f);
       runSql(f, "PRAGMA user_version = 2;");
     },
     "schema version 2"},
    // A file that may not be read is no damage: see UnwritableStoreTest.
    {"DirectoryInPlace",
     [](const fs::path& f) {
       fs::create_directory(f);
       writeBytes(f / "inside.txt", "kept");
     },
     "a directory is in its place"},
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenFileTest : public StoreTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFileTest, IsMovedAsideIntactAndAFreshStoreStarts) {
  const BrokenCase& c = GetParam();
  c.make(file);
  ASSERT_FALSE(HasFatalFailure());
  const std::string suffixes[] = {"", "-wal", "-shm", "-journal"};
  std::map<std::string, std::map<std::string, std::string>> before;
  for (const auto& s : suffixes) before[s] = snapshot(withSuffix(file, s));
  ASSERT_EQ(c.withCompanions, !before["-wal"].empty());

  auto store = open();
  ASSERT_TRUE(isSqlite(store));
  EXPECT_FALSE(store->hasKey("seed"));
  store->setInt("fresh", 11);

  const fs::path aside = withSuffix(file, ".broken-1");
  for (const auto& s : suffixes) EXPECT_EQ(snapshot(withSuffix(aside, s)), before[s]) << "file" << s;
  EXPECT_TRUE(hasErrorWith(log, {file.string() + " ", aside.string(), c.problem})) << allLines(log);
  EXPECT_EQ(errorCount(log), 1u);

  store = open();
  ASSERT_TRUE(isSqlite(store));
  EXPECT_EQ(store->getInt("fresh"), 11);
  EXPECT_EQ(errorCount(log), 1u);
  EXPECT_FALSE(fs::exists(withSuffix(file, ".broken-2")));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenFileTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(StoreTest, MovedAsideFilesTakeTheFirstFreeNumber) {
  writeBytes(withSuffix(file, ".broken-1"), "older");
  writeBytes(withSuffix(file, ".broken-2-wal"), "older wal");
  writeBytes(file, garbage(3000, 5));
  ASSERT_TRUE(isSqlite(open()));
  EXPECT_EQ(readBytes(withSuffix(file, ".broken-1")), "older");
  EXPECT_EQ(readBytes(withSuffix(file, ".broken-2-wal")), "older wal");
  EXPECT_FALSE(fs::exists(withSuffix(file, ".broken-2")));
  EXPECT_EQ(readBytes(withSuffix(file, ".broken-3")), garbage(3000, 5));
}

// After a crash the newest progress may be only in the -wal file, so a damaged store goes aside
// with it: neither folded into the damaged file nor deleted.
TEST_F(StoreTest, DamagedStoreLeftByACrashIsMovedAsideWithItsWal) {
  makeRealStore(file);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Log quiet;
    auto store = openStore(file, quiet);
    store->setInt("latest", 7);
    ::_exit(0); // the store is never closed, so the write stays in the -wal file
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string bytes = readBytes(file);
  const std::size_t page = 4096, middle = bytes.size() / page / 2;
  bytes.replace(middle * page, page, garbage(page, 8));
  writeBytes(file, bytes);
  const std::string wal = readBytes(withSuffix(file, "-wal"));
  ASSERT_FALSE(wal.empty());

  auto store = open();
  ASSERT_TRUE(isSqlite(store));
  EXPECT_FALSE(store->hasKey("latest"));
  const fs::path aside = withSuffix(file, ".broken-1");
  EXPECT_EQ(readBytes(aside), bytes);
  EXPECT_EQ(readBytes(withSuffix(aside, "-wal")), wal);
  EXPECT_TRUE(hasErrorWith(log, {file.string() + " ", aside.string(), "damaged pages", "-wal"})) << allLines(log);
  EXPECT_EQ(errorCount(log), 1u);
}

// The file itself is sound; the damage is in what the journal puts back, so the check must look at
// the file after SQLite's recovery, not before it.
TEST_F(StoreTest, DamagedPagesPlayedBackFromAHotJournalAreFound) {
  makeRealStore(file);
  const std::string sound = readBytes(file);
  const std::uint32_t page = (static_cast<unsigned char>(sound[16]) << 8) | static_cast<unsigned char>(sound[17]);
  const std::size_t at = sound.find("key1500");
  ASSERT_NE(at, std::string::npos);
  std::string damaged = sound;
  damaged[at + 3] = '9'; // one key out of order
  const std::size_t start = at / page * page;
  const auto pages = static_cast<std::uint32_t>(sound.size() / page);
  writeBytes(withSuffix(file, "-journal"),
             hotJournal(page, pages, static_cast<std::uint32_t>(at / page + 1), damaged.substr(start, page)));

  auto store = open();
  ASSERT_TRUE(isSqlite(store));
  EXPECT_FALSE(store->hasKey("seed"));
  const fs::path aside = withSuffix(file, ".broken-1");
  EXPECT_TRUE(readBytes(aside) == damaged) << "what goes aside is the file after the journal's playback";
  EXPECT_TRUE(hasErrorWith(log, {file.string() + " ", aside.string(), "damaged pages"})) << allLines(log);
  EXPECT_EQ(errorCount(log), 1u);
}

struct FallbackCase {
  const char* name;
  // Puts something unusable in place and returns the store path.
  fs::path (*make)(const fs::path& dir);
  bool realPermissions = false; // checked as an ordinary user, which root is not
};

const FallbackCase kFallbackCases[] = {
    {"ParentIsAFile",
     [](const fs::path& d) {
       writeBytes(d / "blocker", "not a directory");
       return d / "blocker" / "progress.db";
     }},
    // Too long a name to take the ".broken-1" suffix, which even root cannot get round.
    {"NoRoomForTheMovedAsideName",
     [](const fs::path& d) {
       const fs::path f = d / std::string(250, 'p');
       writeBytes(f, garbage(3000, 6));
       return f;
     }},
    {"ReadOnlyDirectory",
     [](const fs::path& d) {
       fs::create_directory(d / "ro");
       writeBytes(d / "ro" / "progress.db", garbage(3000, 7));
       fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
       return d / "ro" / "progress.db";
     },
     true},
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class FallbackTest : public StoreTest, public ::testing::WithParamInterface<FallbackCase> {
protected:
  void check();
};

TEST_P(FallbackTest, RunsInMemoryAndSaysProgressWillNotBeSaved) {
  if (GetParam().realPermissions) {
    asOrdinaryUser(dir, [&] { check(); });
  } else {
    check();
  }
}

void FallbackTest::check() {
  file = GetParam().make(dir);
  const auto before = snapshot(file);

  auto store = open();
  ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
  store->setInt("k", 3);
  EXPECT_EQ(store->getInt("k"), 3);
  EXPECT_EQ(snapshot(file), before);
  EXPECT_TRUE(hasErrorWith(log, {file.string(), "will not be saved"})) << allLines(log);
}

INSTANTIATE_TEST_SUITE_P(Cases, FallbackTest, ::testing::ValuesIn(kFallbackCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace rb::engine::test
