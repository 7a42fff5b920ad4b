/*
 * Turns the game state held by GameManager into what one load of the scene shows. onFirstFrame
 * settles the status first, since pastTheLastLevel and choiceIsInScene can each lead from
 * GAME_PLAY to BEGIN, and every later step branches on that result. Only then are the chosen car
 * and level looked up, the level built, objects activated and the time limit handed to the
 * registered Timer.
 */
#include "game_flow/game_controller.h"

#include "game_flow/game_manager.h"
#include "game_flow/timer.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"

#include <string>

namespace rb {

namespace {

// Looks up by a number counted from 1: with three entries, 1 gives list[0], while 0 and 4 give
// null. An empty reference in range gives null too, so callers handle both cases alike.
template <class T>
T* entry(const std::vector<engine::Ref<T>>& list, std::int32_t number) {
  // 0 needs the first test: it would pass the size test, and then -1 converted to std::size_t
  // would be a huge index.
  if (number < 1 || static_cast<std::size_t>(number) > list.size()) return nullptr;
  return list[static_cast<std::size_t>(number - 1)].get();
}

void show(SCREEN_NAME name) {
  if (UIManager* ui = GameManager::UI.get()) ui->Show(name);
}

} // namespace

// With ten levels, Next on level 10 leaves currentLevel at 11; this puts it back to 10. An empty
// list returns false, so currentLevel never becomes 0 here and choiceIsInScene reports the missing
// level.
bool GameController::pastTheLastLevel(GameManager& gm) {
  const auto last = static_cast<std::int32_t>(levels.size());
  if (last < 1 || gm.currentLevel <= last) return false;
  world().log().info("level setup: level " + std::to_string(gm.currentLevel) +
                     " follows the last level; every level is done and currentLevel is " + std::to_string(last) +
                     " again");
  gm.currentLevel = last;
  gm.gameStatus = GAME_STATUS::BEGIN;
  return true;
}

// Does not return at the first failure, so one load logs both a bad level and a bad car.
bool GameController::choiceIsInScene(const GameManager& gm) {
  bool ok = true;
  if (!entry(levels, gm.currentLevel)) {
    world().log().warning("level setup: currentLevel " + std::to_string(gm.currentLevel) +
                          " is not a level of this scene (it has " + std::to_string(levels.size()) +
                          "); showing the main menu");
    ok = false;
  }
  if (!entry(vehicles, gm.selectedVehicle)) {
    world().log().warning("level setup: selectedVehicle " + std::to_string(gm.selectedVehicle) +
                          " is not a car of this scene (it has " + std::to_string(vehicles.size()) +
                          "); showing the main menu");
    ok = false;
  }
  return ok;
}

void GameController::activateEnemy(std::int32_t level) {
  const std::size_t k = enemyIndexFor(level);
  engine::SceneObject* enemy = k < EnemyVehicles.size() ? EnemyVehicles[k].get() : nullptr;
  if (!enemy) {
    world().log().warning("level setup: no enemy car " + std::to_string(k) + " for fight level " +
                          std::to_string(level) + " (the scene has " + std::to_string(EnemyVehicles.size()) +
                          "); the level has no enemy");
    return;
  }
  enemy->setActive(true);
}

void GameController::startLevelTimer(float seconds, std::int32_t levelNumber) {
  Timer* timer = GameManager::TIMER.get();
  if (!timer) {
    world().log().warning("level setup: no level timer is registered; level " + std::to_string(levelNumber) +
                          " runs without a time limit");
    return;
  }
  timer->RemainingTime = seconds;
  startRoutine(timer->StartTime());
}

void GameController::onFirstFrame() {
  GameManager* gm = GameManager::Instance(world());
  if (!gm) {
    world().log().warning("level setup: the scene has no game state; nothing was set up");
    return;
  }
  // Has to run before choiceIsInScene, which would reject level 11 of 10 as unknown and lead to
  // the plain main menu. Once it returns true the status is BEGIN, so the next line skips that
  // check.
  const bool allLevelsDone = gm->gameStatus == GAME_STATUS::GAME_PLAY && pastTheLastLevel(*gm);
  if (gm->gameStatus == GAME_STATUS::GAME_PLAY && !choiceIsInScene(*gm)) gm->gameStatus = GAME_STATUS::BEGIN;
  // Taken before anything is activated; activation steps run at once and may change the scene.
  const engine::Ref<engine::SceneObject> car(entry(vehicles, gm->selectedVehicle));
  const engine::Ref<Level> level(entry(levels, gm->currentLevel));
  // Built before anything is activated, and only for a level about to be played, so a load that
  // ends in the menu does not pay for it.
  if (Level* l = level.get(); l && gm->gameStatus == GAME_STATUS::GAME_PLAY) l->ensureBuilt();

  if (gm->gameMode == GAME_MODE::FightMode && gm->gameStatus == GAME_STATUS::GAME_PLAY) {
    activateEnemy(gm->currentLevel);
  }
  gm->levelStars = 0;
  if (gm->gameStatus == GAME_STATUS::BEGIN) {
    show(allLevelsDone ? SCREEN_NAME::ALL_LEVELS_DONE : SCREEN_NAME::MAIN_MENU);
    return;
  }
  if (gm->gameStatus != GAME_STATUS::GAME_PLAY) return;

  // The HUD comes first: showing it creates its components, and with them the level timer.
  show(SCREEN_NAME::GAME_PLAY);
  if (car) car->setActive(true);
  // Switches off the chosen level as well and turns it on afterwards, so no other level in the
  // list stays active beside it.
  for (const auto& l : levels) {
    if (Level* other = l.get()) other->object().setActive(false);
  }
  if (level) level->object().setActive(true);
  if (level && gm->gameMode != GAME_MODE::FreePlay) {
    // With RaceTime 90 and LevelTime 120 a race gets 90 s and a fight 120 s; with RaceTime 0 the
    // race gets 120 s too.
    const bool race = gm->gameMode == GAME_MODE::RaceMode && level->RaceTime > 0;
    startLevelTimer(race ? level->RaceTime : level->LevelTime, gm->currentLevel);
  }
  // Last, hiding the HUD again: the loading screen brings it back when its bar is full.
  show(SCREEN_NAME::LOADING);
}

} // namespace rb
