#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rb::engine {

inline constexpr std::string_view kStoreFileName = "progress.db";

// Where the game keeps its files: $XDG_DATA_HOME/roadbrawl, else $HOME/.local/share/roadbrawl.
std::filesystem::path defaultDataDir();

// The same rule over given values (null when unset), so that it can be checked without touching
// the environment. Relative or empty values are ignored, as the XDG convention asks; with neither
// usable the result is the relative "roadbrawl".
std::filesystem::path dataDirFrom(const char* xdgDataHome, const char* home);

// Removes the store and its companion files, nothing else in the directory; false, with `error`
// naming the file, at the first that cannot be removed.
bool removeStoreFiles(const std::filesystem::path& store, std::string& error);

// A warning for the player when neither value is usable, naming the directory the store then goes
// to (made absolute against `cwd`); empty otherwise.
std::string fallbackDataDirWarning(const char* xdgDataHome, const char* home, const std::filesystem::path& cwd);
// The same for this process's environment and working directory.
std::string defaultDataDirWarning();

} // namespace rb::engine
