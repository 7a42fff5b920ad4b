#pragma once

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "game_flow/ui_screen.h"
#include "support/game_services.h"
#include "support/test_world.h"

#include <array>
#include <functional>

namespace rb::test {

// A small game scene: the game state with a click sound, a screen manager and one bare screen per
// screen name (the garage active, as after a load). `extra` adds to the scene after them.
struct GameFixture {
  std::array<UIScreen*, 10> screens{};
  TestWorld t;

  explicit GameFixture(std::function<void(engine::World&)> extra = {})
      : t(
            [this, extra](engine::World& w) {
              auto& gmObj = w.createObject("GameManager");
              auto& gm = gmObj.addComponent<GameManager>();
              gm.buttonSound = w.createObject("ClickSound", &gmObj).addComponent<engine::AudioSource>();
              gm.bg_sound = w.createObject("Music", &gmObj);
              auto& ui = w.createObject("UIManager").addComponent<UIManager>();
              for (int i = 0; i < static_cast<int>(screens.size()); ++i) {
                auto& o = w.createObject("Screen" + std::to_string(i));
                auto& s = o.addComponent<UIScreen>();
                s.Name = static_cast<SCREEN_NAME>(i);
                o.setActive(s.Name == SCREEN_NAME::SELECTION_MENU);
                screens[static_cast<std::size_t>(i)] = &s;
                ui.UI_LIST.emplace_back(&s);
              }
              if (extra) extra(w);
            },
            addGameServices) {}

  engine::World& world() { return t.world; }
  GameManager& gm() { return *GameManager::Instance(t.world); }
  UIManager& ui() { return *GameManager::UI; }
  UIScreen& screen(SCREEN_NAME n) { return *screens[static_cast<std::size_t>(n)]; }
  bool shown(SCREEN_NAME n) { return screen(n).object().activeInHierarchy(); }
  int clicks() { return gm().buttonSound->playCount(); }
  void frames(int n) { t.frames(n); }
};

} // namespace rb::test
