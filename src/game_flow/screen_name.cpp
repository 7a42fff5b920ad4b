/*
 * Gives each screen its name as text, as used in the log when a screen cannot be found.
 */
#include "game_flow/screen_name.h"

namespace rb {

std::string_view nameOf(SCREEN_NAME screen) {
  switch (screen) {
  case SCREEN_NAME::MAIN_MENU: return "MAIN_MENU";
  case SCREEN_NAME::SELECTION_MENU: return "SELECTION_MENU";
  case SCREEN_NAME::GAME_PLAY: return "GAME_PLAY";
  case SCREEN_NAME::PAUSE: return "PAUSE";
  case SCREEN_NAME::GAME_OVER: return "GAME_OVER";
  case SCREEN_NAME::LEVEL_COMPLETE: return "LEVEL_COMPLETE";
  case SCREEN_NAME::LEVEL_SELECTION: return "LEVEL_SELECTION";
  case SCREEN_NAME::SETTINGS: return "SETTINGS";
  case SCREEN_NAME::LOADING: return "LOADING";
  case SCREEN_NAME::ALL_LEVELS_DONE: return "ALL_LEVELS_DONE";
  }
  // Reached only by a value outside the enumerators, such as a cast from 10.
  return "?";
}

} // namespace rb
