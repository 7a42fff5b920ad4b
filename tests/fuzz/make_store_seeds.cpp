// Writes the seeds of the store fuzz target into the directory given: store files made by the real
// store code, as a clean exit and a crash leave them, and damaged copies of them.
// Usage: fuzz_make_store_seeds tests/fuzz/store_file
#include "platform/backends/sqlite/sqlite_store.h"

#include "store_file_input.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using rb::engine::KeyValueStore;
using rb::engine::Log;
using rb::fuzz::StoreFiles;

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// What a player's progress holds after a few levels.
void writeProgress(KeyValueStore& store) {
  store.setInt("FIRST_TIME", 1);
  store.setInt("LEVEL", 4);
  store.setInt("TOTAL_SCORE", 12850);
  for (int level = 1; level <= 3; ++level) store.setInt("LEVEL_STARS" + std::to_string(level), 4 - level);
  store.setInt("IS_LOCKED_CAR2", 1);
}

// The files of a store as they stand at this moment, with the store open or after it closed.
StoreFiles snapshot(const fs::path& file) {
  StoreFiles files{readBytes(file), {}, {}};
  if (fs::exists(withSuffix(file, "-wal"))) files.wal = readBytes(withSuffix(file, "-wal"));
  return files;
}

void put(const fs::path& dir, const char* name, const StoreFiles& files) {
  const std::string bytes = rb::fuzz::joinStoreInput(files);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("%-28s %6zu bytes\n", name, bytes.size());
}

void putBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

// A rollback journal that SQLite finds hot and plays back as the file opens: one page image.
std::string hotJournal(std::uint32_t filePages, std::size_t page, std::uint32_t pageNumber, const std::string& image) {
  constexpr std::uint32_t kNonce = 0x12345678, kSector = 512;
  std::string journal(std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + std::string(kSector - 8, '\0'));
  putBigEndian32(journal, 8, 1); // one page record
  putBigEndian32(journal, 12, kNonce);
  putBigEndian32(journal, 16, filePages); // the file's length to restore
  putBigEndian32(journal, 20, kSector);
  putBigEndian32(journal, 24, static_cast<std::uint32_t>(page));
  std::string record(4, '\0');
  putBigEndian32(record, 0, pageNumber);
  std::uint32_t sum = kNonce;
  for (auto i = static_cast<std::ptrdiff_t>(page) - 200; i > 0; i -= 200) {
    sum += static_cast<unsigned char>(image[static_cast<std::size_t>(i)]);
  }
  record += image + std::string(4, '\0');
  putBigEndian32(record, record.size() - 4, sum);
  return journal + record;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  std::string pattern = (fs::temp_directory_path() / "rb-store-seeds-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path work = pattern;
  Log log;

  const fs::path fresh = work / "fresh" / "progress.db";
  rb::engine::openStore(fresh, log);
  put(out, "fresh", snapshot(fresh));

  const fs::path played = work / "played" / "progress.db";
  writeProgress(*rb::engine::openStore(played, log));
  const StoreFiles clean = snapshot(played);
  put(out, "played", clean);

  // A crash in the middle of a run: the last change is only in the -wal file.
  const fs::path crashed = work / "crashed" / "progress.db";
  StoreFiles crash;
  {
    auto store = rb::engine::openStore(crashed, log);
    rb::engine::StoreChange change(*store);
    writeProgress(*store);
  }
  {
    auto store = rb::engine::openStore(crashed, log);
    store->setInt("LEVEL", 5);
    crash = snapshot(crashed);
  }
  put(out, "crashed-with-wal", crash);

  StoreFiles damaged = crash;
  if (damaged.wal && damaged.wal->size() > 100) (*damaged.wal)[damaged.wal->size() - 100] ^= 0x5a;
  put(out, "crashed-wal-bit-flipped", damaged);
  put(out, "wal-without-database", {"", crash.wal, {}});

  StoreFiles truncated = clean;
  truncated.db.resize(clean.db.size() * 3 / 4);
  put(out, "truncated", truncated);
  put(out, "header-only", {clean.db.substr(0, 100), {}, {}});

  StoreFiles pageDamaged = clean;
  for (std::size_t i = 4096 + 8; i < 4096 + 40 && i < pageDamaged.db.size(); ++i) pageDamaged.db[i] = '\xee';
  put(out, "damaged-page", pageDamaged);

  StoreFiles otherProgram = clean;
  putBigEndian32(otherProgram.db, 68, 0x12345678); // application id
  put(out, "other-application-id", otherProgram);

  StoreFiles newer = clean;
  putBigEndian32(newer.db, 60, 2); // user version
  put(out, "newer-schema-version", newer);

  // Sound pages but one key out of order, which a lookup then misses; and the same damage coming
  // back from a hot journal onto a sound file.
  StoreFiles outOfOrder = clean;
  const std::size_t key = outOfOrder.db.find("LEVEL_STARS1");
  if (key != std::string::npos) {
    outOfOrder.db[key + 1] = 'U';
    put(out, "key-out-of-order", outOfOrder);
    const std::size_t page =
        (std::size_t{static_cast<unsigned char>(clean.db[16])} << 8) | static_cast<unsigned char>(clean.db[17]);
    const std::size_t start = key / page * page;
    const auto pages = static_cast<std::uint32_t>(clean.db.size() / page);
    const auto pageNumber = static_cast<std::uint32_t>(key / page + 1);
    put(out, "hot-journal-damaged-page",
        {clean.db, {}, hotJournal(pages, page, pageNumber, outOfOrder.db.substr(start, page))});
    // A journal that would make the file terabytes long.
    put(out, "journal-of-a-huge-file",
        {clean.db, {}, hotJournal(0x21000002, page, pageNumber, clean.db.substr(start, page))});
  }

  put(out, "stale-journal",
      {clean.db, {}, std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + std::string(504, '\0')});
  put(out, "not-a-database", {"This is not a progress store.\n", {}, {}});

  std::error_code ec;
  fs::remove_all(work, ec);
  for (const auto& line : log.lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
  return 0;
}
