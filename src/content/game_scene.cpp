#include "content/effects_scene.h"
#include "content/game_data.h"
#include "content/game_scene_parts.h"
#include "content/scenes.h"

namespace rb::content {

// The order matters only for the screens' drawing order: later screens draw over earlier ones.
void buildGameScene(engine::World& world, const GameData& data) {
  GameSceneParts parts;
  parts.data = &data;
  buildGameState(world, parts);
  buildDrivingWorld(world, parts);
  buildShowroom(world, parts);
  parts.menuCanvas = &makeCanvas(world, "MenuCanvas", 0);
  buildMenuScreens(world, parts);
  buildGarageScreen(world, parts);
  buildLevelScreens(world, parts);
  buildNoticeBoard(world);
  if (data.debugKeys) addGameTest(world);
}

} // namespace rb::content
