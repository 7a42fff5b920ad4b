/*
 * Tests the thresholds from the highest down, so 49.9 s earns 2 stars and 250.
 */
#include "game_flow/level_rating.h"

namespace rb {

LevelRating rateRemainingTime(float remainingSeconds) {
  if (remainingSeconds >= 50) return {3, 500};
  if (remainingSeconds >= 30) return {2, 250};
  return {0, 150};
}

} // namespace rb
