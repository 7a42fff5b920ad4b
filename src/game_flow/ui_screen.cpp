/*
 * Turns the Menu, Restart and Resume buttons into calls of leaveTo, which differ in the status,
 * the screen and whether the scene is reloaded afterwards.
 */
#include "game_flow/ui_screen.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb {

void UIScreen::leaveTo(double timeScale, GAME_STATUS status, SCREEN_NAME screen, bool reload) {
  engine::World& w = world();
  w.setTimeScale(timeScale);
  GameManager* gm = GameManager::Instance(w);
  // With no game manager the sound and the status are skipped, yet the screen change and the
  // reload still go ahead.
  if (gm) {
    gm->playButtonSound();
    gm->gameStatus = status;
  }
  if (auto* ui = GameManager::UI.get()) ui->Show(screen);
  if (reload) w.reloadScene();
}

void UIScreen::HideScreen() { object().setActive(false); }

void UIScreen::OnMenuButton() { leaveTo(1, GAME_STATUS::BEGIN, SCREEN_NAME::MAIN_MENU, true); }

void UIScreen::OnRestartButton() { leaveTo(1, GAME_STATUS::GAME_PLAY, SCREEN_NAME::GAME_PLAY, true); }

void UIScreen::OnResumeButton() { leaveTo(1, GAME_STATUS::GAME_PLAY, SCREEN_NAME::GAME_PLAY, false); }

} // namespace rb
