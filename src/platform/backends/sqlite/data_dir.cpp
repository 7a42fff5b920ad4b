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
