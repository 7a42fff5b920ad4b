/*
 * Runs a timed bar and hands over to the gameplay screen when it is full. Activation empties the
 * bar, which also lets onFrame run again after an earlier loading.
 */
#include "front_end/loading_screen.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"

namespace rb {

void LoadingScreen::onActivate() {
  const GameManager* gm = GameManager::Instance(world());
  if (engine::Text* name = levelNameText.get(); name && gm) name->text = levelNameOf(levels, gm->currentLevel);
  engine::Image* bar = loadingBar.get();
  if (!bar) {
    world().log().warning("the loading screen has no bar: the level will not be shown");
    return;
  }
  bar->setFillAmount(0);
}

// A full bar does nothing more, so the gameplay screen is shown once per loading.
void LoadingScreen::onFrame() {
  engine::Image* bar = loadingBar.get();
  if (!bar || bar->fillAmount() >= 1) return;
  // Scaled by frame time, so the wait doesn't depend on frame rate: at 60 frames a second each
  // adds about 0.0083, filling the bar in about 120 frames.
  bar->setFillAmount(bar->fillAmount() + static_cast<float>(world().deltaTime()) * kFillPerSecond);
  if (bar->fillAmount() >= 1) {
    if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::GAME_PLAY);
  }
}

} // namespace rb
