#pragma once

#include <filesystem>
#include <string>

namespace rb::harness {

// What tells this build of the program apart from every other: "gnu:" and the GNU build id of
// the running executable in hex; without one, "exe:" and a hash of the executable's file; "unknown"
// when neither can be had.
const std::string& buildIdentity();

// A hash of the game's data files: every regular file under `assetRoot`, by its path relative to
// the root and its bytes, in path order. "none" when the folder cannot be read.
std::string dataIdentity(const std::filesystem::path& assetRoot);

} // namespace rb::harness
