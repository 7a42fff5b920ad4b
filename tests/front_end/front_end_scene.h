/*
 * Builds a small but working front end for tests: managers, menu screens, display cars and level
 * buttons, all wired as the screens expect. The constructor hands build to TestWorld, which runs
 * it for the first load and for every reload, and build refreshes the pointers that the accessors
 * use. A test therefore has to fetch objects again after a reload instead of keeping references
 * from before. Lookups by name reach inactive objects too, since much of the front end starts
 * switched off.
 */
#pragma once

#include "advertising/ads_manager.h"
#include "front_end/level_selection.h"
#include "front_end/loading_screen.h"
#include "front_end/main_menu.h"
#include "front_end/mode_selection.h"
#include "front_end/selection_menu.h"
#include "front_end/selection_vehicle.h"
#include "front_end/settings_menu.h"
#include "game_base/stored_total_text.h"
#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "support/game_services.h"
#include "support/test_world.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace rb::test {

// The front end of the game scene in small: the game state with a click sound, the advertising
// manager, the screen manager, the real menu screens wired to their controls, and bare screens for
// the in-level ones. As after a load, the garage is up with the mode panel over it. Every reload
// builds it again and points the fields below at the new screens.
struct FrontEndScene {
  static constexpr int kCars = 21;
  static constexpr int kLevelButtons = 12; // more than the ten levels of the star total
  static constexpr int kStarImages = 3;

  // Counts the runs of build, so it is 1 after construction and rises by one with each reload.
  int loads = 0;
  // Indexed by the numeric value of SCREEN_NAME; build fills all nine places.
  std::array<UIScreen*, 9> screens{};
  MainMenu* mainMenu = nullptr;
  SelectionMenu* garage = nullptr;
  ModeSelection* modePanel = nullptr;
  LevelSelection* levels = nullptr;
  SettingsMenu* settings = nullptr;
  LoadingScreen* loading = nullptr;
  // Must stay the last member. Its construction runs build, which writes to the fields above; were
  // it declared earlier, their initialisers would run afterwards and set them back to null.
  TestWorld t;

  // The lambda holds this and is used again on reloads, so the scene must stay at the address
  // where it was built.
  FrontEndScene() : t([this](engine::World& w) { build(w); }, addGameServices) {}

  engine::World& world() { return t.world; }
  engine::KeyValueStore& store() { return t.store; }
  GameManager& gm() { return *GameManager::Instance(t.world); }
  // Taken from a static of GameManager, not looked up by world like the other two managers.
  UIManager& ui() { return *GameManager::UI; }
  AdsManager& ads() { return *AdsManager::Instance(t.world); }
  int clicks() { return gm().buttonSound->playCount(); }
  void frames(int n) { t.frames(n); }
  // Frames of 1/60 s of real time; game time follows the time scale.
  void realSeconds(double s) { t.frames(static_cast<int>(std::lround(s * 60))); }

