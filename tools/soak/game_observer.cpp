/*
 * Turns the state of the running game into one Observation per call of observe(). That call first
 * compares the load counter with the value it last saw, then lets census() refresh the cached game
 * state, HUD and car references, and then adds the stored progress and readMotion()'s clocks,
 * pause screen and cars. The order matters: census() reads the reloaded flag, and the steps after
 * it work from the references it cached. Between changes of the scene tree the cached references
 * and counts are used again, so the walk over the scene is not repeated on a quiet frame.
 */
#include "game_observer.h"

#include "advert_desk.h"
#include "app/game_app.h"
#include "driving/car_placement.h"
#include "game_base/app_constants.h"
#include "game_flow/car_root.h"
#include "game_flow/game_manager.h"
#include "game_flow/game_play_ui.h"
#include "game_flow/timer.h"
#include "game_flow/ui_manager.h"
#include "heap_probe.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_engine.h"

#include <array>

namespace rb::soak {

namespace {

// The stars keys, made once: progress is read after every frame.
const std::array<std::string, StoredProgress::kStarLevels>& starKeys() {
  static const auto keys = [] {
    std::array<std::string, StoredProgress::kStarLevels> k;
    // Levels count from 1 and the array from 0, so k[0] holds the key of level 1.
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = AppConstants::levelStarsKey(static_cast<int>(i) + 1);
    return k;
  }();
  return keys;
}

StoredProgress readProgress(const engine::KeyValueStore& store) {
  StoredProgress p;
  // A stored 1 means the first run is over, the reverse of how the key's name reads.
  p.firstRunDone = store.getInt(AppConstants::IS_FIRST_TIME) == 1;
  p.level = store.getInt(AppConstants::LEVEL);
  p.score = store.getInt(AppConstants::TOTAL_SCORE);
  for (std::size_t i = 0; i < p.stars.size(); ++i) p.stars[i] = store.getInt(starKeys()[i]);
  for (std::size_t i = 0; i < p.owned.size(); ++i)
    p.owned[i] = CarTable::isOwned(StoredValues(store), static_cast<int>(i));
  return p;
}

} // namespace

// Loads are compared only under equal keys, so another level, car, mode or status starts a
// comparison of its own.
std::string sceneKeyOf(const GameManager* state, bool gameScene) {
  if (!gameScene) return "splash";
  if (!state) return "game without a game state";
  std::string key = std::string(nameOf(state->gameStatus)) + ", " + std::string(nameOf(state->gameMode));
  return key + ", level " + std::to_string(state->currentLevel) + ", car " + std::to_string(state->selectedVehicle);
}

GameObserver::GameObserver(app::GameApp& app, const AdvertDesk& adverts)
    : app_(app), adverts_(adverts), loads_(app.world().addSystem(std::make_unique<LoadCounter>())) {}

void GameObserver::census(Observation& o) {
  engine::World& world = app_.world();
  // Every change of the tree, a load among them, moves the version; without one the last count holds.
  if (!o.reloaded && world.structureVersion() == censusVersion_) return;
  censusVersion_ = world.structureVersion();
  // The totals are members because they must outlast this call: the early return above leaves them
  // as the answer for an unchanged tree.
  gameManagers_ = 0;
  objects_ = 0;
  GameManager* first = nullptr;
  GamePlayUI* hud = nullptr;
  cars_.clear();
  world.visitAll([&](engine::SceneObject& object) {
    ++objects_;
    if (auto* gm = object.getComponent<GameManager>()) {
      ++gameManagers_;
      if (!first) first = gm;
    }
    if (!hud) hud = object.getComponent<GamePlayUI>();
    if (auto* car = object.getComponent<CarRoot>()) cars_.emplace_back(car);
    return true;
  });
  // Assigned even when the walk found nothing, so a game state or HUD that has left the scene does
  // not linger from an earlier census.
  gameState_ = first;
  hud_ = hud;
}

Observation GameObserver::observe() {
  engine::World& world = app_.world();
  Observation o;
  // Several loads within one frame show up as a single reload, since only a difference from the
  // last count is tested.
  o.reloaded = loads_.loads != loadsSeen_;
  loadsSeen_ = loads_.loads;
  o.gameScene = world.currentSceneName() == "game";
  census(o);
  o.gameManagers = gameManagers_;
  GameManager* state = gameState_.get();
  if (state) o.status = state->gameStatus;
  o.hudStarted = hud_ && hud_->hasStarted();
  if (o.reloaded) {
    o.sceneKey = sceneKeyOf(state, o.gameScene);
    o.sceneObjects = objects_;
    o.heapInUse = heapInUse();
  }
  o.rewardedVideosFinished = adverts_.rewardedFinished();
  o.progress = readProgress(world.store());
  readMotion(o);
  return o;
}

void GameObserver::readMotion(Observation& o) {
  const engine::World& world = app_.world();
  o.gameTime = world.gameTime();
  // Steps done times step length: 3 steps of 0.02 s give 0.06 s. It advances in whole steps, so it
  // can run ahead of or behind the game time within a frame.
  o.physicsTime = static_cast<double>(world.fixedStepCount()) * world.fixedDeltaTime();
  if (const Timer* timer = GameManager::TIMER.get()) o.timer = timer->RemainingTime;
  if (const UIManager* ui = GameManager::UI.get(); ui && ui->CurrentScreen() == SCREEN_NAME::PAUSE) {
    for (const auto& screen : ui->UI_LIST) {
      if (!screen || screen->Name != SCREEN_NAME::PAUSE) continue;
      // Being the current screen is not enough: the screen's object must also be active along with
      // its parents.
      o.pauseShown = screen->object().activeInHierarchy();
      break;
    }
  }
  for (const auto& ref : cars_) {
    const CarRoot* car = ref.get();
    // The cache holds inactive cars too, so whether a car is in play is decided here on each call.
    if (!car || !car->object().activeInHierarchy()) continue;
    const engine::Vec3 at = car->transform().position();
    const engine::VehicleEngine* e = car->engine();
    const auto* placed = car->object().getComponent<PlacementRecord>();
    const engine::RigidBody* body = car->body();
    o.cars.push_back({car->object().name(), at.x, at.y, at.z, e ? e->health : 0.0f, car->speed(),
                      placed ? placed->count() : 0, body && body->isKinematic});
  }
}

} // namespace rb::soak
