/*
 * Takes an exclusive flock on a file in the data directory and reports the outcome with a message.
 * DataDirLock::take creates the directory, opens the lock file, tries the lock without waiting
 * and, once it holds it, writes its process id into the file. A later process that finds the lock
 * held reads that id back for its message. The open descriptor carries the lock, so it has one
 * owner at a time, and fd_ is -1 when there is nothing to close.
 */
#include "platform/backends/sqlite/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace rb::engine {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int error) { return std::generic_category().message(error); }

// The process id the holder wrote, for the message; empty when there is none to read.
std::string holderOf(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return {};
  std::string id(text, static_cast<std::size_t>(got));
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  // Only digits are accepted: "4242\n" gives "4242", while "42x" gives an empty string and the
  // message then names no process.
  return id.find_first_not_of("0123456789") == std::string::npos ? id : std::string();
}

} // namespace

DataDirLock::DataDirLock(int fd, Outcome outcome, std::string message)
    : fd_(fd), outcome_(outcome), message_(std::move(message)) {}

// The source is left with -1, or its destructor would close the descriptor and drop the lock the
// new object holds.
DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), outcome_(other.outcome_), message_(std::move(other.message_)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    outcome_ = other.outcome_;
    message_ = std::move(other.message_);
  }
  return *this;
}

// Closing the file lets the lock go.
DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

DataDirLock DataDirLock::take(const fs::path& dir) {
  const std::string name = dir.string();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return {-1, Outcome::Unavailable, "cannot create data directory " + name + ": " + ec.message()};

  const fs::path file = dir / kLockFileName;
  // Close-on-exec: a program the game starts must not hold the directory after the game ends.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // flock works on a read-only descriptor too, so an existing lock file that cannot be written
  // still serves; the id is then not updated.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    return {-1, Outcome::Unavailable,
            "cannot lock data directory " + name + " (" + file.string() + ": " + errnoText(errno) + ")"};
  }

  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved at once, because holderOf and close may change errno.
    const int error = errno;
    if (error == EWOULDBLOCK) {
      const std::string holder = holderOf(fd);
      ::close(fd);
      return {-1, Outcome::InUse,
              "another copy of the game" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                  " is using data directory " + name + "; only one copy may play on it at a time"};
    }
    ::close(fd);
    return {-1, Outcome::Unavailable, "cannot lock data directory " + name + " (" + errnoText(error) + ")"};
  }

  // Only for the message another copy gives; the lock itself is the flock.
  const std::string id = std::to_string(::getpid()) + "\n";
  // Emptied first so that no tail of a longer id remains: "678\n" written over "12345\n" would
  // leave "678\n5\n", which holderOf rejects.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, id.data(), id.size(), 0);
  }
  return {fd, Outcome::Held, {}};
}

} // namespace rb::engine
