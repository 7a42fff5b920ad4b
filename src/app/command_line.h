#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rb::app {

struct Options {
  bool headless = false;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> dataDir;
  std::uint64_t seed = 1;
  bool fresh = false;
  std::string scene = "splash";
  bool offscreen = false;
  int width = 1280;
  int height = 720;
  bool quiet = false;
  std::optional<std::filesystem::path> screenshot; // write the frame after `frames` frames, then stop
  int frames = 120;
  bool framesGiven = false; // without a screenshot: play that many frames in the window, then quit
  bool help = false;
  bool debugKeys = false;                      // the game scene's test keys: M the main menu, S the garage
  std::optional<std::filesystem::path> record; // write the run's inputs and state hashes here
  std::optional<std::filesystem::path> replay; // play a recording back and compare its hashes
  std::optional<int> renderScale; // the 3D scene's size: 0 auto, else a percent; the store's when not given
  double advertGap = 60;          // (real s) the desktop's adverts: the least time between two interstitials
};

struct ParseResult {
  Options options;
  std::string error; // empty when the command line is well formed
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usage();

} // namespace rb::app
