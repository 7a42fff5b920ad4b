#include "platform/backends/sqlite/data_dir.h"

#include <cstdlib>
#include <system_error>

namespace rb::engine {

namespace {
bool usable(const char* value) { return value != nullptr && std::filesystem::path(value).is_absolute(); }
} // namespace

std::filesystem::path dataDirFrom(const char* xdgDataHome, const char* home) {
  if (usable(xdgDataHome)) return std::filesystem::path(xdgDataHome) / "roadbrawl";
  if (usable(home)) return std::filesystem::path(home) / ".local" / "share" / "roadbrawl";
  return "roadbrawl";
}

// The companions go first: a run stopped half-way then leaves a store without them, which opens
// as it was, rather than a lone -wal that a new store of the same name would take for its own.
bool removeStoreFiles(const std::filesystem::path& store, std::string& error) {
  for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
    std::error_code ec;
    std::filesystem::path p = store;
    p += suffix;
    std::filesystem::remove(p, ec);
    if (ec) {
      error = "cannot remove " + p.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

std::string fallbackDataDirWarning(const char* xdgDataHome, const char* home, const std::filesystem::path& cwd) {
  if (usable(xdgDataHome) || usable(home)) return {};
  return "neither XDG_DATA_HOME nor HOME names an absolute directory, so progress is kept in " +
         (cwd / dataDirFrom(xdgDataHome, home)).string() + " (give --data-dir to choose another place)";
}

std::string defaultDataDirWarning() {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  return fallbackDataDirWarning(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), cwd);
}

std::filesystem::path defaultDataDir() { return dataDirFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

} // namespace rb::engine
