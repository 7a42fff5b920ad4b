#include "game_flow/game_over.h"

#include "advertising/ads_manager.h"
#include "game_flow/game_manager.h"
#include "platform/engine/world.h"

namespace rb {

void GameOver::onActivate() {
  if (GameManager* gm = GameManager::Instance(world())) gm->Enemy1 = gm->Enemy2 = gm->Enemy3 = gm->Enemy4 = false;
  startRoutine(advertAfterDelay());
}

engine::Routine GameOver::advertAfterDelay() {
  co_await engine::waitSeconds(kAdvertDelay);
  if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowInterstitialPlazaAd();
}

void GameOver::OnNextButton() { world().setTimeScale(1); }

} // namespace rb
