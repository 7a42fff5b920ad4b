#pragma once

#include "game_base/preferences.h"

#include <optional>
#include <string>

namespace rb {

// The garage's cars by index (index i is car number i + 1): fixed in code, not read from data.
struct CarTable {
  static constexpr int kCarCount = 21;
  // Stepping through the carousel stops at the last car: a car on sale must be one the player can see.
  static constexpr int kLastShownIndex = kCarCount - 1;
  static constexpr int kLastFightModeIndex = 3;

  // Score needed to buy the car; none for car 0, which is never sold, nor outside the table.
  static constexpr std::optional<int> price(int index) {
    if (index <= 0 || index >= kCarCount) return std::nullopt;
    constexpr int kFirstPrices[] = {10000, 15000, 20000};
    return index <= 3 ? kFirstPrices[index - 1] : 5000;
  }

  // The stored key that says the car is owned; none for car 0, which needs none.
  static std::optional<std::string> ownershipKey(int index);

  static bool isOwned(const StoredValues& stored, int index);

  static constexpr bool offeredInFightMode(int index) { return index >= 0 && index <= kLastFightModeIndex; }
};

} // namespace rb
