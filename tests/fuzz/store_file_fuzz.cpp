// The progress store opening whatever bytes it finds on the device. Each input holds a database
// file and perhaps its -wal and -journal files (store_file_input.h). Each run writes them as
// progress.db in a private directory (under $ROADBRAWL_FUZZ_TMP, else /dev/shm when there is one,
// so that the store's syncs cost nothing), opens, uses and reopens the store, and removes the
// directory. Nothing else holds the file here, so the store must always end up on it: either the
// file is taken as it is, or it is moved aside byte for byte, with an error saying so, and a new
// store starts. After opening it reads back what is written, and what was saved is there after
// reopening.
#include "platform/backends/sqlite/sqlite_store.h"

#include "fuzz_check.h"
#include "store_file_input.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rb::engine::KeyValueStore;
using rb::engine::Log;
using rb::engine::LogLevel;
using rb::engine::SqliteStore;
using rb::engine::StoreChange;
using rb::fuzz::fail;
using rb::fuzz::require;
using Files = rb::fuzz::StoreFiles;

fs::path baseDirectory() {
  std::error_code ec;
  if (const char* chosen = std::getenv("ROADBRAWL_FUZZ_TMP"); chosen != nullptr && *chosen != '\0') return chosen;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

class PrivateDirectory {
public:
  PrivateDirectory() {
    static const fs::path base = baseDirectory();
    std::string pattern = (base / "rb-fuzz-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a temporary directory under " + base.string());
    path_ = pattern;
  }
  ~PrivateDirectory() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write " + file.string());
}

// Beyond the 64 MiB a -journal may restore the store to, and far beyond the inputs and what the
// store writes: a file this long was grown by a header's claim.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{72} << 20;

void checkSizes(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::error_code ec;
    const auto size = fs::file_size(entry.path(), ec);
    require(ec || size <= kMaxFileBytes,
            entry.path().filename().string() + " has grown to " + std::to_string(size) + " bytes");
  }
}

std::optional<std::string> readBytes(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  require(fs::file_size(file, ec) <= kMaxFileBytes, file.filename().string() + " has grown too long to read");
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t errorCount(const Log& log) {
  return static_cast<std::size_t>(std::count_if(log.lines().begin(), log.lines().end(),
                                                [](const auto& line) { return line.level == LogLevel::Error; }));
}

std::vector<std::string> brokenNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.find(".broken-") != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void checkListing(const std::vector<KeyValueStore::Entry>& entries) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    require(entries[i - 1].first < entries[i].first, "entries() is not in strict key order");
  }
}

// Every entry listed reads back as listed; keys the file holds from before are only sampled.
void checkReadsBack(const KeyValueStore& store, const std::vector<KeyValueStore::Entry>& entries) {
  const std::size_t step = std::max<std::size_t>(1, entries.size() / 32);
  for (std::size_t i = 0; i < entries.size(); i += step) {
    const auto& [key, value] = entries[i];
    require(store.hasKey(key) && store.getInt(key) == value, "a listed key \"" + key + "\" reads otherwise");
  }
}

// A file that was found wrong is kept for a person to look at, byte for byte as it was. A -journal
// file is the one exception: SQLite plays a hot one back into the file, and deletes it, as the file
// opens and before its pages can be checked, so what goes aside is the file after that recovery.
void checkMovedAside(const fs::path& file, const Files& files, const std::vector<std::string>& broken) {
  if (broken.empty()) return;
  const fs::path moved = file.parent_path() / "progress.db.broken-1";
  require(broken.front() == moved.filename().string(), "a file was moved aside under another name");
  const auto keptJournal = readBytes(withSuffix(moved, "-journal"));
  const bool journalPlayed = files.journal && !files.journal->empty() && !keptJournal;
  if (files.journal && !files.journal->empty() && keptJournal) {
    require(*keptJournal == *files.journal, "the -journal file moved aside is not the one that was found");
  }
  const auto kept = readBytes(moved);
  require(kept.has_value(), "the file was not moved aside with the rest");
  if (!journalPlayed) require(*kept == files.db, "the file moved aside is not the file that was found");
  if (files.wal && !files.wal->empty()) {
    const auto keptWal = readBytes(withSuffix(moved, "-wal"));
    require(keptWal && *keptWal == *files.wal, "the -wal file moved aside is not the one that was found");
  }
}

