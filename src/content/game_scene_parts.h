#pragma once

#include "content/ui_builder.h"

#include <vector>

namespace rb {
class GameManager;
class GameController;
class GamePlayUI;
class Level;
class MainMenu;
class UIManager;
class UIScreen;
}

namespace rb::content {

// What one part of the game scene hands to the parts built after it.
struct GameData;

struct GameSceneParts {
  const GameData* data = nullptr;
  UIManager* screens = nullptr; // every screen goes into its list
  SceneObject* menuCanvas = nullptr;
  MainMenu* mainMenu = nullptr;          // brings the garage's mode panel up
  SceneObject* showroom = nullptr;       // the garage's car display
  std::vector<SceneObject*> displayCars; // one per car index
  std::vector<SceneObject*> cars;        // Car1 … Car21
  std::vector<SceneObject*> enemies;     // Enemy1 … Enemy4
  std::vector<Level*> levels;            // Level1 … Level10
  std::vector<SceneObject*> cameras;     // Camera0 … Camera2
  SceneObject* rival = nullptr;          // the race's rival car
};

void buildGameState(World& world, GameSceneParts& parts);
void buildDrivingWorld(World& world, GameSceneParts& parts);
void buildShowroom(World& world, GameSceneParts& parts);
void buildMenuScreens(World& world, GameSceneParts& parts);
void buildGarageScreen(World& world, GameSceneParts& parts);
void buildLevelScreens(World& world, GameSceneParts& parts);
void buildNoticeBoard(World& world);
// The race's lap, position and gap plate on the HUD object `hud`, shown in races only.
void buildRaceHud(World& world, SceneObject& hud, GamePlayUI& ui);

// A screen: a panel under the canvas carrying a screen component of the given name, inactive.
template <class Screen>
Screen& makeScreen(World& world, SceneObject& canvas, const std::string& objectName, int nameValue,
                   Color background = palette::panel) {
  SceneObject& o = makePanel(world, canvas, objectName, background);
  auto& screen = o.addComponent<Screen>();
  screen.Name = static_cast<decltype(screen.Name)>(nameValue);
  o.setActive(false);
  return screen;
}

void addScreen(GameSceneParts& parts, UIScreen& screen);

// A text that shows a stored total (score or stars) whenever it is on screen.
engine::Text& makeTotalText(World& world, SceneObject& parent, const std::string& name, bool stars, Place at,
                            int fontSize);

// Hides `target` when `button` is pressed: the close controls of the scene's messages.
void closesOnClick(engine::Button& button, SceneObject& target);

} // namespace rb::content
