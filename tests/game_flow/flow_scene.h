#pragma once

#include "advertising/ads_manager.h"
#include "game_flow/game_controller.h"
#include "game_flow/level.h"
#include "game_flow/player.h"
#include "game_flow/timer.h"
#include "support/game_fixture.h"

#include <cassert>
#include <string>
#include <string_view>
#include <vector>

namespace rb::test {

// For scene builders: the screen manager and the bare screens of GameFixture, found while the scene
// is being built (before anything is created, so nothing has registered yet).
inline UIManager& uiManagerOf(engine::World& w) {
  engine::SceneObject* o = w.findByNameIncludingInactive("UIManager");
  assert(o && o->getComponent<UIManager>());
  return *o->getComponent<UIManager>();
}
inline engine::SceneObject& bareScreen(engine::World& w, SCREEN_NAME name) {
  engine::SceneObject* o = w.findByNameIncludingInactive("Screen" + std::to_string(static_cast<int>(name)));
  assert(o);
  return *o;
}

// Puts a screen of class T, on a new inactive object, in the place of GameFixture's bare screen of
// that name in the screen list.
template <class T>
T& replaceScreen(engine::World& w, SCREEN_NAME name, const std::string& objectName) {
  engine::SceneObject& o = w.createObject(objectName);
  o.setActive(false);
  T& screen = o.addComponent<T>();
  screen.Name = name;
  uiManagerOf(w).UI_LIST[static_cast<std::size_t>(name)] = &screen;
  return screen;
}

inline AdsManager& addAdsManager(engine::World& w) { return w.createObject("AdsManager").addComponent<AdsManager>(); }

// Whether a warning containing `text` was logged.
inline bool warned(engine::World& w, std::string_view text) {
  for (const auto& line : w.log().lines()) {
    if (line.level == engine::LogLevel::Warning && line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

// Runs frames of 1/60 s of real time until `seconds` of game time have passed.
inline void runGameTime(engine::World& w, double seconds) {
  const double end = w.gameTime() + seconds;
  for (int guard = 0; guard < 1'000'000 && w.gameTime() + 1e-9 < end; ++guard) w.runFrame(1.0 / 60.0);
}

// A small level scene on top of GameFixture: a GameController with its levels, player cars and enemy
// cars, all inactive, and the level timer on a text under the HUD screen, as in the game scene (so it
// is created only when the HUD is first shown). Rebuilt with each load; the pointers follow.
struct LevelScene {
  std::vector<float> levelTimes{60, 90};
  int cars = 3;
  int enemies = 4;
  bool withTimer = true;
  bool withAds = true;

  GameController* controller = nullptr;
  std::vector<engine::SceneObject*> levels, carObjects, enemyObjects;
  engine::Text* timerText = nullptr;

  static constexpr const char* kTimerSceneText = "--:--";

  void build(engine::World& w) {
    levels.clear();
    carObjects.clear();
    enemyObjects.clear();
    timerText = nullptr;
    if (withAds) addAdsManager(w);
    if (withTimer) {
      engine::SceneObject& t = w.createObject("TimerText", &bareScreen(w, SCREEN_NAME::GAME_PLAY));
      timerText = &t.addComponent<engine::Text>(kTimerSceneText);
      t.addComponent<Timer>();
    }
    engine::SceneObject& root = w.createObject("GameController");
    controller = &root.addComponent<GameController>();
    for (std::size_t i = 0; i < levelTimes.size(); ++i) {
      engine::SceneObject& o = w.createObject("Level" + std::to_string(i + 1));
      o.setActive(i == 0); // one level up in the scene, to see setup switch it off
      o.addComponent<Level>().LevelTime = levelTimes[i];
      controller->levels.emplace_back(o.getComponent<Level>());
      levels.push_back(&o);
    }
    for (int i = 0; i < cars; ++i) {
      engine::SceneObject& o = w.createObject("Car" + std::to_string(i + 1));
      o.setActive(false);
      o.setTag("Player");
      o.addComponent<Player>();
      w.createObject(Player::kFollowedObjectName, &o);
      controller->vehicles.emplace_back(&o);
      carObjects.push_back(&o);
    }
    for (int i = 0; i < enemies; ++i) {
      engine::SceneObject& o = w.createObject("Enemy" + std::to_string(i + 1));
      o.setActive(false);
      o.setTag("Enemy" + std::to_string(i + 1));
      controller->EnemyVehicles.emplace_back(&o);
      enemyObjects.push_back(&o);
    }
  }

  static int countActive(const std::vector<engine::SceneObject*>& objects) {
    int n = 0;
    for (auto* o : objects) n += o->activeInHierarchy();
    return n;
  }
};

} // namespace rb::test
