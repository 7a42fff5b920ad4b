/*
 * Fills the key-value store with starting progress on the component's first frame, unless a stored
 * flag shows that this was done before.
 */
#include "game_flow/init_preferences.h"

#include "game_base/app_constants.h"
#include "game_base/preferences.h"
#include "platform/engine/world.h"

namespace rb {

void InitPreferences::onFirstFrame() {
  engine::KeyValueStore& store = world().store();
  // True means the defaults are already stored, so returning here keeps later progress from being
  // reset.
  if (YesNo::get(store, AppConstants::IS_FIRST_TIME)) return;
  // All or nothing: a crash part-way must not leave IS_FIRST_TIME saying the rest was written.
  engine::StoreChange defaults(store);
  YesNo::set(store, AppConstants::IS_FIRST_TIME, true);
  // Writes cars 2 to 21, true for car 5 alone; car 1 gets no entry here.
  for (int car = 2; car <= 21; ++car) YesNo::set(store, AppConstants::carKey(car), car == 5);
  store.setInt(AppConstants::INTERSTITIAL_AD, 0);
  store.setInt(AppConstants::LEVEL, 1);
  store.setInt(AppConstants::LEVEL_STARS, 0);
  store.setInt(AppConstants::TOTAL_STARS, 0);
  store.setInt(AppConstants::TOTAL_SCORE, 0);
  store.setInt(AppConstants::LEVEL_SCORE, 0);
  for (int level = 1; level <= 10; ++level) store.setInt(AppConstants::levelStarsKey(level), 0);
}

} // namespace rb
