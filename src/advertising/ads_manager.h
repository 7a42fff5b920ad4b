#pragma once

#include "game_base/singleton.h"
#include "platform/ads/advertising_service.h"

#include <string>

namespace rb {

// The game's one door to adverts: interstitials at fixed moments and the garage's rewarded video.
// The reward shows on every score text on screen at once; this manager outlives the scene, so it
// holds no text of its own.
class AdsManager : public Singleton<AdsManager> {
public:
  std::string PlazaAdAppIdAndroid;

  void ShowInterstitialPlazaAd();
  void ShowInterstitialFB();
  void ShowRewVideo();

  // How often each operation was asked for in this run, shown or not.
  int interstitialRequests() const { return interstitialRequests_; }
  int rewardedRequests() const { return rewardedRequests_; }

  static constexpr const char* kRewardedPlacement = "rewardedVideo";
  static constexpr int kReward = 2000;

protected:
  void onFirstFrame() override;

private:
  void HandleShowResult(engine::ShowResult result);
  void showDefaultIfReady();

  std::string AppId;
  int interstitialRequests_ = 0;
  int rewardedRequests_ = 0;
};

} // namespace rb
