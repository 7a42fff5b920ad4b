#include "platform/backends/sqlite/data_dir.h"

#include <cstdlib>

namespace rb::engine {

namespace {
bool usable(const char* value) { return value != nullptr && std::filesystem::path(value).is_absolute(); }
} // namespace

std::filesystem::path dataDirFrom(const char* xdgDataHome, const char* home) {
  if (usable(xdgDataHome)) return std::filesystem::path(xdgDataHome) / "roadbrawl";
  if (usable(home)) return std::filesystem::path(home) / ".local" / "share" / "roadbrawl";
  return "roadbrawl";
}

std::filesystem::path defaultDataDir() { return dataDirFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

} // namespace rb::engine
