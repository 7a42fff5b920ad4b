#include "advert_desk.h"

#include "app/game_app.h"
#include "platform/ads/scripted_advertising.h"

namespace rb::soak {

AdvertDesk::AdvertDesk(app::GameApp& app) : app_(app) { rewardedCounted_ = rewardedShown(); }

void AdvertDesk::setReady(const std::string& placement, bool ready) { app_.setAdvertReady(placement, ready); }

void AdvertDesk::setRewardedResult(engine::ShowResult result) {
  rewardedResult_ = result;
  app_.setAdvertResult(kRewarded, result);
}

// The result given holds for every show until it is changed, and it is changed only between frames,
// so every show of a frame ended the same way.
void AdvertDesk::update() {
  const int shown = rewardedShown();
  if (rewardedResult_ == engine::ShowResult::Finished) rewardedFinished_ += shown - rewardedCounted_;
  rewardedCounted_ = shown;
}

int AdvertDesk::rewardedShown() const { return app_.adverts().shown(kRewarded); }

} // namespace rb::soak
