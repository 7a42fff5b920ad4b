#include "game_flow/ui_screen.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb {

namespace {
// Time scale first, then the click, then the status and the screen: the order the buttons keep.
void leaveTo(engine::World& world, GAME_STATUS status, SCREEN_NAME screen, bool reload) {
  world.setTimeScale(1);
  GameManager* gm = GameManager::Instance(world);
  if (gm) {
    gm->playButtonSound();
    gm->gameStatus = status;
  }
  if (auto* ui = GameManager::UI.get()) ui->Show(screen);
  if (reload) world.reloadScene();
}
} // namespace

void UIScreen::HideScreen() { object().setActive(false); }

void UIScreen::OnMenuButton() { leaveTo(world(), GAME_STATUS::BEGIN, SCREEN_NAME::MAIN_MENU, true); }

void UIScreen::OnRestartButton() { leaveTo(world(), GAME_STATUS::GAME_PLAY, SCREEN_NAME::GAME_PLAY, true); }

void UIScreen::OnResumeButton() { leaveTo(world(), GAME_STATUS::GAME_PLAY, SCREEN_NAME::GAME_PLAY, false); }

} // namespace rb
