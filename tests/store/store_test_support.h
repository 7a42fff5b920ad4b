#pragma once

#include "platform/backends/sqlite/sqlite_store.h"
#include "platform/engine/log.h"
#include "platform/store/store_notices.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rb::engine::test {

namespace fs = std::filesystem;

using Entries = std::vector<KeyValueStore::Entry>;

// What a store told the player, in order.
class HeardNotices final : public StoreNotices {
public:
  void storeNotice(std::string_view message) override { said.emplace_back(message); }
  std::string last() const { return said.empty() ? std::string() : said.back(); }
  std::vector<std::string> said;
};

inline fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

inline std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that no SQLite header starts with, the same every run.
inline std::string garbage(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (auto& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<char>(seed >> 16);
  }
  bytes[0] = 'G';
  return bytes;
}

// Runs SQL on a file with SQLite itself, as another program would.
inline void runSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

inline std::string queryText(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::string result = "<error>";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

inline bool hasErrorWith(const Log& log, std::initializer_list<std::string_view> parts) {
  for (const auto& line : log.lines()) {
    if (line.level != LogLevel::Error) continue;
    bool all = true;
    for (auto part : parts) all = all && line.text.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

inline std::string allLines(const Log& log) {
  std::string text;
  for (const auto& line : log.lines()) text += line.text + "\n";
  return text;
}

inline std::size_t errorCount(const Log& log) {
  std::size_t n = 0;
  for (const auto& line : log.lines()) n += line.level == LogLevel::Error ? 1 : 0;
  return n;
}

// Reads one whole `T` from a pipe; false once the writer is gone before all of it came.
template <class T>
bool readWhole(int fd, T& value) {
  auto* bytes = reinterpret_cast<char*>(&value);
  std::size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = ::read(fd, bytes + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes writes beyond the current end of any file fail, as a full disk would.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool active() const { return active_; }

private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
  bool active_ = false;
};

// The user that permission cases run as when the tests run as root, which no permission stops.
constexpr uid_t kOrdinaryUser = 65534;

// Runs `body` as an ordinary user: at once when the tests run as one, else in a child process that
// becomes that user for good and owns `dir`. A failure in the child fails the test.
template <class Body>
void asOrdinaryUser(const fs::path& dir, Body body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  ASSERT_EQ(::chown(dir.c_str(), kOrdinaryUser, kOrdinaryUser), 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0) ::_exit(3);
        body();
        std::fflush(stdout);
        // Straight out: the leak check at exit cannot inspect a process that changed its user.
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A fresh directory per test, removed afterwards.
class StoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rb-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    file = dir / "progress.db";
  }

  void TearDown() override {
    std::error_code ec;
    // Permission changes made by a test must not keep the directory from being removed.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      ::chmod(it->path().c_str(), 0700);
    }
    fs::remove_all(dir, ec);
  }

  std::unique_ptr<KeyValueStore> open() { return openStore(file, log); }

  static bool isSqlite(const std::unique_ptr<KeyValueStore>& store) {
    return dynamic_cast<SqliteStore*>(store.get()) != nullptr;
  }

  fs::path dir;
  fs::path file;
  Log log;
};

} // namespace rb::engine::test
