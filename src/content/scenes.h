#pragma once

namespace rb::engine {
class World;
}

namespace rb::content {

// The game's scenes in build order: 0 "splash", 1 "game".
void addScenes(engine::World& world);

void buildSplashScene(engine::World& world);
void buildGameScene(engine::World& world);

} // namespace rb::content
