#pragma once

namespace rb {

// Stars and score earned for the time left on the level timer when a level is won.
struct LevelRating {
  int stars = 0; // 0 to 3
  int score = 0;
  friend bool operator==(const LevelRating&, const LevelRating&) = default;
};

// 50 s or more: 3 stars and 500; 30 s or more: 2 stars and 250; less: 0 stars and 150.
// There is no 1-star rating; a win by the timer or in free play (0 s left) earns 150.
LevelRating rateRemainingTime(float remainingSeconds);

} // namespace rb
