/*
 * Decides whether a run may write a given output and then replaces the old file in one step. The
 * check runs by resolved name first and by file identity second, since another name can still lead
 * to the store's data. ReplacingFile clears its temporary when constructed, leaves the filling to
 * its user, and drops it when destroyed unless commit() has renamed it.
 */
#include "app/output_file.h"

#include <array>
#include <string_view>
#include <system_error>

namespace rb::app {

namespace {

namespace fs = std::filesystem;

fs::path resolved(const fs::path& p) {
  std::error_code ec;
  // weakly_canonical accepts a path whose last parts do not exist yet, as with a new output; if it
  // fails, the path is only tidied as text and links stay unresolved.
  fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? p.lexically_normal() : r;
}

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The store's companions by name: SQLite's files beside it and whatever lock guards the directory.
bool belongsToStore(const std::string& name, const std::string& store) {
  static constexpr std::array<std::string_view, 6> kSuffixes = {"", "-wal", "-shm", "-journal", "-lock", ".lock"};
  for (std::string_view suffix : kSuffixes) {
    if (name == store + std::string(suffix)) return true;
  }
  return name == "lock" || endsWith(name, ".lock");
}

} // namespace

std::optional<std::string> refusedOutput(const fs::path& target, const fs::path& store) {
  const fs::path out = resolved(target);
  const fs::path db = resolved(store);
  const std::string said =
      target.string() == out.string() ? target.string() : target.string() + " (" + out.string() + ")";
  if (out.parent_path() == db.parent_path() && belongsToStore(out.filename().string(), db.filename().string())) {
    return said + " is the game's progress store or one of its files; the run writes nothing over it";
  }
  // A hard link shares the file under another name.
  std::error_code ec;
  // A target that does not exist yet cannot be a link to anything, so the name check was enough.
  if (!fs::exists(out, ec)) return std::nullopt;
  for (std::string_view suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::path companion = db;
    companion += std::string(suffix);
    if (fs::exists(companion, ec) && fs::equivalent(out, companion, ec)) {
      return said + " is the same file as " + companion.string() + "; the run writes nothing over it";
    }
  }
  return std::nullopt;
}

ReplacingFile::ReplacingFile(fs::path target) : target_(std::move(target)) {
  temporary_ = target_;
  // Appends to the name, so out.png becomes out.png.partial in the same directory.
  temporary_ += ".partial";
  // A leftover from a crashed run, or a link someone put there: removed, never written through.
  std::error_code ec;
  fs::remove(temporary_, ec);
}

ReplacingFile::~ReplacingFile() {
  if (committed_) return;
  std::error_code ec;
  fs::remove(temporary_, ec);
}

bool ReplacingFile::commit(std::string& error) {
  std::error_code ec;
  fs::rename(temporary_, target_, ec);
  if (ec) {
    error = target_.string() + ": cannot be replaced: " + ec.message();
    return false;
  }
  // Set only after the rename succeeded; otherwise the destructor still removes the temporary.
  committed_ = true;
  return true;
}

} // namespace rb::app
