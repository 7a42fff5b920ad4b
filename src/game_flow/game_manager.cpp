#include "game_flow/game_manager.h"

#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"

namespace rb {

void GameManager::onCreate() { Singleton<GameManager>::onCreate(); }

bool GameManager::levelLive() const { return gameStatus == GAME_STATUS::GAME_PLAY && !world().sceneLoadPending(); }

void GameManager::playButtonSound() {
  if (auto* s = buttonSound.get()) s->play();
}

// A defeated enemy wins its own level; each test is made even if an earlier one fired, but a
// fired test leaves the status at SUCCESS, which silences the later ones.
void GameManager::onFrame() {
  struct Rule {
    bool flag;
    bool levelMatches;
  };
  const Rule rules[] = {
      {Enemy1, currentLevel == 1},
      {Enemy2, currentLevel == 2},
      {Enemy3, currentLevel == 3},
      {Enemy4, currentLevel >= 4},
  };
  for (const Rule& r : rules) {
    if (r.flag && r.levelMatches && levelLive()) {
      gameStatus = GAME_STATUS::SUCCESS;
      if (auto* ui = UI.get()) ui->Show(SCREEN_NAME::LEVEL_COMPLETE);
    }
  }
}

} // namespace rb
