#include "front_end/main_menu.h"

#include "platform/system/url_system.h"

#include "game_flow/app_constants.h"
#include "game_flow/game_manager.h"
#include "game_flow/preferences.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"

#include <string>

namespace rb {

namespace {
void click(engine::World& world) {
  GameManager::playButtonSound(world);
}
void show(SCREEN_NAME screen) {
  if (UIManager* ui = GameManager::UI.get()) ui->Show(screen);
}
} // namespace

void MainMenu::onFirstFrame() {
  totalStars = starTotal(world().store());
  if (engine::Text* t = totalStarsText.get()) t->text = std::to_string(totalStars);
  const int score = world().store().getInt(AppConstants::TOTAL_SCORE);
  if (engine::Text* t = totalScoreText.get()) t->text = std::to_string(score);
}

void MainMenu::OnPlayButton() {
  click(world());
  show(SCREEN_NAME::SELECTION_MENU);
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
  world().ensureSystem<engine::UrlSystem>().open(world(), rateUsAddress);
}

void MainMenu::OnMoreGamesButton() {
  click(world());
  world().ensureSystem<engine::UrlSystem>().open(world(), moreGamesAddress);
}

} // namespace rb
