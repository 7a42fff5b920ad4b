#pragma once

#include "front_end/car_table.h"
#include "game_flow/game_status.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rb::soak {

// The stored progress as the key-value store holds it at the end of a frame.
struct StoredProgress {
  static constexpr int kStarLevels = 10; // LEVEL_STARS1 .. LEVEL_STARS10

  bool firstRunDone = false;                            // IS_FIRST_TIME reads yes
  std::int32_t level = 0;                               // LEVEL
  std::int32_t score = 0;                               // TOTAL_SCORE
  std::array<std::int32_t, kStarLevels> stars{};        // index 0 = level 1, as stored
  std::array<bool, CarTable::kCarCount> owned = {true}; // by garage index; index 0 is always owned

  // What the first-run defaults leave: level 1, no score, no stars, cars 1 and 5 owned.
  static StoredProgress firstRunDefaults();

  bool operator==(const StoredProgress&) const = default;
};

// A car in play (active in the scene) at the end of a frame.
struct CarSeen {
  std::string name;
  float x = 0, y = 0, z = 0;    // world position (m)
  float health = 0;             // engine health, 0..1
  float speed = 0;              // (m/s)
  std::uint64_t placements = 0; // times a rule put it down somewhere (its PlacementRecord)
  bool kinematic = false;       // its body is placed by the game, not moved by the physics

  bool operator==(const CarSeen&) const = default;
};

// What the soak sees of the game at the end of one frame. Plain values, so that the invariant
// checker can be fed sequences made by hand.
struct Observation {
  bool gameScene = false;            // the game scene (not the splash) is loaded
  int gameManagers = 0;              // objects that carry a game-state component, active or not
  std::optional<GAME_STATUS> status; // none while there is no game state
  bool hudStarted = false;           // the HUD's start routine has run in the loaded scene
  bool reloaded = false;             // a scene load was carried out at the end of this frame
  // Set when `reloaded`: what the new scene was loaded for, its object count and the heap in use
  // (none where it cannot be measured).
  std::string sceneKey;
  std::size_t sceneObjects = 0;
  std::optional<std::size_t> heapInUse; // (bytes)
  int rewardedVideosFinished = 0;       // rewarded videos reported finished in this session so far
  StoredProgress progress;
  // What must stand still under the pause screen, and how the cars move.
  bool pauseShown = false;    // the screen manager's current screen is PAUSE, and it is up
  double gameTime = 0;        // (s)
  std::optional<float> timer; // the level timer's remaining time (s), while there is one
  std::vector<CarSeen> cars;  // in scene order
  // (s) game time the physics has stepped through: bodies move in whole fixed steps, so a frame
  // may move them for longer than the frame's own game time.
  double physicsTime = 0;
};

} // namespace rb::soak
