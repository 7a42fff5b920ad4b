/*
 * Reads text files below the asset root and builds scene object templates on first request.
 * Finished templates are remembered in `built_` and parented through one shared holder; both
 * references are dropped when the scene unloads, while the registered builders stay for the next
 * scene.
 */
#include "platform/resources/resource_system.h"

#include "platform/engine/scene_object.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rb::engine {

std::optional<std::string> ResourceSystem::readText(const std::string& path, std::string& error) const {
  std::filesystem::path rel(path);
  // An absolute path must be refused before the join, since `root_ / rel` would then discard the
  // root. Any ".." in the text is refused, even inside a file name.
  if (rel.is_absolute() || path.find("..") != std::string::npos || path.empty()) {
    error = "'" + path + "' is not a path inside the assets folder";
    return std::nullopt;
  }
  std::filesystem::path full = root_ / rel;
  // A directory opens as a stream on this system and reads as empty, which would pass for a broken file.
  std::error_code ec;
  if (std::filesystem::is_directory(full, ec)) {
    error = full.string() + " is a directory, not a file";
    return std::nullopt;
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    error = full.string() + " cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

SceneObject* ResourceSystem::loadTemplate(World& world, const std::string& path) {
  // An entry whose reference has become null falls through and is built again.
  if (auto it = built_.find(path); it != built_.end() && it->second) return it->second.get();
  auto found = templates_.find(path);
  if (found == templates_.end()) {
    world.log().warning("Resources: there is no template '" + path + "'");
    return nullptr;
  }
  if (!holder_) {
    // Inactive, so that templates never run: only their copies do.
    SceneObject& holder = world.createObject("Templates");
    holder.setActive(false);
    holder_ = holder;
  }
  SceneObject& built = found->second(world, *holder_);
  built_[path] = built;
  return &built;
}

void ResourceSystem::onSceneUnloaded(World&) {
  built_.clear();
  holder_ = nullptr;
}

std::filesystem::path defaultAssetRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("ROADBRAWL_ASSETS"); env && *env) return env;
  return ROADBRAWL_ASSET_DIR;
}

} // namespace rb::engine
