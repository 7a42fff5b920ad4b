#pragma once

#include "platform/engine/log.h"
#include "platform/store/key_value_store.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace rb::engine {

// Written into every store file so that a database of another program is never taken for ours ("RBrl").
inline constexpr std::int32_t kStoreApplicationId = 0x5242726C;
inline constexpr std::int32_t kStoreSchemaVersion = 1;

// The key-value store kept in an SQLite file. Made by openStore; used from one thread.
// The log must outlive the store.
class SqliteStore final : public KeyValueStore {
public:
  // The open database and its prepared statements; only the backend can make one.
  struct Connection;

  SqliteStore(std::unique_ptr<Connection> connection, std::filesystem::path file, Log& log);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // A value stored outside the int32 range (by another program) reads clamped to the range.
  std::int32_t getInt(std::string_view key) const override;
  // A write that fails is logged once per key and told to the player; the value is kept in memory,
  // read back, and saved with the next write, change or retry that succeeds (lost if none does
  // before the run ends). A file removed while the store is open is made again with all it held.
  void setInt(std::string_view key, std::int32_t value) override;
  bool hasKey(std::string_view key) const override;
  std::vector<Entry> entries() const override;
  // Each in one IMMEDIATE transaction, so another connection to the file never splits the read from
  // the write. When the transaction fails, the result is worked out on the values in memory and kept
  // there as a failed write is.
  std::int32_t addInt(std::string_view key, std::int32_t delta, std::int32_t min, std::int32_t max) override;
  std::optional<std::int32_t> spendInt(std::string_view key, std::int32_t amount,
                                       std::span<const Entry> alongWith) override;

  const std::filesystem::path& file() const { return file_; }

  bool retrySaving() override;
  std::string unsavedReport() const override;

private:
  void beginChange() override;
  void endChange() override;
  bool read(std::string_view key, std::int32_t& value) const;
  void write(std::string_view key, std::int32_t value);
  void writeChange(const std::vector<Entry>& writes);
  void keepUnsaved(std::string_view key, std::int32_t value, int rc);
  bool keepFileInPlace();
  void savedAgain();

  std::unique_ptr<Connection> connection_;
  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, std::int32_t, std::less<>> unsaved_;
  std::set<std::string, std::less<>> reportedKeys_;
  mutable bool readFailureReported_ = false;
  int changeDepth_ = 0;
  // Which file the connection has open, to notice when it is deleted or replaced under it.
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  bool fileGone_ = false;
  std::string lastFailure_;
  // The writes of the open change, in the order they were made.
  std::vector<Entry> changeWrites_;

  // Adds made inside the open change, per key: applied to the stored value when the change is
  // written. The change's own entry for the key holds the value they give on what it saw.
  struct AddStep {
    std::int32_t delta;
    std::int32_t min;
    std::int32_t max;
  };
  std::map<std::string, std::vector<AddStep>, std::less<>> changeAdds_;
  std::int32_t addInChange(std::string_view key, std::int32_t delta, std::int32_t min, std::int32_t max);
  void writeChangeWithAdds(const std::vector<Entry>& writes);
  template <class Body>
  int inTransaction(Body&& body);
  int readStored(std::string_view key, std::int32_t& value);
  int upsert(std::string_view key, std::int32_t value);
};

// Opens the store at `file`, creating it and its directory if missing. Never throws. A file that is
// not a usable store is moved aside (with its -wal, -shm and -journal files) to `<file>.broken-<n>`, the first
// free n, and a new store starts in its place. When no file can be kept the result is a MemoryStore:
// filled from the file when it can be read but not written (read-only, locked elsewhere, a full
// disk), empty when it may not be read, which is then left untouched. Every such event is logged as
// an error naming the file, and waits as a notice for the player on the returned store.
std::unique_ptr<KeyValueStore> openStore(const std::filesystem::path& file, Log& log);

} // namespace rb::engine
