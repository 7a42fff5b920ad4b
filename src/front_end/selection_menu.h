#pragma once

#include "game_flow/ui_screen.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

#include <vector>

namespace rb {

// The garage: one car at a time on the turntable, with its price, lock and availability; cars are
// bought with score, and Play drives the shown one.
class SelectionMenu : public UIScreen {
public:
  std::vector<engine::Ref<engine::SceneObject>> selectionVehicles; // display car per car index
  std::vector<engine::Ref<engine::SceneObject>> VehiclePrice;      // price label per car index
  engine::Ref<engine::SceneObject> Lock;
  engine::Ref<engine::SceneObject> NotAvailale; // the car is not offered in fight mode
  engine::Ref<engine::SceneObject> NotEnoughtCoins;
  engine::Ref<engine::SceneObject> PurchasedSucceed;
  engine::Ref<engine::SceneObject> SelectButton; // shown only for a car that may be driven

  static constexpr double kEntryAdvertDelay = 1.5; // game time after the first frame (s)

  void OnNavigateNextButton();
  void OnNavigatePreviousButton();
  void Buy();
  void OnPlayButton();
  void OnRewardedVideoButton();
  void OnBackButton();

  int shownVehicleIndex() const { return vehicleIndex; }

protected:
  // Once per load of the scene: leaving and coming back keeps the shown car as it was left.
  void onFirstFrame() override;
  // The shown car's price, lock and availability are those of the mode in force: the mode may have
  // changed since the garage was last up.
  void onActivate() override;

private:
  void navigate(int step);
  void applyDisplayRule(int index);
  bool hasEntry(int index) const;
  engine::Routine entryAdvert();

  int vehicleIndex = 0;
};

} // namespace rb
