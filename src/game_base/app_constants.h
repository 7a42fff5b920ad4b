#pragma once

#include <string>

namespace rb {

// The keys of the stored progress; each constant's name is its text.
struct AppConstants {
  static constexpr const char* IS_FIRST_TIME = "IS_FIRST_TIME";
  static constexpr const char* INTERSTITIAL_AD = "INTERSTITIAL_AD";
  static constexpr const char* LEVEL = "LEVEL";
  static constexpr const char* IS_LOCKED_CAR2 = "IS_LOCKED_CAR2";
  static constexpr const char* IS_LOCKED_CAR3 = "IS_LOCKED_CAR3";
  static constexpr const char* IS_LOCKED_CAR4 = "IS_LOCKED_CAR4";
  static constexpr const char* IS_LOCKED_CAR5 = "IS_LOCKED_CAR5";
  static constexpr const char* IS_LOCKED_CAR6 = "IS_LOCKED_CAR6";
  static constexpr const char* IS_LOCKED_CAR7 = "IS_LOCKED_CAR7";
  static constexpr const char* IS_LOCKED_CAR8 = "IS_LOCKED_CAR8";
  static constexpr const char* IS_LOCKED_CAR9 = "IS_LOCKED_CAR9";
  static constexpr const char* IS_LOCKED_CAR10 = "IS_LOCKED_CAR10";
  static constexpr const char* IS_LOCKED_CAR11 = "IS_LOCKED_CAR11";
  static constexpr const char* IS_LOCKED_CAR12 = "IS_LOCKED_CAR12";
  static constexpr const char* IS_LOCKED_CAR13 = "IS_LOCKED_CAR13";
  static constexpr const char* IS_LOCKED_CAR14 = "IS_LOCKED_CAR14";
  static constexpr const char* IS_LOCKED_CAR15 = "IS_LOCKED_CAR15";
  static constexpr const char* IS_LOCKED_CAR16 = "IS_LOCKED_CAR16";
  static constexpr const char* IS_LOCKED_CAR17 = "IS_LOCKED_CAR17";
  static constexpr const char* IS_LOCKED_CAR18 = "IS_LOCKED_CAR18";
  static constexpr const char* IS_LOCKED_CAR19 = "IS_LOCKED_CAR19";
  static constexpr const char* IS_LOCKED_CAR20 = "IS_LOCKED_CAR20";
  static constexpr const char* IS_LOCKED_CAR21 = "IS_LOCKED_CAR21";
  static constexpr const char* LEVEL_STARS = "LEVEL_STARS";
  static constexpr const char* TOTAL_STARS = "TOTAL_STARS";
  static constexpr const char* TOTAL_SCORE = "TOTAL_SCORE";
  static constexpr const char* LEVEL_SCORE = "LEVEL_SCORE";
  static constexpr const char* CAR_PAINT = "CAR_PAINT";

  // "IS_LOCKED_CAR" + car number (2..21): the ownership key of that car.
  static std::string carKey(int carNumber) { return "IS_LOCKED_CAR" + std::to_string(carNumber); }
  // "LEVEL_STARS" + level number, no separator: the best stars of that level.
  static std::string levelStarsKey(int level) { return std::string(LEVEL_STARS) + std::to_string(level); }
  // "CAR_PAINT" + car number (1..21): the paint that car wears; absent means its own colour.
  static std::string carPaintKey(int carNumber) { return std::string(CAR_PAINT) + std::to_string(carNumber); }
};

} // namespace rb
