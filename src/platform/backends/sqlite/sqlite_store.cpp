#include "platform/backends/sqlite/sqlite_store.h"

#include "platform/store/memory_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace rb::engine {

namespace fs = std::filesystem;

struct SqliteStore::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* all = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    sqlite3_finalize(get);
    sqlite3_finalize(set);
    sqlite3_finalize(all);
    sqlite3_close_v2(db);
  }
};

namespace {

// Files SQLite keeps beside a database; they belong to it and travel with it.
constexpr std::array<std::string_view, 3> kCompanions{"-wal", "-shm", "-journal"};

// A long wait rather than a failure when another process holds the lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

// A damaged file is moved aside; any other problem (a lock held elsewhere, an I/O error) may pass,
// so the file is left alone and the run goes on in memory.
struct Problem {
  std::string what;
  bool damaged = true;
  // For a problem that is no damage: whether what the file holds may still be read, to play on with.
  bool readable = true;
};

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

bool isPresent(const fs::path& p) {
  std::error_code ec;
  const auto type = fs::symlink_status(p, ec).type();
  return type != fs::file_type::not_found && type != fs::file_type::none;
}

std::uintmax_t sizeOf(const fs::path& p) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  return ec ? 0 : size;
}

bool isTransient(int rc) {
  switch (rc & 0xff) {
  case SQLITE_BUSY:
  case SQLITE_LOCKED:
  case SQLITE_NOMEM:
  case SQLITE_IOERR:
  case SQLITE_FULL:
  case SQLITE_INTERRUPT:
  case SQLITE_PROTOCOL: return true;
  default: return false;
  }
}

bool deniedAccess(int error) { return error == EACCES || error == EPERM; }

Problem sqliteProblem(sqlite3* db, int rc) {
  std::string what = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // Permissions are the owner's choice, never damage: such a file is left where it is.
  if ((rc & 0xff) == SQLITE_PERM ||
      ((rc & 0xff) == SQLITE_CANTOPEN && db != nullptr && deniedAccess(sqlite3_system_errno(db)))) {
    return {what + ": permission denied", false, false};
  }
  // Read-only for where the file is (a directory that takes no -wal file), not for what it holds.
  switch (rc) {
  case SQLITE_READONLY_DIRECTORY:
  case SQLITE_READONLY_CANTINIT:
  case SQLITE_READONLY_CANTLOCK:
  case SQLITE_READONLY_RECOVERY: return {what, false, true};
  default: break;
  }
  return {what, !isTransient(rc)};
}

using Rows = std::vector<std::vector<std::string>>;

int collectRow(void* out, int columns, char** values, char**) {
  try {
    auto& row = static_cast<Rows*>(out)->emplace_back();
    for (int i = 0; i < columns; ++i) row.emplace_back(values[i] != nullptr ? values[i] : "");
    return 0;
  } catch (...) {
    return 1; // must not unwind through SQLite
  }
}

std::optional<Problem> exec(sqlite3* db, const std::string& sql, Rows* rows = nullptr) {
  if (rows != nullptr) rows->clear();
  const int rc = sqlite3_exec(db, sql.c_str(), rows != nullptr ? collectRow : nullptr, rows, nullptr);
  if (rc == SQLITE_OK) return std::nullopt;
  return sqliteProblem(db, rc);
}

std::int64_t firstInt(const Rows& rows) {
  if (rows.empty() || rows[0].empty()) return 0;
  return std::strtoll(rows[0][0].c_str(), nullptr, 10);
}

