/*
 * Refreshes the lost-level screen at each activation: onActivate resets the flags and writes the
 * texts from GameManager, then leaves the advert to a routine that looks up AdsManager only after
 * its wait.
 */
#include "game_flow/game_over.h"

#include "advertising/ads_manager.h"
#include "game_flow/game_manager.h"
#include "platform/engine/world.h"

#include <string>

namespace rb {

std::string_view lossCauseFor(GAME_MODE mode) {
  switch (mode) {
  case GAME_MODE::FightMode: return "Wrecked";
  case GAME_MODE::RaceMode: return "The rival finished first";
  case GAME_MODE::FreePlay: return "";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

void GameOver::onActivate() {
  if (GameManager* gm = GameManager::Instance(world())) {
    // GameManager outlives the reload, so an Enemy1 left true would make its onFrame turn a
    // retried level 1 into SUCCESS.
    gm->Enemy1 = gm->Enemy2 = gm->Enemy3 = gm->Enemy4 = false;
    if (engine::Text* cause = causeText.get()) cause->text = std::string(lossCauseFor(gm->gameMode));
    if (engine::Text* name = levelNameText.get()) name->text = levelNameOf(levels, gm->currentLevel);
  }
  startRoutine(advertAfterDelay());
}

engine::Routine GameOver::advertAfterDelay() {
  co_await engine::waitSeconds(kAdvertDelay);
  if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowInterstitialPlazaAd();
}

void GameOver::OnNextButton() { world().setTimeScale(1); }

} // namespace rb
