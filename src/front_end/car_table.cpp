#include "front_end/car_table.h"

#include "game_flow/app_constants.h"
#include "game_flow/preferences.h"

namespace rb {

std::optional<std::string> CarTable::ownershipKey(int index) {
  if (index <= 0 || index >= kCarCount) return std::nullopt;
  return AppConstants::carKey(index + 1);
}

bool CarTable::isOwned(const engine::KeyValueStore& store, int index) {
  if (index == 0) return true;
  std::optional<std::string> key = ownershipKey(index);
  return key && YesNo::get(store, *key);
}

} // namespace rb
