#pragma once

namespace rb::engine {
class World;
}

namespace rb::content {

// The sample scene "effects": a typed title, coins that fly to a score on every tap, a box moved by
// a tween through TweenTest's setter, a message that removes itself, and sky materials picked in
// the immediate-mode GUI.
void buildEffectsScene(engine::World& world);

// Registers the template "coin" that GenerateCoin launches: a gold disc on the UI that follows its
// flight and removes itself when it arrives.
void registerCoin(engine::World& world);

// The test keys of the game scene (GameTest); only for runs started with --debug-keys.
void addGameTest(engine::World& world);

} // namespace rb::content
