#pragma once

#include "content/car_roster.h"
#include "content/level_layout.h"

#include <memory>
#include <string>
#include <vector>

namespace rb::engine {
class ResourceSystem;
}

namespace rb::content {

// Everything the game scene is built from that lives in data files, read and checked once at start.
// Store pages the menus link to; read from assets/store_links.json.
struct StoreLinks {
  std::string rateUs, moreGames, promoA, promoB, promoC;
};

struct GameData {
  StoreLinks links;
  CarRoster roster;
  std::vector<LevelSpec> levels; // level 1 first
  bool debugKeys = false;        // --debug-keys: the game scene carries GameTest's screen keys
};

// Null when a file is missing or faulty; each fault names the file and the field.
std::shared_ptr<const GameData> loadGameData(const engine::ResourceSystem& resources, std::vector<std::string>& faults);

} // namespace rb::content
