#include "front_end/main_menu.h"

#include "platform/system/url_system.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"

namespace rb {

namespace {
void click(engine::World& world) { GameManager::playButtonSound(world); }
void show(SCREEN_NAME screen) {
  if (UIManager* ui = GameManager::UI.get()) ui->Show(screen);
}
} // namespace

void MainMenu::OnPlayButton() {
  click(world());
  show(SCREEN_NAME::SELECTION_MENU);
  // The mode is chosen anew on every way into the garage from here, not only on the first.
  if (engine::SceneObject* panel = ModePanel.get()) panel->setActive(true);
}

void MainMenu::OnSettingsButton() {
  click(world());
  show(SCREEN_NAME::SETTINGS);
}

void MainMenu::OnExitButton() {
  click(world());
  world().quit();
}

void MainMenu::OnRateUsButton() {
  click(world());
  world().require<engine::UrlSystem>().open(world(), rateUsAddress);
}

void MainMenu::OnMoreGamesButton() {
  click(world());
  world().require<engine::UrlSystem>().open(world(), moreGamesAddress);
}

} // namespace rb
