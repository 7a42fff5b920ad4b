/*
 * Turns a loss of focus into one pending pause, which waits over frames until a level can be
 * paused or the focus returns.
 */
#include "game_flow/background_pause.h"

#include "game_flow/game_manager.h"
#include "game_flow/game_pause.h"
#include "game_flow/game_play_ui.h"
#include "platform/engine/world.h"

namespace rb {

void BackgroundPause::onFrame() {
  const bool away = !world().input().hasFocus();
  // Only the change from focused to away arms the pause, so resuming while away does not trigger
  // another.
  if (away && !away_) pending_ = true;
  away_ = away;
  if (!away) pending_ = false;
  if (!pending_) return;
  const GameManager* gm = GameManager::Instance(world());
  if (gm && gm->gameStatus == GAME_STATUS::PAUSE) {
    pending_ = false;
    return;
  }
  GamePlayUI* h = hud.get();
  GamePause* pause = pauseScreen.get();
  if (!h || !pause || !h->LevelInPlay()) return;
  pause->PauseLevel();
  pending_ = false;
}

} // namespace rb
