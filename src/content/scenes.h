#pragma once

#include <memory>

namespace rb::engine {
class World;
}

namespace rb::content {

struct GameData;

// The game's scenes in build order: 0 "splash", 1 "game", 2 "widgets" (the widget framework's sample).
void addScenes(engine::World& world, std::shared_ptr<const GameData> data);

void buildSplashScene(engine::World& world);
void buildGameScene(engine::World& world, const GameData& data);

} // namespace rb::content
