/*
 * Drives PlazaAd against a scripted ad service, so each outcome of a rewarded video can be forced
 * without a real ad. PlazaFixture builds a world holding the service, a text and the component
 * under test. The tests run one frame first, then set the service's answers, call the component's
 * methods and read back the text, the log and the service's counts.
 */
#include "advertising/plaza_ad.h"
#include "platform/ads/ads_system.h"
#include "platform/ads/scripted_advertising.h"
#include "support/game_services.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

struct PlazaFixture {
  engine::ScriptedAdvertising* ads = nullptr;
  PlazaAd* plaza = nullptr;
  engine::Text* coins = nullptr;
  // Declared last because members initialise in order: placed earlier, the nullptr initialisers of
  // the three pointers would run after the lambda and wipe what it stored.
  TestWorld t{[this](engine::World& w) {
                auto service = std::make_unique<engine::ScriptedAdvertising>();
                // The raw pointer is taken before the move, since service is empty afterwards and
                // the tests still need to script it.
                ads = service.get();
                w.require<engine::AdsSystem>().setService(std::move(service));
                coins = &w.createObject("Coins").addComponent<engine::Text>();
                plaza = &w.createObject("Plaza").addComponent<PlazaAd>();
                plaza->PlazaAdAppIdAndroid = "app-42";
                plaza->Coins = *coins;
              },
              addGameServices};
};

TEST(PlazaAd, InitialisesWithItsIdAndRewardsByResultWithoutTouchingTheScore) {
  struct Case {
    engine::ShowResult result;
    const char* coins;
    const char* log;
  };
  // Skipped also writes the text, here 111, while Failed leaves it empty.
  const Case cases[] = {
      {engine::ShowResult::Finished, "100", "Video completed - Offer a reward to the player"},
      {engine::ShowResult::Skipped, "111", "Video was skipped - Do NOT reward the player"},
      {engine::ShowResult::Failed, "", "Video failed to show"},
  };
  for (const Case& c : cases) {
    PlazaFixture f;
    f.t.frames(1);
    EXPECT_EQ(f.ads->appId(), "app-42");
    f.ads->setReady("rewardedVideo", true);
    f.ads->setNextResult("rewardedVideo", c.result);
    f.plaza->ShowRewardedAd();
    EXPECT_EQ(f.coins->text, c.coins);
    EXPECT_TRUE(f.t.world.log().contains(c.log)) << c.log;
    EXPECT_EQ(f.t.store.getInt("TOTAL_SCORE"), 0);
  }
}

TEST(PlazaAd, NotReadyPlacementsShowNothingAndSaySo) {
  PlazaFixture f;
  f.t.frames(1);
  f.plaza->ShowadInst();
  f.plaza->ShowRewardedAd();
  f.plaza->ShowAdWithPlacement();
  EXPECT_TRUE(f.t.world.log().contains("Ads not ready for default placement"));
  EXPECT_TRUE(f.t.world.log().contains("Ads not ready for placement 'rewardedVideo'"));
  // Summed so that one check covers all three placements.
  EXPECT_EQ(f.ads->shown("default") + f.ads->shown("rewardedVideo") + f.ads->shown("placementID"), 0);
  f.ads->setReady("placementID", true);
  f.plaza->ShowAdWithPlacement();
  EXPECT_EQ(f.ads->shown("placementID"), 1);
}

} // namespace
} // namespace rb::test
