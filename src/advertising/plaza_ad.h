#pragma once

#include "platform/ads/advertising_service.h"
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

#include <string>

namespace rb {

// A second, simpler advert component for binding to controls in the scene.
class PlazaAd : public engine::Component {
public:
  std::string PlazaAdAppIdAndroid;
  engine::Ref<engine::Text> Coins; // written by the rewarded-video result

  static constexpr const char* kPlacement = "placementID";
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  void ShowAdWithPlacement();
  void ShowadInst();
  void ShowRewardedAd();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(Coins); }

protected:
  void onFirstFrame() override;

private:
  void HandleShowResult(engine::ShowResult result);
  std::string AppId;
};

} // namespace rb
