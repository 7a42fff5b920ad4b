/*
 * Freezes a running level and lets it go again, with holding_ marking the time between. PauseLevel
 * saves the time scale before setting it to 0; onDeactivate ends the hold.
 */
#include "game_flow/game_pause.h"

#include "advertising/ads_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/world.h"

namespace rb {

void GamePause::PauseLevel() {
  if (holding_) return;
  engine::World& w = world();
  holding_ = true;
  resumeTimeScale_ = w.timeScale();
  w.setTimeScale(0);
  w.require<engine::AudioSystem>().setSceneSoundsHeld(true);
  if (GameManager* gm = GameManager::Instance(w)) gm->gameStatus = GAME_STATUS::PAUSE;
  if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::PAUSE);
}

void GamePause::OnResumeButton() {
  // With no hold in force, resumeTimeScale_ may be left from an earlier pause, so 1 is used
  // instead.
  leaveTo(holding_ ? resumeTimeScale_ : 1, GAME_STATUS::GAME_PLAY, SCREEN_NAME::GAME_PLAY, false);
}

void GamePause::onActivate() {
  if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowInterstitialFB();
}

void GamePause::onDeactivate() {
  if (!holding_) return;
  holding_ = false;
  engine::World& w = world();
  w.require<engine::AudioSystem>().setSceneSoundsHeld(false);
  // A scale other than 0 was set during the pause and is kept.
  if (w.timeScale() == 0) w.setTimeScale(resumeTimeScale_);
}

} // namespace rb