  // Only for names that build has added, as the pointer is not checked.
  UIScreen& screen(SCREEN_NAME n) { return *screens[static_cast<std::size_t>(n)]; }
  bool shown(SCREEN_NAME n) { return screen(n).object().activeInHierarchy(); }
  // Throws with the name rather than returning null, so a misspelt name ends the test with a clear
  // message.
  engine::SceneObject& object(const std::string& name) {
    engine::SceneObject* o = t.world.findByNameIncludingInactive(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  bool active(const std::string& name) { return object(name).activeInHierarchy(); }
  // The object needs a Text of its own; one on a child is not found.
  const std::string& text(const std::string& name) { return object(name).getComponent<engine::Text>()->text; }

private:
  // Makes a screen and enters it both in the array for the tests and in the manager's list. Of all
  // the screens only the garage is left on, as after a load.
  template <class Screen>
  Screen& addScreen(engine::World& w, UIManager& manager, SCREEN_NAME name) {
    auto& o = w.createObject("Screen" + std::to_string(static_cast<int>(name)));
    auto& s = o.addComponent<Screen>();
    s.Name = name;
    o.setActive(name == SCREEN_NAME::SELECTION_MENU);
    screens[static_cast<std::size_t>(name)] = &s;
    manager.UI_LIST.emplace_back(&s);
    return s;
  }
  static engine::Text& addText(engine::World& w, engine::SceneObject& parent, const std::string& name) {
    return w.createObject(name, &parent).addComponent<engine::Text>();
  }
  static void addTotalText(engine::World& w, engine::SceneObject& parent, const std::string& name,
                           StoredTotalText::Total total) {
    addText(w, parent, name).object().addComponent<StoredTotalText>().total = total;
  }
  static engine::SceneObject& addObject(engine::World& w, engine::SceneObject& parent, const std::string& name,
                                        bool active) {
    auto& o = w.createObject(name, &parent);
    o.setActive(active);
    return o;
  }

  void build(engine::World& w) {
    ++loads;
    auto& gmObj = w.createObject("GameManager");
    // This local hides the gm() accessor, which looks up the instance through t.world; during the
    // first build t is still being constructed.
    auto& gm = gmObj.addComponent<GameManager>();
    gm.buttonSound = w.createObject("ClickSound", &gmObj).addComponent<engine::AudioSource>();
    w.createObject("AdsManager").addComponent<AdsManager>();
    // Made before the screens, because addScreen enters each of them in its list.
    auto& manager = w.createObject("UIManager").addComponent<UIManager>();

    mainMenu = &addScreen<MainMenu>(w, manager, SCREEN_NAME::MAIN_MENU);
    addTotalText(w, mainMenu->object(), "MainMenuStars", StoredTotalText::Total::Stars);
    addTotalText(w, mainMenu->object(), "MainMenuScore", StoredTotalText::Total::Score);

    garage = &addScreen<SelectionMenu>(w, manager, SCREEN_NAME::SELECTION_MENU);
    engine::SceneObject& g = garage->object();
    addTotalText(w, g, "GarageStars", StoredTotalText::Total::Stars);
    addTotalText(w, g, "GarageScore", StoredTotalText::Total::Score);
    garage->Lock = addObject(w, g, "Lock", false);
    garage->NotAvailale = addObject(w, g, "NotAvailale", false);
    garage->NotEnoughtCoins = addObject(w, g, "NotEnoughtCoins", false);
    garage->PurchasedSucceed = addObject(w, g, "PurchasedSucceed", false);
    garage->SelectButton = addObject(w, g, "SelectButton", true);
    for (int i = 0; i < kCars; ++i) {
      // Only the first car's price starts visible, to go with the first car.
      garage->VehiclePrice.emplace_back(addObject(w, g, "Price" + std::to_string(i), i == 0));
      auto& car = w.createObject("DisplayCar" + std::to_string(i));
      // Ten units apart along x, so no two cars share a position.
      car.transform().setPosition({static_cast<float>(i) * 10, 0, 5});
      car.addComponent<SelectionVehicle>();
      // The cars are top-level objects, not children of the garage, so switching the garage off
      // does not by itself hide them. Each starts off.
      car.setActive(false);
      garage->selectionVehicles.emplace_back(car);
    }
    // Placed under the garage, so it shows only while the garage does, and starts on.
    modePanel = &addObject(w, g, "ModePanel", true).addComponent<ModeSelection>();
    mainMenu->ModePanel = modePanel->object();

    // Bare screens suffice for the in-level ones: they only need to be switched and looked up by
    // name.
    addScreen<UIScreen>(w, manager, SCREEN_NAME::GAME_PLAY);
    addScreen<UIScreen>(w, manager, SCREEN_NAME::PAUSE);
    addScreen<UIScreen>(w, manager, SCREEN_NAME::GAME_OVER);
    addScreen<UIScreen>(w, manager, SCREEN_NAME::LEVEL_COMPLETE);

    levels = &addScreen<LevelSelection>(w, manager, SCREEN_NAME::LEVEL_SELECTION);
    engine::SceneObject& l = levels->object();
    addTotalText(w, l, "LevelSelectStars", StoredTotalText::Total::Stars);
    addTotalText(w, l, "LevelSelectScore", StoredTotalText::Total::Score);
    // Levels count from 1, so buttons 11 and 12 are the ones beyond the ten that the star total
    // covers.
    for (int n = 1; n <= kLevelButtons; ++n) {
      const std::string level = std::to_string(n);
      engine::SceneObject& button = addObject(w, l, "LevelButton" + level, true);
      addText(w, button, "Label").text = level;
      addObject(w, button, "Frame", true);
      // Every lock starts on, level 1's too, so that a lock the screen must not touch shows.
      addObject(w, button, "LevelLock" + level, true);
      // Uses the name constant of LevelSelection itself, so the child keeps the right name if that
      // constant changes.
      engine::SceneObject& stars = addObject(w, button, LevelSelection::kStarsChild, true);
      // The second star of level 3 is "LevelStar3_2". All start off, so a star that is on was lit
      // by the screen.
      for (int s = 1; s <= kStarImages; ++s) addObject(w, stars, "LevelStar" + level + "_" + std::to_string(s), false);
      // The list receives the whole button, not its LevelLock child, in level order: level n is at
      // index n - 1.
      levels->locks.emplace_back(button);
    }

    settings = &addScreen<SettingsMenu>(w, manager, SCREEN_NAME::SETTINGS);
    settings->musicText = addText(w, settings->object(), "MusicText");
    settings->soundText = addText(w, settings->object(), "SoundText");
    settings->controllerText = addText(w, settings->object(), "ControllerText");
    settings->modeText = addText(w, settings->object(), "ModeText");

    loading = &addScreen<LoadingScreen>(w, manager, SCREEN_NAME::LOADING);
    loading->loadingBar = w.createObject("LoadingBar", &loading->object()).addComponent<engine::Image>();
  }
};

// Counts the activation steps of the object it sits on.
class ActivationCounter : public engine::Component {
public:
  // Never reset here, so a test that wants the activations of one action compares the count before
  // and after it.
  int activations = 0;

protected:
  void onActivate() override { ++activations; }
};

} // namespace rb::test