std::string lastError(const Log& log) {
  for (auto it = log.lines().rbegin(); it != log.lines().rend(); ++it) {
    if (it->level == LogLevel::Error) return it->text;
  }
  return "no error logged";
}

// Moving a file aside is never silent, and an error at opening means the file was moved aside.
void checkOpening(const Log& log, bool onFile, const std::vector<std::string>& broken) {
  require(onFile, "the store runs in memory though nothing else holds its file: " + lastError(log));
  const std::size_t errors = errorCount(log);
  if (broken.empty()) {
    require(errors == 0, "an error at opening, yet nothing was moved aside: " + lastError(log));
  } else {
    require(errors == 1 && lastError(log).find(broken.front()) != std::string::npos,
            "the file was moved aside without one error naming where: " + lastError(log));
  }
}

void useStore(KeyValueStore& store, const std::vector<KeyValueStore::Entry>& found) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  store.setInt("fuzz.single", 7);
  require(store.hasKey("fuzz.single") && store.getInt("fuzz.single") == 7, "a write does not read back");
  {
    StoreChange change(store);
    store.setInt("fuzz.change", -3);
    store.setInt("fuzz.single", 8);
    {
      StoreChange inner(store);
      store.setInt("fuzz.inner", kMin);
    }
    require(store.getInt("fuzz.single") == 8 && store.getInt("fuzz.inner") == kMin, "a change does not see its writes");
  }
  require(store.getInt("fuzz.single") == 8 && store.getInt("fuzz.change") == -3 && store.getInt("fuzz.inner") == kMin,
          "the writes of a change do not read back");
  // The file may hold any key, these too.
  const auto absent = std::find_if(found.begin(), found.end(), [](const auto& e) { return e.first == "fuzz.absent"; });
  if (absent == found.end()) {
    require(!store.hasKey("fuzz.absent") && store.getInt("fuzz.absent") == 0, "a key never written is there");
  } else {
    require(store.hasKey("fuzz.absent") && store.getInt("fuzz.absent") == absent->second,
            "a key found reads otherwise");
  }
  store.setInt("", 1);
  require(store.getInt("") == 1, "the empty key does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Files files = rb::fuzz::splitStoreInput(std::string_view(reinterpret_cast<const char*>(data), size));
  PrivateDirectory dir;
  const fs::path file = dir.path() / "progress.db";
  writeBytes(file, files.db);
  if (files.wal && !files.wal->empty()) writeBytes(withSuffix(file, "-wal"), *files.wal);
  if (files.journal && !files.journal->empty()) writeBytes(withSuffix(file, "-journal"), *files.journal);

  Log log;
  auto store = rb::engine::openStore(file, log);
  require(store != nullptr, "openStore gave no store");
  const bool onFile = dynamic_cast<const SqliteStore*>(store.get()) != nullptr;
  checkSizes(dir.path());
  const auto broken = brokenNames(dir.path());
  checkMovedAside(file, files, broken);
  checkOpening(log, onFile, broken);

  const auto found = store->entries();
  checkListing(found);
  checkReadsBack(*store, found);
  const std::size_t errorsAtOpen = errorCount(log);
  useStore(*store, found);
  const auto written = store->entries();
  checkListing(written);
  checkReadsBack(*store, written);
  for (const auto& [key, value] : found) {
    if (key.rfind("fuzz.", 0) == 0 || key.empty()) continue;
    require(std::binary_search(written.begin(), written.end(), KeyValueStore::Entry{key, value}),
            "key \"" + key + "\" changed though nothing wrote it");
  }
  const bool savedAll = onFile && errorCount(log) == errorsAtOpen;
  store.reset();

  Log again;
  auto reopened = rb::engine::openStore(file, again);
  require(reopened != nullptr, "openStore gave no store on reopening");
  checkSizes(dir.path());
  if (savedAll) {
    require(dynamic_cast<const SqliteStore*>(reopened.get()) != nullptr && errorCount(again) == 0,
            "a store that saved everything does not reopen cleanly");
    require(brokenNames(dir.path()) == broken, "reopening a good store moved it aside");
    require(reopened->entries() == written, "what was saved is not there after reopening");
  }
  return 0;
}
