/*
 * Gives status and mode values as text, for instance SUCCESS as "SUCCESS"; a value outside the
 * enumerators gives "?". The views point at string literals, so they stay valid for the whole run.
 */
#include "game_flow/game_status.h"

namespace rb {

std::string_view nameOf(GAME_STATUS status) {
  switch (status) {
  case GAME_STATUS::BEGIN: return "BEGIN";
  case GAME_STATUS::GAME_OVER: return "GAME_OVER";
  case GAME_STATUS::SUCCESS: return "SUCCESS";
  case GAME_STATUS::PAUSE: return "PAUSE";
  case GAME_STATUS::GAME_PLAY: return "GAME_PLAY";
  }
  return "?";
}

std::string_view nameOf(GAME_MODE mode) {
  switch (mode) {
  case GAME_MODE::FightMode: return "FightMode";
  case GAME_MODE::RaceMode: return "RaceMode";
  case GAME_MODE::FreePlay: return "FreePlay";
  }
  return "?";
}

} // namespace rb
