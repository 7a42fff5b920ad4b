/*
 * Shows adverts from three placements through the world's AdsSystem service, each only if the
 * service says it is ready. The rewarded one reports back through a callback, which writes to the
 * log and to the Coins text but leaves the stored score alone.
 */
#include "advertising/plaza_ad.h"

#include "platform/ads/ads_system.h"

namespace rb {

namespace {
engine::AdvertisingService& service(engine::World& world) { return world.require<engine::AdsSystem>().service(); }
} // namespace

void PlazaAd::onFirstFrame() {
  AppId = PlazaAdAppIdAndroid;
  service(world()).initialize(AppId);
}

void PlazaAd::ShowAdWithPlacement() {
  if (service(world()).isReady(kPlacement)) service(world()).show(kPlacement, nullptr);
}

void PlazaAd::ShowadInst() {
  if (service(world()).isReady("")) {
    service(world()).show("", nullptr);
  } else {
    world().log().info("Ads not ready for default placement");
  }
}

void PlazaAd::ShowRewardedAd() {
  if (!service(world()).isReady(kRewardedPlacement)) {
    world().log().info(std::string("Ads not ready for placement '") + kRewardedPlacement + "'");
    return;
  }
  // The result may find this component gone, so the callback holds a Ref and does nothing when it
  // is empty.
  engine::Ref<PlazaAd> self(this);
  service(world()).show(kRewardedPlacement, [self](engine::ShowResult r) {
    if (PlazaAd* p = self.get()) p->HandleShowResult(r);
  });
}

void PlazaAd::HandleShowResult(engine::ShowResult result) {
  switch (result) {
  case engine::ShowResult::Failed: world().log().error("Video failed to show"); break;
  case engine::ShowResult::Skipped:
    world().log().warning("Video was skipped - Do NOT reward the player");
    // Coins may be unbound, hence the test before writing.
    if (auto* t = Coins.get()) t->text = "111";
    break;
  case engine::ShowResult::Finished:
    world().log().info("Video completed - Offer a reward to the player");
    if (auto* t = Coins.get()) t->text = "100";
    break;
  }
}

} // namespace rb