std::string oneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Reads only. `fresh` means a new, empty database that may be made ours.
std::optional<Problem> checkContents(sqlite3* db, bool checkPages, bool& fresh) {
  fresh = false;
  Rows rows;
  // The first read of the schema is where a file of garbage fails.
  if (auto p = exec(db, "PRAGMA application_id", &rows)) return p;
  const std::int64_t applicationId = firstInt(rows);
  if (auto p = exec(db, "PRAGMA user_version", &rows)) return p;
  const std::int64_t userVersion = firstInt(rows);
  if (auto p = exec(db, "SELECT count(*) FROM sqlite_master", &rows)) return p;
  const std::int64_t objects = firstInt(rows);

  if (checkPages) {
    // Not quick_check: it leaves out the order of the keys, and a key out of order is listed but
    // never found by its lookup. The store is small, so the whole check costs little.
    if (auto p = exec(db, "PRAGMA integrity_check(3)", &rows)) {
      p->what = "damaged pages: " + p->what;
      return p;
    }
    if (rows.size() != 1 || rows[0].empty() || rows[0][0] != "ok") {
      std::string found;
      for (const auto& row : rows) found += (found.empty() ? "" : "; ") + (row.empty() ? "" : oneLine(row[0]));
      return Problem{"damaged pages: " + found};
    }
  }

  if (applicationId == 0 && userVersion == 0 && objects == 0) {
    fresh = true;
    return std::nullopt;
  }
  if (applicationId != kStoreApplicationId) {
    if (applicationId == 0) return Problem{"a database of another program (no application id)"};
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", static_cast<unsigned>(static_cast<std::uint32_t>(applicationId)));
    return Problem{std::string("a database of another program (application id ") + id + ")"};
  }
  if (userVersion != kStoreSchemaVersion) {
    return Problem{"schema version " + std::to_string(userVersion) + ", this build reads version " +
                   std::to_string(kStoreSchemaVersion)};
  }
  if (auto p =
          exec(db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid", &rows)) {
    return p;
  }
  const Rows expected{{"key", "TEXT", "1", "1"}, {"value", "INTEGER", "1", "0"}};
  if (rows != expected) return Problem{"no prefs table of the expected layout"};
  return std::nullopt;
}

struct FileLook {
  std::optional<Problem> problem;
  bool hasContent = false;
  bool hasCompanions = false;
  bool hasJournal = false;
};

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Far beyond any progress store.
constexpr std::uint64_t kMaxRestoredBytes = std::uint64_t{64} << 20;

// SQLite plays a hot -journal back as the file opens, and sets the file's length from its header:
// a damaged one would make the file terabytes long (and fill a file system without sparse files).
std::optional<Problem> checkJournal(const fs::path& file) {
  const int fd = ::open(withSuffix(file, "-journal").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::array<unsigned char, 28> header{};
  const ssize_t got = ::pread(fd, header.data(), header.size(), 0);
  ::close(fd);
  static constexpr unsigned char kJournalMagic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  if (got < static_cast<ssize_t>(header.size()) ||
      std::memcmp(header.data(), kJournalMagic, sizeof kJournalMagic) != 0) {
    return std::nullopt; // SQLite plays nothing back from it
  }
  const std::uint64_t bytes = std::uint64_t{bigEndian32(&header[16])} * bigEndian32(&header[24]);
  if (bytes <= kMaxRestoredBytes) return std::nullopt;
  return Problem{"its -journal file would make it " + std::to_string(bytes) + " bytes long"};
}

// Looks at the bytes without SQLite, which would open a directory, block on a pipe, or delete a -wal
// file that has no database before it.
FileLook examine(const fs::path& file) {
  FileLook look;
  look.hasCompanions = isPresent(withSuffix(file, "-wal")) || isPresent(withSuffix(file, "-shm"));
  look.hasJournal = isPresent(withSuffix(file, "-journal"));

  std::error_code ec;
  const auto status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found || (status.type() == fs::file_type::regular && sizeOf(file) == 0)) {
    if (sizeOf(withSuffix(file, "-wal")) > 0) look.problem = Problem{"a -wal file is left without its database"};
    return look;
  }
  if (ec) {
    look.problem = Problem{"cannot be examined: " + ec.message(), false};
    return look;
  }
  if (status.type() == fs::file_type::directory) {
    look.problem = Problem{"a directory is in its place"};
    return look;
  }
  if (status.type() != fs::file_type::regular) {
    look.problem = Problem{"not a regular file"};
    return look;
  }

  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int openError = errno;
    look.problem = Problem{"cannot be read: " + std::generic_category().message(openError)};
    if (deniedAccess(openError)) {
      look.problem->damaged = false;
      look.problem->readable = false;
    }
    return look;
  }
  std::array<unsigned char, 100> header{};
  ssize_t got = ::pread(fd, header.data(), header.size(), 0);
  const int readError = errno;
  struct stat info {};
  const bool statted = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (got < 0 || !statted) {
    look.problem = Problem{"cannot be read: " + std::generic_category().message(readError)};
    return look;
  }
  look.hasContent = true;

  const auto size = static_cast<std::uint64_t>(info.st_size);
  static constexpr char kMagic[] = "SQLite format 3";
  if (got < 16 || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) {
    look.problem = Problem{"not an SQLite database"};
    return look;
  }
  if (got < 100) {
    look.problem = Problem{"truncated: only " + std::to_string(size) + " bytes"};
    return look;
  }
  std::uint32_t pageSize = (std::uint32_t{header[16]} << 8) | header[17];
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
    look.problem = Problem{"not an SQLite database (page size " + std::to_string(pageSize) + ")"};
    return look;
  }
  if (look.hasJournal) {
    if (auto p = checkJournal(file)) {
      look.problem = p;
      return look;
    }
  }
  if (size % pageSize != 0) {
    look.problem = Problem{"truncated: " + std::to_string(size) + " bytes is not a whole number of " +
                           std::to_string(pageSize) + "-byte pages"};
    return look;
  }
  // The page count in the header is only trusted when it is current, and a -wal file may legitimately
  // hold pages a checkpoint has not yet written.
  const std::uint32_t headerPages = bigEndian32(&header[28]);
  if (!look.hasCompanions && headerPages != 0 && bigEndian32(&header[24]) == bigEndian32(&header[92]) &&
      std::uint64_t{headerPages} * pageSize > size) {
    look.problem = Problem{"truncated: holds " + std::to_string(size / pageSize) + " of its " +
                           std::to_string(headerPages) + " pages"};
  }
  return look;
}

