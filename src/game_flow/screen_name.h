/*
 * Numbers the game's screens explicitly, so reordering the list changes no value, and declares
 * their names as text.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace rb {

enum class SCREEN_NAME : std::int32_t {
  MAIN_MENU = 0,
  SELECTION_MENU = 1,
  GAME_PLAY = 2,
  PAUSE = 3,
  GAME_OVER = 4,
  LEVEL_COMPLETE = 5,
  LEVEL_SELECTION = 6,
  SETTINGS = 7,
  LOADING = 8,
  ALL_LEVELS_DONE = 9,
};

std::string_view nameOf(SCREEN_NAME screen);

} // namespace rb
