/*
 * Passes advert requests to the world's AdsSystem service and pays out for a rewarded video once
 * its result callback reports Finished.
 */
#include "advertising/ads_manager.h"

#include "game_base/app_constants.h"
#include "game_base/stored_total_text.h"
#include "platform/ads/ads_system.h"

namespace rb {

void AdsManager::onFirstFrame() {
  AppId = PlazaAdAppIdAndroid;
  world().require<engine::AdsSystem>().service().initialize(AppId);
}

void AdsManager::showDefaultIfReady() {
  // Counted before the readiness check, so a request that shows nothing still counts.
  ++interstitialRequests_;
  auto& service = world().require<engine::AdsSystem>().service();
  if (service.isReady("")) service.show("", nullptr);
}

void AdsManager::ShowInterstitialPlazaAd() { showDefaultIfReady(); }

void AdsManager::ShowInterstitialFB() { showDefaultIfReady(); }

void AdsManager::ShowRewVideo() {
  ++rewardedRequests_;
  auto& service = world().require<engine::AdsSystem>().service();
  if (!service.isReady(kRewardedPlacement)) return;
  // The callback goes through a Ref and tests it, so a result for a manager that is gone is
  // dropped.
  engine::Ref<AdsManager> self(this);
  service.show(kRewardedPlacement, [self](engine::ShowResult r) {
    if (AdsManager* m = self.get()) m->HandleShowResult(r);
  });
}

void AdsManager::HandleShowResult(engine::ShowResult result) {
  // Skipped and failed videos leave the total unchanged.
  if (result != engine::ShowResult::Finished) return;
  world().store().addInt(AppConstants::TOTAL_SCORE, kReward);
  StoredTotalText::refreshShown(world());
}

} // namespace rb
