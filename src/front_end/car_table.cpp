/*
 * Answers who owns which car by turning a table index into the car number the store uses, index 3
 * being car 4. Index 0 is owned without a look at the store, and an index outside the table is
 * never owned.
 */
#include "front_end/car_table.h"

#include "game_base/app_constants.h"
#include "game_base/preferences.h"

namespace rb {

std::optional<std::string> CarTable::ownershipKey(int index) {
  if (index <= 0 || index >= kCarCount) return std::nullopt;
  return AppConstants::carKey(index + 1);
}

bool CarTable::isOwned(const StoredValues& stored, int index) {
  if (index == 0) return true;
  return ownershipKey(index) && stored.carOwned(index + 1);
}

} // namespace rb