std::string fileUri(const fs::path& file, std::string_view query) {
  std::error_code ec;
  fs::path full = fs::absolute(file, ec);
  if (ec) full = file;
  std::string uri = "file://";
  for (const unsigned char ch : full.string()) {
    const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                       std::strchr("/-._~", ch) != nullptr;
    if (plain && ch != '\0') {
      uri += static_cast<char>(ch);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", ch);
      uri += escaped;
    }
  }
  return uri + "?" + std::string(query);
}

// An immutable connection neither locks, writes, nor opens or creates the -wal and -shm files, so a
// file found wrong here is moved aside exactly as it was.
std::optional<Problem> checkUntouched(const fs::path& file) {
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(fileUri(file, "immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  std::optional<Problem> problem;
  bool fresh = false;
  if (rc != SQLITE_OK) {
    problem = sqliteProblem(db, rc);
  } else {
    problem = checkContents(db, true, fresh);
  }
  sqlite3_close_v2(db);
  return problem;
}

std::unique_ptr<SqliteStore::Connection> connect(const fs::path& file, Log& log, Problem& problem) {
  const FileLook look = examine(file);
  if (look.problem) {
    problem = *look.problem;
    return nullptr;
  }
  // With a -wal file beside it (after a crash, or another process has it open) only a normal,
  // locking connection sees the real contents, so that one runs the page check.
  const bool checkedAlready = look.hasContent && !look.hasCompanions;
  if (checkedAlready) {
    if (auto p = checkUntouched(file)) {
      problem = *p;
      return nullptr;
    }
  }

  auto c = std::make_unique<SqliteStore::Connection>();
  int rc = sqlite3_open_v2(file.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    problem = sqliteProblem(c->db, rc);
    return nullptr;
  }
  sqlite3_extended_result_codes(c->db, 1);
  // Until the file is known to be ours, closing must neither fold the -wal file into it nor delete it.
  sqlite3_db_config(c->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(c->db, kBusyTimeoutMs);
  if (sqlite3_db_readonly(c->db, "main") == 1) {
    problem = Problem{"the file cannot be written", false, true};
    return nullptr;
  }

  // A hot -journal has just been played back into the file, after the immutable check.
  bool fresh = false;
  if (auto p = checkContents(c->db, !checkedAlready || look.hasJournal, fresh)) {
    problem = *p;
    return nullptr;
  }

  Rows rows;
  if (auto p = exec(c->db, "PRAGMA journal_mode=WAL", &rows)) {
    problem = *p;
    return nullptr;
  }
  if (rows.empty() || rows[0].empty() || rows[0][0] != "wal") {
    // Still durable with synchronous=FULL, only slower; some file systems have no shared memory.
    log.warning("Progress store " + file.string() + " runs without WAL mode (journal mode " +
                (rows.empty() || rows[0].empty() ? std::string("unknown") : rows[0][0]) + ").");
  }
  if (auto p = exec(c->db, "PRAGMA synchronous=FULL")) {
    problem = *p;
    return nullptr;
  }

  if (fresh) {
    const std::string init =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "PRAGMA application_id = " +
        std::to_string(kStoreApplicationId) + ";PRAGMA user_version = " + std::to_string(kStoreSchemaVersion) +
        ";COMMIT;";
    if (auto p = exec(c->db, init)) {
      sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
      problem = *p;
      return nullptr;
    }
    // Another process may have put something else there between the look and the lock.
    if (auto p = checkContents(c->db, false, fresh)) {
      problem = *p;
      return nullptr;
    }
  }

  const char* getSql = "SELECT value FROM prefs WHERE key = ?1";
  const char* setSql =
      "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
  const char* allSql = "SELECT key, value FROM prefs ORDER BY key";
  rc = sqlite3_prepare_v3(c->db, getSql, -1, SQLITE_PREPARE_PERSISTENT, &c->get, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(c->db, setSql, -1, SQLITE_PREPARE_PERSISTENT, &c->set, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(c->db, allSql, -1, SQLITE_PREPARE_PERSISTENT, &c->all, nullptr);
  if (rc != SQLITE_OK) {
    problem = sqliteProblem(c->db, rc);
    return nullptr;
  }
  sqlite3_db_config(c->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return c;
}

struct MovedAside {
  fs::path target;
  std::vector<std::string_view> companions;
};

std::optional<MovedAside> moveAside(const fs::path& file, std::string& why) {
  for (unsigned n = 1; n <= 100000; ++n) {
    MovedAside moved{withSuffix(file, ".broken-" + std::to_string(n)), {}};
    const bool taken = isPresent(moved.target) || std::any_of(kCompanions.begin(), kCompanions.end(), [&](auto suffix) {
                         return isPresent(withSuffix(moved.target, suffix));
                       });
    if (taken) continue;

    std::error_code ec;
    if (isPresent(file)) {
      fs::rename(file, moved.target, ec);
      if (ec) {
        why = ec.message();
        return std::nullopt;
      }
    }
    for (const auto suffix : kCompanions) {
      const fs::path from = withSuffix(file, suffix);
      if (!isPresent(from)) continue;
      fs::rename(from, withSuffix(moved.target, suffix), ec);
      if (ec) {
        // A new database must not start next to a stale -wal file, which SQLite would replay into it.
        why = "moved the file to " + moved.target.string() + " but not its " + std::string(suffix) +
              " file: " + ec.message();
        return std::nullopt;
      }
      moved.companions.push_back(suffix);
    }
    return moved;
  }
  why = "no free name";
  return std::nullopt;
}

std::int32_t clampToInt32(sqlite3_int64 value);

// Reads every key of a store that cannot be used for writing, without writing or moving anything.
// Without a -wal file the database file is the whole store, and an immutable connection reads it
// without making a file. With one, only a read-only connection sees all of it, but that needs the
// -shm file, which it may not be able to make; then the database file is what can be read.
bool readAll(const fs::path& file, MemoryStore& into, std::string& why) {
  const bool withWal = isPresent(withSuffix(file, "-wal"));
  for (const std::string_view query : {withWal ? "mode=ro" : "immutable=1", "immutable=1"}) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(fileUri(file, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    bool fresh = false;
    std::optional<Problem> problem;
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      problem = checkContents(db, false, fresh);
    } else {
      problem = sqliteProblem(db, rc);
    }
    Rows rows;
    if (!problem && !fresh) problem = exec(db, "SELECT key, value FROM prefs ORDER BY key", &rows);
    sqlite3_close_v2(db);
    if (!problem) {
      for (const auto& row : rows) {
        if (row.size() == 2) into.load(row[0], clampToInt32(std::strtoll(row[1].c_str(), nullptr, 10)));
      }
      return true;
    }
    why = problem->what;
  }
  return false;
}

std::string shortName(const fs::path& file) { return file.filename().string(); }

std::unique_ptr<KeyValueStore> openOrFallBack(const fs::path& file, Log& log) {
  const std::string name = file.string();
  auto inMemory = [&](const std::string& reason) -> std::unique_ptr<KeyValueStore> {
    log.error("Progress store " + name + " " + reason + "; progress will not be saved this run.");
    auto store = std::make_unique<MemoryStore>(name);
    store->notifyPlayer(shortName(file) + " cannot be used: progress will not be kept.");
    return store;
  };
  // A store that can be read is played on in memory from what it holds; one that may not be read is
  // left exactly as it is.
  auto fromWhatItHolds = [&](const Problem& problem) -> std::unique_ptr<KeyValueStore> {
    if (!problem.readable) {
      log.error("Progress store " + name + " cannot be read (" + problem.what +
                "); it is left untouched, and progress will not be saved this run.");
      auto store = std::make_unique<MemoryStore>(name);
      store->notifyPlayer("Cannot read " + shortName(file) + ": progress will not be kept.");
      return store;
    }
    auto store = std::make_unique<MemoryStore>(name);
    std::string why;
    const bool read = isPresent(file) && readAll(file, *store, why);
    log.error("Progress store " + name + " cannot be opened for saving (" + problem.what + "); " +
              (read ? "playing on with the " + std::to_string(store->entries().size()) + " values it holds"
                    : "nothing could be read from it" + (why.empty() ? std::string() : " (" + why + ")")) +
              ", and progress will not be saved this run.");
    store->notifyPlayer(shortName(file) + " cannot be written: progress will not be kept.");
    return store;
  };

  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec)
      return inMemory("has no directory (cannot create " + file.parent_path().string() + ": " + ec.message() + ")");
  }

  Problem problem;
  if (auto c = connect(file, log, problem)) return std::make_unique<SqliteStore>(std::move(c), file, log);
  if (!problem.damaged) return fromWhatItHolds(problem);

  std::string why;
  const auto moved = moveAside(file, why);
  if (!moved) return inMemory("cannot be used (" + problem.what + ") and could not be moved aside (" + why + ")");

  std::string companions;
  for (const auto suffix : moved->companions) companions += (companions.empty() ? "" : ", ") + std::string(suffix);
  log.error(
      "Progress store " + name + " could not be used (" + problem.what + "); moved it" +
      (companions.empty() ? "" : " with its " + companions + (moved->companions.size() == 1 ? " file" : " files")) +
      " to " + moved->target.string() + " and started a new store.");

  Problem again;
  if (auto c = connect(file, log, again)) return std::make_unique<SqliteStore>(std::move(c), file, log);
  return inMemory("cannot be created (" + again.what + ")");
}

int bindKey(sqlite3_stmt* statement, std::string_view key) {
  // An empty view may have no data pointer, and a null pointer would bind SQL NULL.
  return sqlite3_bind_text64(statement, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::int32_t clampToInt32(sqlite3_int64 value) {
  return static_cast<std::int32_t>(std::clamp<sqlite3_int64>(value, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

bool identify(const fs::path& file, std::uint64_t& device, std::uint64_t& inode) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return false;
  device = static_cast<std::uint64_t>(info.st_dev);
  inode = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

// The error number of the last failed system call on the store's files: a failed commit leaves it on
// the -wal file, which sqlite3_system_errno does not see.
int lastSystemError(sqlite3* db) {
  int error = 0;
  sqlite3_file* journal = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal != nullptr &&
      journal->pMethods != nullptr) {
    journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &error);
  }
  if (error == 0) sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error);
  return error != 0 ? error : sqlite3_system_errno(db);
}

// What went wrong, in the player's words.
std::string failureWords(int rc, int systemError) {
  // The error number is only current after an I/O error.
  if ((rc & 0xff) == SQLITE_IOERR && systemError == EFBIG) return "the file may grow no larger";
  if ((rc & 0xff) == SQLITE_IOERR && systemError == ENOSPC) return "the disk is full";
  switch (rc & 0xff) {
  case SQLITE_FULL: return "the disk is full";
  case SQLITE_BUSY:
  case SQLITE_LOCKED: return "the file is in use";
  case SQLITE_READONLY:
  case SQLITE_PERM: return "the file cannot be written";
  case SQLITE_CANTOPEN: return "the file is missing";
  case SQLITE_IOERR: return "the disk refused the write";
  default: return sqlite3_errstr(rc);
  }
}

} // namespace

SqliteStore::SqliteStore(std::unique_ptr<Connection> connection, std::filesystem::path file, Log& log)
    : connection_(std::move(connection)), file_(std::move(file)), log_(log) {
  identify(file_, device_, inode_);
}

SqliteStore::~SqliteStore() = default;

bool SqliteStore::read(std::string_view key, std::int32_t& value) const {
  for (auto it = changeWrites_.rbegin(); it != changeWrites_.rend(); ++it) {
    if (it->first == key) {
      value = it->second;
      return true;
    }
  }
  if (auto it = unsaved_.find(key); it != unsaved_.end()) {
    value = it->second;
    return true;
  }
  if (!connection_) return false; // the file is gone, and all it held is in unsaved_
  sqlite3_stmt* statement = connection_->get;
  int rc = bindKey(statement, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  const bool found = rc == SQLITE_ROW;
  if (found) value = clampToInt32(sqlite3_column_int64(statement, 0));
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (!found && rc != SQLITE_DONE && !readFailureReported_) {
    readFailureReported_ = true;
    log_.error("Progress store " + file_.string() + " could not read key \"" + std::string(key) + "\" (" +
               sqlite3_errstr(rc) + "); keys that cannot be read count as absent.");
  }
  return found;
}

std::int32_t SqliteStore::getInt(std::string_view key) const {
  std::int32_t value = 0;
  return read(key, value) ? value : 0;
}

bool SqliteStore::hasKey(std::string_view key) const {
  std::int32_t value = 0;
  return read(key, value);
}

std::vector<KeyValueStore::Entry> SqliteStore::entries() const {
  std::map<std::string, std::int32_t, std::less<>> found;
  sqlite3_stmt* statement = connection_ ? connection_->all : nullptr;
  int rc = statement != nullptr ? SQLITE_ROW : SQLITE_DONE;
  while (statement != nullptr && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const int length = sqlite3_column_bytes(statement, 0);
    found.insert_or_assign(std::string(key != nullptr ? key : "", static_cast<std::size_t>(length)),
                           clampToInt32(sqlite3_column_int64(statement, 1)));
  }
  if (statement != nullptr) sqlite3_reset(statement);
  if (rc != SQLITE_DONE && !readFailureReported_) {
    readFailureReported_ = true;
    log_.error("Progress store " + file_.string() + " could not list its keys (" + sqlite3_errstr(rc) +
               "); keys that cannot be read count as absent.");
  }
  for (const auto& [key, value] : unsaved_) found.insert_or_assign(key, value);
  for (const auto& [key, value] : changeWrites_) found.insert_or_assign(key, value);
  return {found.begin(), found.end()};
}

void SqliteStore::write(std::string_view key, std::int32_t value) {
  if (!keepFileInPlace()) {
    keepUnsaved(key, value, SQLITE_CANTOPEN);
    return;
  }
  if (!unsaved_.empty()) {
    writeChange({{std::string(key), value}}); // what the removed file held goes with it
    return;
  }
  if (const int rc = upsert(key, value); rc != SQLITE_OK) keepUnsaved(key, value, rc);
}

void SqliteStore::keepUnsaved(std::string_view key, std::int32_t value, int rc) {
  const bool firstOfAFailure = unsaved_.empty();
  unsaved_.insert_or_assign(std::string(key), value);
  const int systemError = connection_ ? lastSystemError(connection_->db) : 0;
  if (!fileGone_) lastFailure_ = failureWords(rc, systemError);
  if (firstOfAFailure) {
    notifyPlayer("Progress not saved: " + lastFailure_ + ". Will try again.");
  }
  if (reportedKeys_.insert(std::string(key)).second || firstOfAFailure) {
    log_.error("Progress store " + file_.string() + " could not save key \"" + std::string(key) + "\" (" +
               sqlite3_errstr(rc) + "); its value is kept in memory and saved with the next write that succeeds.");
  }
}

void SqliteStore::setInt(std::string_view key, std::int32_t value) {
  if (changeDepth_ > 0) {
    auto it = std::find_if(changeWrites_.begin(), changeWrites_.end(), [&](const Entry& e) { return e.first == key; });
    if (it != changeWrites_.end()) {
      it->second = value;
    } else {
      changeWrites_.emplace_back(std::string(key), value);
    }
    // A value set outright replaces whatever was added to the key before it.
    if (auto adds = changeAdds_.find(key); adds != changeAdds_.end()) changeAdds_.erase(adds);
    return;
  }
  if (unsaved_.empty()) {
    write(key, value);
  } else {
    writeChange({{std::string(key), value}});
  }
}

void SqliteStore::beginChange() { ++changeDepth_; }

void SqliteStore::endChange() {
  assert(changeDepth_ > 0 && "a change ended that never began");
  if (changeDepth_ == 0 || --changeDepth_ > 0) return;
  std::vector<Entry> writes;
  writes.swap(changeWrites_);
  if (!changeAdds_.empty()) {
    writeChangeWithAdds(writes);
    return;
  }
  if (!writes.empty()) writeChange(writes);
}

// Runs `body` (which returns an SQLite result code) in one IMMEDIATE transaction, after the values
// kept from earlier failures, so that they are the base it reads and go in with it.
template <class Body>
int SqliteStore::inTransaction(Body&& body) {
  // A removed file would take the transaction into a file nobody can reach.
  if (!keepFileInPlace()) return SQLITE_CANTOPEN;
  sqlite3* db = connection_->db;
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (auto it = unsaved_.begin(); rc == SQLITE_OK && it != unsaved_.end(); ++it) rc = upsert(it->first, it->second);
  if (rc == SQLITE_OK) rc = body();
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    if (!unsaved_.empty()) savedAgain();
    unsaved_.clear();
    return rc;
  }
  if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// One transaction, so that a crash leaves all of the change or none of it; when it cannot be
// written, every value of it is kept in memory, as a single failed write would be. Values kept from
// earlier failures go in the same transaction: a later change saved without them would leave the
// file with half of an earlier one (a score with a price taken but no car).
void SqliteStore::writeChange(const std::vector<Entry>& writes) {
  const int rc = inTransaction([&] {
    int step = SQLITE_OK;
    for (auto it = writes.begin(); step == SQLITE_OK && it != writes.end(); ++it) step = upsert(it->first, it->second);
    return step;
  });
  if (rc == SQLITE_OK) return;
  for (const auto& [key, value] : writes) keepUnsaved(key, value, rc);
}

// The value in the file, leaving out what is held in memory; an absent key reads 0.
int SqliteStore::readStored(std::string_view key, std::int32_t& value) {
  sqlite3_stmt* statement = connection_->get;
  int rc = bindKey(statement, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  value = rc == SQLITE_ROW ? clampToInt32(sqlite3_column_int64(statement, 0)) : 0;
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SqliteStore::upsert(std::string_view key, std::int32_t value) {
  sqlite3_stmt* statement = connection_->set;
  int rc = bindKey(statement, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 2, value);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::int32_t SqliteStore::addInt(std::string_view key, std::int32_t delta, std::int32_t min, std::int32_t max) {
  if (changeDepth_ > 0) return addInChange(key, delta, min, max);
  std::int32_t result = 0;
  const int rc = inTransaction([&] {
    std::int32_t stored = 0;
    const int read = readStored(key, stored);
    if (read != SQLITE_OK) return read;
    result = saturatingAdd(stored, delta, min, max);
    return upsert(key, result);
  });
  if (rc != SQLITE_OK) {
    result = saturatingAdd(getInt(key), delta, min, max);
    keepUnsaved(key, result, rc);
  }
  return result;
}

std::int32_t SqliteStore::addInChange(std::string_view key, std::int32_t delta, std::int32_t min, std::int32_t max) {
  // After a value set outright in this change, the add builds on that value, not on the file's.
  const bool setOutright =
      changeAdds_.find(key) == changeAdds_.end() &&
      std::any_of(changeWrites_.begin(), changeWrites_.end(), [&](const Entry& e) { return e.first == key; });
  std::vector<AddStep> steps;
  if (auto it = changeAdds_.find(key); it != changeAdds_.end()) steps = std::move(it->second);
  const std::int32_t value = saturatingAdd(getInt(key), delta, min, max);
  setInt(key, value);
  if (!setOutright) {
    steps.push_back({delta, min, max});
    changeAdds_.emplace(std::string(key), std::move(steps));
  }
  return value;
}

std::optional<std::int32_t> SqliteStore::spendInt(std::string_view key, std::int32_t amount,
                                                  std::span<const Entry> alongWith) {
  if (changeDepth_ > 0) {
    if (getInt(key) < amount) return std::nullopt;
    const std::int32_t left = saturatingSubtract(getInt(key), amount);
    // The take is recorded as an add, so it applies to the file's value when the change is written.
    if (amount != std::numeric_limits<std::int32_t>::min()) {
      addInChange(key, -amount, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    } else {
      setInt(key, left);
    }
    for (const auto& [otherKey, otherValue] : alongWith) setInt(otherKey, otherValue);
    return left;
  }
  std::optional<std::int32_t> left;
  const int rc = inTransaction([&] {
    std::int32_t stored = 0;
    int step = readStored(key, stored);
    if (step != SQLITE_OK || stored < amount) return step;
    left = saturatingSubtract(stored, amount);
    step = upsert(key, *left);
    for (auto it = alongWith.begin(); step == SQLITE_OK && it != alongWith.end(); ++it)
      step = upsert(it->first, it->second);
    return step;
  });
  if (rc == SQLITE_OK) return left;
  // Nothing reached the file: decided on the values in memory, which the next write that succeeds saves.
  const std::int32_t seen = getInt(key);
  if (seen < amount) return std::nullopt;
  left = saturatingSubtract(seen, amount);
  keepUnsaved(key, *left, rc);
  for (const auto& [otherKey, otherValue] : alongWith) keepUnsaved(otherKey, otherValue, rc);
  return left;
}

// As writeChange, with each added-to key worked out on the value the transaction finds in the file.
void SqliteStore::writeChangeWithAdds(const std::vector<Entry>& writes) {
  std::map<std::string, std::vector<AddStep>, std::less<>> adds;
  adds.swap(changeAdds_);
  const int rc = inTransaction([&] {
    int step = SQLITE_OK;
    for (auto it = writes.begin(); step == SQLITE_OK && it != writes.end(); ++it) {
      auto found = adds.find(it->first);
      if (found == adds.end()) {
        step = upsert(it->first, it->second);
        continue;
      }
      std::int32_t value = 0;
      step = readStored(it->first, value);
      for (const AddStep& add : found->second) value = saturatingAdd(value, add.delta, add.min, add.max);
      if (step == SQLITE_OK) step = upsert(it->first, value);
    }
    return step;
  });
  if (rc == SQLITE_OK) return;
  for (const auto& [key, value] : writes) keepUnsaved(key, value, rc);
}

void SqliteStore::savedAgain() {
  log_.info("Progress store " + file_.string() + " saved the " + std::to_string(unsaved_.size()) +
            " values it had held back.");
  notifyPlayer("Progress saved.");
}

// Deleting the file (or its directory) under an open connection fails nothing: writes would go on
// into a file nobody can reach. The connection still reads it, so what it held is kept and written
// to a new file in its place.
bool SqliteStore::keepFileInPlace() {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  const bool there = identify(file_, device, inode);
  if (!fileGone_ && there && device == device_ && inode == inode_) return true;
  if (!fileGone_) {
    for (const auto& [key, value] : entries()) unsaved_.try_emplace(key, value);
    fileGone_ = true;
    lastFailure_ = "the file was removed";
    log_.error("Progress store " + file_.string() + (there ? " was replaced" : " was removed") +
               " while the game ran; the " + std::to_string(unsaved_.size()) +
               " values it held are kept in memory and will be written to a new file in its place.");
    notifyPlayer("The progress file was removed. Saving it again.");
    connection_.reset();
    // SQLite leaves the -wal and -shm files of a removed database where they are. They were this
    // store's, and all they held is in memory now; a new file beside them would be taken for damage.
    if (!isPresent(file_)) {
      for (const std::string_view suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        fs::remove(withSuffix(file_, suffix), ignored);
      }
    }
  }
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  Problem problem;
  auto made = ec ? nullptr : connect(file_, log_, problem);
  if (!made) {
    lastFailure_ = ec ? "cannot make " + file_.parent_path().string() + ": " + ec.message() : problem.what;
    return false;
  }
  connection_ = std::move(made);
  fileGone_ = false;
  identify(file_, device_, inode_);
  log_.info("Progress store " + file_.string() + " was made again.");
  return true;
}

bool SqliteStore::retrySaving() {
  if (changeDepth_ > 0) return unsaved_.empty(); // the change writes them when it ends
  if (!keepFileInPlace()) return false;
  if (!unsaved_.empty()) writeChange({});
  return unsaved_.empty();
}

std::string SqliteStore::unsavedReport() const {
  if (unsaved_.empty()) return {};
  std::string keys;
  std::size_t listed = 0;
  for (const auto& [key, value] : unsaved_) {
    if (++listed > 6) {
      keys += ", ...";
      break;
    }
    keys += (keys.empty() ? "" : ", ") + key + " = " + std::to_string(value);
  }
  return std::to_string(unsaved_.size()) + " values could not be saved to " + file_.string() + " (" + lastFailure_ +
         "): " + keys;
}

std::unique_ptr<KeyValueStore> openStore(const std::filesystem::path& file, Log& log) {
  try {
    return openOrFallBack(file, log);
  } catch (const std::exception& e) {
    log.error("Progress store " + file.string() + " cannot be opened (" + e.what() +
              "); progress will not be saved this run.");
  } catch (...) {
    log.error("Progress store " + file.string() + " cannot be opened; progress will not be saved this run.");
  }
  return std::make_unique<MemoryStore>();
}

} // namespace rb::engine
