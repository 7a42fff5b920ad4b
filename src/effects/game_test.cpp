#include "effects/game_test.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"

namespace rb {

namespace {

void show(SCREEN_NAME screen) {
  if (UIManager* ui = GameManager::UI.get()) ui->Show(screen);
}

} // namespace

void GameTest::onFirstFrame() { show(SCREEN_NAME::MAIN_MENU); }

// M first, so that both keys in one frame leave the garage up.
void GameTest::onFrame() {
  const engine::InputState& in = world().input();
  if (in.keyPressed("m")) show(SCREEN_NAME::MAIN_MENU);
  if (in.keyPressed("s")) show(SCREEN_NAME::SELECTION_MENU);
}

} // namespace rb
