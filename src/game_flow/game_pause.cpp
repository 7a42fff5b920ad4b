#include "game_flow/game_pause.h"

#include "advertising/ads_manager.h"
#include "platform/engine/world.h"

namespace rb {

void GamePause::onActivate() {
  if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowInterstitialFB();
}

} // namespace rb
