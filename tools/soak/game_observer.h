#pragma once

#include "observation.h"
#include "platform/engine/tracked.h"
#include "platform/engine/world.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rb {
class CarRoot;
class GameManager;
class GamePlayUI;
namespace app {
class GameApp;
}
} // namespace rb

namespace rb::soak {

class AdvertDesk;

// Counts the scene loads the world carries out, start-up included.
class LoadCounter : public engine::System {
public:
  void onSceneUnloaded(engine::World&) override { ++loads; }
  int loads = 0;
};

// Reads an Observation from a running game after each frame, without changing anything in it.
// Made before the app starts its first scene, so that it sees that load too.
class GameObserver {
public:
  GameObserver(app::GameApp& app, const AdvertDesk& adverts);

  Observation observe();

  // Found by the last observe(): the game state (the first, should there be more).
  GameManager* gameState() const { return gameState_.get(); }

private:
  // Walks the scene: the objects with a game state, the HUD and the cars. Only needed when the tree
  // changed.
  void census(Observation& o);
  // Time, the pause screen and the cars in play: what the rules on motion follow.
  void readMotion(Observation& o);

  app::GameApp& app_;
  const AdvertDesk& adverts_;
  LoadCounter& loads_;
  int loadsSeen_ = 0;
  std::uint64_t censusVersion_ = ~std::uint64_t{0};
  int gameManagers_ = 0;
  std::size_t objects_ = 0;
  engine::Ref<GameManager> gameState_;
  engine::Ref<GamePlayUI> hud_;
  std::vector<engine::Ref<CarRoot>> cars_; // in scene order, active or not
};

// What a load was for, as the key under which loads are compared.
std::string sceneKeyOf(const GameManager* state, bool gameScene);

} // namespace rb::soak
