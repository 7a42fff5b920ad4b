#include "front_end/selection_menu.h"

#include "advertising/ads_manager.h"
#include "front_end/car_table.h"
#include "game_base/app_constants.h"
#include "game_base/preferences.h"
#include "game_base/stored_total_text.h"
#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"

#include <string>

namespace rb {

namespace {
void setShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.get()) o->setActive(shown);
}
void setEntryShown(const std::vector<engine::Ref<engine::SceneObject>>& entries, int index, bool shown) {
  setShown(entries[static_cast<std::size_t>(index)], shown);
}
bool inFightMode(engine::World& world) {
  GameManager* gm = GameManager::Instance(world);
  return gm && gm->gameMode == GAME_MODE::FightMode;
}
} // namespace

bool SelectionMenu::hasEntry(int index) const {
  if (index >= 0 && static_cast<std::size_t>(index) < selectionVehicles.size() &&
      static_cast<std::size_t>(index) < VehiclePrice.size()) {
    return true;
  }
  world().log().warning("the garage has no display car or price label for car index " + std::to_string(index));
  return false;
}

void SelectionMenu::onFirstFrame() {
  if (!selectionVehicles.empty()) setEntryShown(selectionVehicles, 0, true);
  setShown(NotAvailale, false);
  startRoutine(entryAdvert());
}

void SelectionMenu::onActivate() {
  if (!hasEntry(vehicleIndex)) return;
  setEntryShown(VehiclePrice, vehicleIndex, false);
  setShown(Lock, false);
  setShown(SelectButton, false);
  setShown(NotAvailale, false);
  applyDisplayRule(vehicleIndex);
}

engine::Routine SelectionMenu::entryAdvert() {
  co_await engine::waitSeconds(kEntryAdvertDelay);
  if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowInterstitialPlazaAd();
}

void SelectionMenu::OnNavigateNextButton() {
  if (vehicleIndex >= CarTable::kLastShownIndex) return;
  navigate(+1);
}

void SelectionMenu::OnNavigatePreviousButton() {
  if (vehicleIndex <= 0) return;
  navigate(-1);
}

void SelectionMenu::navigate(int step) {
  const int next = vehicleIndex + step;
  if (!hasEntry(vehicleIndex) || !hasEntry(next)) return;
  GameManager::playButtonSound(world());
  setEntryShown(VehiclePrice, vehicleIndex, false);
  setEntryShown(selectionVehicles, vehicleIndex, false);
  vehicleIndex = next;
  setEntryShown(selectionVehicles, vehicleIndex, true);
  setShown(Lock, false);
  setShown(SelectButton, false);
  applyDisplayRule(vehicleIndex);
}

// In fight mode a car the mode does not offer shows only the not-available message; in the other
// modes the message is never touched.
void SelectionMenu::applyDisplayRule(int index) {
  const bool fight = inFightMode(world());
  if (fight && !CarTable::offeredInFightMode(index)) {
    setShown(NotAvailale, true);
    return;
  }
  setEntryShown(VehiclePrice, index, true);
  const bool owned = CarTable::isOwned(StoredValues(world()), index);
  setShown(Lock, !owned);
  setShown(SelectButton, owned);
  if (fight) setShown(NotAvailale, false);
}

// Neither the mode nor the present ownership is consulted: the buy control is offered by the scene
// only while the lock shows.
void SelectionMenu::Buy() {
  const std::optional<int> price = CarTable::price(vehicleIndex);
  if (!price) return;
  // The score is checked, the price taken and the car marked owned in one step: a crash never leaves
  // one without the other, and nothing can spend the same score in between.
  const engine::KeyValueStore::Entry owned{*CarTable::ownershipKey(vehicleIndex), 1}; // yes: owned
  if (!world().store().spendInt(AppConstants::TOTAL_SCORE, *price, {&owned, 1})) {
    setShown(NotEnoughtCoins, true);
    return;
  }
  setShown(Lock, false);
  setShown(PurchasedSucceed, true);
  StoredTotalText::refreshShown(world());
  setShown(SelectButton, true);
}

void SelectionMenu::OnPlayButton() {
  GameManager* gm = GameManager::Instance(world());
  if (gm) gm->playButtonSound();
  if (!CarTable::isOwned(StoredValues(world()), vehicleIndex)) {
    setShown(Lock, true);
    return;
  }
  if (!gm) return;
  gm->selectedVehicle = vehicleIndex + 1;
  if (gm->gameMode == GAME_MODE::FightMode) {
    if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::LEVEL_SELECTION);
    return;
  }
  // The level started is the one already in the game state; the garage does not choose it.
  gm->gameStatus = GAME_STATUS::GAME_PLAY;
  world().reloadScene();
}

void SelectionMenu::OnRewardedVideoButton() {
  GameManager::playButtonSound(world());
  if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowRewVideo();
}

void SelectionMenu::OnBackButton() {
  GameManager::playButtonSound(world());
  object().setActive(false);
  setShown(NotAvailale, false);
  if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::MAIN_MENU);
}

} // namespace rb
