#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rb::engine {

inline constexpr std::string_view kLockFileName = "progress.lock";

// Keeps other copies of the game off one data directory for as long as it lives: an advisory lock
// on a file in the directory, which the kernel lets go when the process ends however it ends, so a
// crashed copy never blocks the next one. Only copies that ask for the lock are kept off.
class DataDirLock {
public:
  enum class Outcome {
    Held,        // this process has the directory to itself
    InUse,       // another copy has it; `message` names the directory
    Unavailable, // no lock can be taken there (a read-only directory, say); `message` says why
  };

  // Creates the directory when it is missing. Never throws.
  static DataDirLock take(const std::filesystem::path& dir);

  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();

  Outcome outcome() const { return outcome_; }
  const std::string& message() const { return message_; }

private:
  DataDirLock(int fd, Outcome outcome, std::string message);

  int fd_ = -1;
  Outcome outcome_ = Outcome::Unavailable;
  std::string message_;
};

} // namespace rb::engine
