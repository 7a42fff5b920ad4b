#include "app/game_app.h"
#include "game_flow/game_manager.h"
#include "game_flow/notice_board.h"
#include "game_flow/ui_manager.h"
#include "platform/store/memory_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rb::content {
namespace {

struct Size {
  const char* name;
  int width, height;
};

// Phones and tablets: 4:3 to 21:9 across, and a phone held upright.
constexpr Size kSizes[] = {{"800x480", 800, 480},     {"1280x720", 1280, 720},   {"1024x768", 1024, 768},
                           {"2400x1080", 2400, 1080}, {"2520x1080", 2520, 1080}, {"1080x2400", 1080, 2400}};

// One arrangement of the HUD: what shows besides the buttons and readouts of every mode.
struct Arrangement {
  const char* name;
  std::vector<std::string> shown; // objects switched on, beyond the common ones
  bool inPlay = true;             // false while the instructions or the start are up
};

const std::vector<std::string> kLayouts = {"Steer", "Arrow", "Pedals"};
const std::vector<std::string> kModeParts = {"FightHud",     "RaceHud", "FreePlayHud", "TimerBox",
                                             "EnemyPointer", "Ins",     "CountDown",   "CountGo"};
const std::vector<std::string> kCommon = {"ControlsButton", "PauseButton", "CameraButton", "FlipTouch",
                                          "RescueTouch",    "BoostTouch",  "Dash",         "NoticePlate"};

const Arrangement kArrangements[] = {
    {"fight, wheel", {"FightHud", "TimerBox", "Steer", "WheelPlate", "SteerBrakePlate", "SteerGasPlate"}},
    {"fight, arrows",
     {"FightHud", "TimerBox", "Arrow", "LeftArrowPlate", "RightArrowPlate", "ArrowBrakePlate", "ArrowGasPlate"}},
    {"fight, tilt", {"FightHud", "TimerBox", "Pedals", "BrakePedalPlate", "GasPedalPlate"}},
    {"fight, instructions", {"FightHud", "TimerBox", "Ins", "InsTitle", "InsBody", "GotItButton"}, false},
    {"race, wheel", {"RaceHud", "TimerBox", "Steer", "WheelPlate", "SteerBrakePlate", "SteerGasPlate"}},
    {"race start, arrows",
     {"RaceHud", "TimerBox", "CountDown", "Count3", "RaceView", "Arrow", "LeftArrowPlate", "RightArrowPlate",
      "ArrowBrakePlate", "ArrowGasPlate"},
     false},
    {"race go, tilt", {"RaceHud", "TimerBox", "CountGo", "Pedals", "BrakePedalPlate", "GasPedalPlate"}, false},
    {"free play, arrows",
     {"FreePlayHud", "Arrow", "LeftArrowPlate", "RightArrowPlate", "ArrowBrakePlate", "ArrowGasPlate"}},
};

// The parts of the screens that lead into, hold or end a level: their texts, bars, stars and buttons.
struct Outcome {
  SCREEN_NAME screen;
  std::vector<std::string> parts;
};

const Outcome kOutcomes[] = {
    {SCREEN_NAME::LOADING, {"LoadingLevelName", "LoadingText", "LoadingFrame"}},
    {SCREEN_NAME::PAUSE, {"PauseTitle", "ResumeButton", "RestartButton", "MenuButton"}},
    {SCREEN_NAME::GAME_OVER, {"GameOverName", "GameOverTitle", "GameOverCause", "RestartButton", "MenuButton"}},
    {SCREEN_NAME::LEVEL_COMPLETE,
     {"LevelCompleteName", "LevelCompleteTitle", "StarSlot1", "StarSlot2", "StarSlot3", "LevelCompleteTime",
      "LevelCompleteScore", "NextButton", "RestartButton", "MenuButton"}},
    {SCREEN_NAME::ALL_LEVELS_DONE,
     {"AllLevelsDoneName", "AllLevelsDoneTitle", "AllLevelsDoneBody", "LevelsButton", "DoneMenuButton"}},
};

bool within(const engine::SceneObject& o, const engine::SceneObject& root) {
  for (const engine::SceneObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

struct Scene {
  app::GameApp game;
  explicit Scene(const Size& size) : game(std::make_unique<engine::MemoryStore>(), 1, size.width, size.height) {
    std::string error;
    EXPECT_TRUE(game.start("game", error)) << error;
    game.frame();
  }
  // Names may repeat across screens (the settings have a Controls button too): the one on show
  // is taken when there is one.
  engine::SceneObject* find(const std::string& name, engine::SceneObject* under = nullptr) {
    engine::SceneObject* found = nullptr;
    game.world().visitAll([&](engine::SceneObject& o) {
      if (o.name() != name || (under && !within(o, *under))) return true;
      if (!found || o.activeInHierarchy()) found = &o;
      return !found->activeInHierarchy();
    });
    return found;
  }
  void show(SCREEN_NAME screen) {
    GameManager::UI->Show(screen);
    for (int i = 0; i < 10; ++i) game.frame();
  }
  void setActive(const std::string& name, bool active) {
    engine::SceneObject* o = find(name);
    ASSERT_NE(o, nullptr) << name;
    o->setActive(active);
  }
};

// Each part wholly on the screen, and no two of them over each other (edges may touch).
void expectLaidOut(Scene& s, const std::vector<std::string>& names, const std::string& where,
                   engine::SceneObject* under = nullptr) {
  const engine::UiSystem& ui = s.game.ui();
  const engine::Rect screen{0, 0, ui.screenSize.x, ui.screenSize.y};
  std::vector<std::pair<std::string, engine::Rect>> boxes;
  for (const std::string& name : names) {
    engine::SceneObject* o = s.find(name, under);
    ASSERT_NE(o, nullptr) << where << ": " << name;
    ASSERT_TRUE(o->activeInHierarchy()) << where << ": " << name;
    const engine::Rect r = ui.screenRectOf(*o->getComponent<engine::RectTransform>());
    constexpr float kSlack = 0.5f; // (px) rounding
    EXPECT_TRUE(r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= screen.width + kSlack &&
                r.y + r.height <= screen.height + kSlack)
        << where << ": " << name << " at " << r.x << "," << r.y << " size " << r.width << "x" << r.height;
    boxes.emplace_back(name, r);
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const engine::Rect& a = boxes[i].second;
      const engine::Rect& b = boxes[j].second;
      const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
      const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
      EXPECT_FALSE(w > 0.5f && h > 0.5f) << where << ": " << boxes[i].first << " overlaps " << boxes[j].first;
    }
  }
}

TEST(HudLayout, EveryControlAndReadoutFitsWithoutOverlapOnEveryScreen) {
  for (const Size& size : kSizes) {
    Scene s(size);
    s.show(SCREEN_NAME::GAME_PLAY);
    NoticeBoard::post(s.game.world(), "A notice long enough to take two lines of the board");
    for (const Arrangement& a : kArrangements) {
      for (const auto& name : kLayouts) s.setActive(name, false);
      for (const auto& name : kModeParts) s.setActive(name, false);
      for (const auto& name : a.shown) s.setActive(name, true);
      s.game.frame();
      std::vector<std::string> parts = kCommon;
      // A notice is a rare passing word (a save that failed): it keeps clear of the HUD in play, and
      // may lie over the instructions or the start for its few seconds.
      if (!a.inPlay) std::erase(parts, "NoticePlate");
      parts.insert(parts.end(), a.shown.begin(), a.shown.end());
      // The layers, the instructions' backdrop and the start's box hold the parts that are checked.
      std::erase_if(parts, [](const std::string& n) {
        return n == "Steer" || n == "Arrow" || n == "Pedals" || n == "Ins" || n == "CountDown";
      });
      expectLaidOut(s, parts, std::string(size.name) + ", " + a.name);
    }
  }
}

TEST(HudLayout, TheScreensAroundALevelFitWithoutOverlapOnEveryScreen) {
  for (const Size& size : kSizes) {
    Scene s(size);
    for (const Outcome& o : kOutcomes) {
      s.show(o.screen);
      UIScreen* shown = nullptr;
      for (const auto& screen : GameManager::UI->UI_LIST)
        if (screen && screen->Name == o.screen) shown = screen.get();
      ASSERT_NE(shown, nullptr) << nameOf(o.screen);
      expectLaidOut(s, o.parts, std::string(size.name) + ", " + std::string(nameOf(o.screen)), &shown->object());
    }
  }
}

} // namespace
} // namespace rb::content
