#include "platform/resources/resource_system.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rb::engine {

std::optional<std::string> ResourceSystem::readText(const std::string& path, std::string& error) const {
  std::filesystem::path rel(path);
  if (rel.is_absolute() || path.find("..") != std::string::npos || path.empty()) {
    error = "'" + path + "' is not a path inside the assets folder";
    return std::nullopt;
  }
  std::filesystem::path full = root_ / rel;
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    error = full.string() + " cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path defaultAssetRoot() {
  if (const char* env = std::getenv("ROADBRAWL_ASSETS"); env && *env) return env;
  return ROADBRAWL_ASSET_DIR;
}

} // namespace rb::engine
