/*
 * Adds up the stored stars level by level, reading the store afresh at each call.
 */
#include "game_flow/preferences.h"

#include "game_flow/app_constants.h"

namespace rb {

int starTotal(const engine::KeyValueStore& store) {
  int total = 0;
  for (int level = 1; level <= 10; ++level) total += store.getInt(AppConstants::levelStarsKey(level));
  return total;
}

} // namespace rb
