#pragma once

#include "platform/ads/advertising_service.h"

#include <string>

namespace rb::app {
class GameApp;
}

namespace rb::soak {

// The soak's hand on the scripted advertising service. It gives its answers through the app, as a
// scenario would, so that a recording hears of them, and it remembers them, so that it can say how
// the rewarded videos shown so far ended.
class AdvertDesk {
public:
  static constexpr const char* kInterstitial = "default";
  static constexpr const char* kRewarded = "rewardedVideo";

  explicit AdvertDesk(app::GameApp& app);

  void setReady(const std::string& placement, bool ready);
  void setRewardedResult(engine::ShowResult result);

  // After each frame: takes in the shows made in it.
  void update();
  int rewardedFinished() const { return rewardedFinished_; }

private:
  int rewardedShown() const;

  app::GameApp& app_;
  engine::ShowResult rewardedResult_ = engine::ShowResult::Finished; // the service's own default
  int rewardedCounted_ = 0;
  int rewardedFinished_ = 0;
};

} // namespace rb::soak
