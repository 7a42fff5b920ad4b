#pragma once

#include "platform/engine/world.h"

#include <filesystem>
#include <optional>
#include <string>

namespace rb::engine {

// Resources by path: the game's data files under the assets folder.
class ResourceSystem : public System {
public:
  explicit ResourceSystem(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  // The text of assets/<path>; empty with `error` set when it cannot be read. Paths that climb
  // out of the assets folder are refused.
  std::optional<std::string> readText(const std::string& path, std::string& error) const;

private:
  std::filesystem::path root_;
};

// Where the assets are: ROADBRAWL_ASSETS when set, else the folder the build was made from.
std::filesystem::path defaultAssetRoot();

} // namespace rb::engine
