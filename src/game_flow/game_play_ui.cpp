/*
 * Puts a level into play and answers the HUD's buttons. onFirstFrame starts startLevel, which sets
 * status, camera and displays at once, then waits and brings up the instructions and the mode's
 * objects. Scene objects are switched through setObjectActive, which skips empty references, so a
 * scene may leave some unset.
 */
#include "game_flow/game_play_ui.h"

#include "game_flow/game_manager.h"
#include "game_flow/game_pause.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"

#include <algorithm>

namespace rb {

namespace {
void setObjectActive(const engine::Ref<engine::SceneObject>& ref, bool active) {
  if (engine::SceneObject* o = ref.get()) o->setActive(active);
}
bool objectActiveSelf(const engine::Ref<engine::SceneObject>& ref) {
  engine::SceneObject* o = ref.get();
  return o && o->activeSelf();
}
} // namespace

void GamePlayUI::onFirstFrame() {
  // With no screen manager registered, the HUD runs the routine itself.
  engine::Component* host = GameManager::UI.get();
  (host ? host : this)->startRoutine(startLevel());
}

// The status alone is not enough: level setup needs GAME_PLAY before it even shows the HUD, ahead
// of startLevel.
bool GamePlayUI::LevelInPlay() const {
  const GameManager* gm = GameManager::Instance(world());
  return isActive() && hasStarted() && gm && gm->gameStatus == GAME_STATUS::GAME_PLAY;
}

engine::Routine GamePlayUI::startLevel() {
  // The routine runs on the screen manager, which the HUD may not outlive.
  const engine::Ref<GamePlayUI> self(this);
  world().setTargetFrameRate(kTargetFrameRate);
  const engine::Ref<GameManager> gm(GameManager::Instance(world()));
  if (!gm) co_return;
  gm->gameStatus = GAME_STATUS::GAME_PLAY;
  gm->showAdOnLevelSelection = true;
  setObjectActive(gm->bg_sound, false);
  i = gm->controlsType;
  setCamera(0, true);
  setObjectActive(SelectionScene, false);
  if (gm->gameMode == GAME_MODE::FreePlay) setObjectActive(timerDisplay, false);

  co_await engine::waitSeconds(kStartDelay);
  // A pause in the very frame the wait ends holds the rest back until Resume: it would change the
  // time scale and bring the mode's objects under the pause screen.
  while (self && self->levelHeld()) co_await engine::waitFrame();

  // Either object may have gone during the waits, so both references are tested again before use;
  // the loop above also ends when the HUD is gone.
  if (!gm || !self) co_return;
  if (gm->currentLevel == 1 && gm->gameMode == GAME_MODE::FightMode) {
    world().setTimeScale(kInstructionsTimeScale);
    setObjectActive(Ins, true);
  }
  // Stays null for a mode outside the enumerators, and then no mode objects come on.
  const std::vector<engine::Ref<engine::SceneObject>>* modeObjects = nullptr;
  switch (gm->gameMode) {
  case GAME_MODE::FightMode: modeObjects = &FightModeObjects; break;
  case GAME_MODE::FreePlay: modeObjects = &FreeModeObjects; break;
  case GAME_MODE::RaceMode: modeObjects = &RaceModeObjects; break;
  }
  if (modeObjects) {
    for (const auto& o : *modeObjects) setObjectActive(o, true);
  }
}

// A missing pause screen counts as not holding, so startLevel cannot wait on it forever.
bool GamePlayUI::levelHeld() const {
  const GamePause* pause = pauseScreen.get();
  return pause && pause->holdsLevel();
}

void GamePlayUI::InsResume() {
  world().setTimeScale(1);
  setObjectActive(Ins, false);
}

// An index outside Cams is ignored, which lets startLevel ask for camera 0 even when the list is
// empty.
void GamePlayUI::setCamera(int index, bool active) {
  const auto slot = static_cast<std::size_t>(index);
  if (index >= 0 && slot < Cams.size()) setObjectActive(Cams[slot], active);
}

// With five cameras turns is 3, so index 2 steps to 3 and wraps to 0; with two, index 1 wraps to
// 0. The old camera goes off before CamIndex moves, which relies on CamIndex naming the active
// one; startLevel turns on camera 0 to match its initial value.
void GamePlayUI::OnCamButton() {
  const int turns = std::min(kCameraTurns, static_cast<int>(Cams.size()));
  if (turns == 0) return;
  setCamera(CamIndex, false);
  CamIndex += 1;
  if (CamIndex >= turns) CamIndex = 0;
  setCamera(CamIndex, true);
}

void GamePlayUI::OnPauseButton() {
  GameManager::playButtonSound(world());
  if (GamePause* pause = pauseScreen.get()) {
    pause->PauseLevel();
  } else {
    world().log().warning("the HUD has no pause screen: the level goes on");
  }
}

void GamePlayUI::OnControlsButton() {
  GameManager::playButtonSound(world());
  // Steer is tested first, so if both layouts are up, Arrow stays and Steer goes.
  if (objectActiveSelf(Steer)) {
    setObjectActive(Arrow, true);
    setObjectActive(Steer, false);
  } else if (objectActiveSelf(Arrow)) {
    setObjectActive(Steer, true);
    setObjectActive(Arrow, false);
  }
}

engine::Routine GamePlayUI::ShowDangerSheet() {
  GameManager* gm = GameManager::Instance(world());
  // The status is tested only here; once the sheet is up it is taken down after the wait, even if
  // the level has ended or been paused meanwhile.
  if (!gm || gm->gameStatus != GAME_STATUS::GAME_PLAY) co_return;
  setObjectActive(dangerSheet, true);
  co_await engine::waitSeconds(kDangerSheetSeconds);
  setObjectActive(dangerSheet, false);
}

void GamePlayUI::HideDangerSheet() { setObjectActive(dangerSheet, false); }

} // namespace rb
