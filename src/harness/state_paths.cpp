/*
 * Builds the one table of observable state: each entry pairs a path with a function that computes
 * its value from a world on demand. makeTable fills it once through two local helpers, one for
 * fixed paths and one for families that take a name after their prefix, then sorts and checks it.
 * The small adapters above it (fromGame, fromCar and the local race) deal with the absent manager,
 * car or tracker, so that a path without a source gives no value. Lookups go through
 * findStatePath, which serves both the script check and the reads.
 */
#include "harness/state_paths.h"

#include "advertising/ads_manager.h"
#include "front_end/car_paint.h"
#include "game_flow/car_root.h"
#include "game_flow/game_manager.h"
#include "game_flow/level.h"
#include "game_flow/player.h"
#include "game_flow/race_tracker.h"
#include "game_flow/timer.h"
#include "game_flow/ui_manager.h"
#include "platform/ads/ads_system.h"
#include "platform/ads/scripted_advertising.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_system.h"
#include "platform/render/particle_world.h"
#include "platform/system/url_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/vehicle/vehicle_engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace rb::harness {

namespace {

using FixedReader = std::function<std::optional<StateValue>(engine::World&)>;

GameManager* gm(engine::World& w) { return GameManager::Instance(w); }

// The player's car of the loaded scene, while it is in play.
CarRoot* playerCar(engine::World&) {
  // The player is static to GameManager, so the world goes unused; the parameter is there to give
  // this the same shape as opponentCar, as fromCar needs.
  Player* p = GameManager::player.get();
  if (!p || !p->object().activeInHierarchy()) return nullptr;
  return p->object().getComponent<CarRoot>();
}

// The active enemy of a fight, or the rival of a race.
CarRoot* opponentCar(engine::World& w) {
  // The tags are tried in this order and the first object that has a CarRoot wins, so with Enemy2
  // and Enemy3 both found, Enemy2 is reported. A tagged object without a CarRoot does not end the
  // search.
  for (const char* tag : {"Enemy1", "Enemy2", "Enemy3", "Enemy4", "RaceCar"}) {
    if (engine::SceneObject* o = w.findWithTag(tag)) {
      if (auto* c = o->getComponent<CarRoot>()) return c;
    }
  }
  return nullptr;
}

// Wraps a car reader so that it runs only when `pick` finds a car. The pick happens at each read,
// so the entry follows scene changes and never keeps a car pointer. `f` may return a plain value
// or an optional one; both convert to the result.
template <class Pick, class F>
FixedReader fromCar(Pick pick, F f) {
  return [pick, f](engine::World& w) -> std::optional<StateValue> {
    CarRoot* car = pick(w);
    if (!car) return std::nullopt;
    return f(w, *car);
  };
}

double healthOf(const CarRoot& c) {
  // A car without an engine reads as zero health, not as missing.
  const engine::VehicleEngine* e = c.engine();
  return e ? e->health : 0.0;
}

// The scene's own sounds (heard from where their objects are, not music) that `counts`, over the
// whole scene.
template <class Counts>
int countSceneSounds(engine::World& w, Counts counts) {
  const auto& audio = w.require<engine::AudioSystem>();
  int n = 0;
  w.visitAll([&](engine::SceneObject& o) {
    // Goes over the components one by one instead of asking for a single source, so an object with
    // two sounds counts twice.
    for (const auto& c : o.components()) {
      const auto* s = dynamic_cast<const engine::AudioSource*>(c.get());
      if (s && s->spatial && !s->isMusic && counts(audio, *s)) ++n;
    }
    return true;
  });
  return n;
}

// What is heard of a sound now: playing, held (by the game standing still), paused (by the
// listener's pause) or stopped (not playing, or its object inactive).
std::string hearing(const engine::AudioSystem& audio, const engine::AudioSource& s) {
  // The order decides which word is given when several conditions hold: a sound that is not
  // playing reads "stopped" even under the listener's pause, and a held sound reads "paused" while
  // that pause lasts.
  if (!s.isActive() || !s.isPlaying()) return "stopped";
  if (audio.paused()) return "paused";
  return audio.holds(s) ? "held" : "playing";
}

// The counterpart of fromCar for the game manager: it is looked up at each read, and without one
// the path has no value.
template <class F>
FixedReader fromGame(F f) {
  return [f](engine::World& w) -> std::optional<StateValue> {
    GameManager* g = gm(w);
    if (!g) return std::nullopt;
    return f(*g);
  };
}

// The path must be longer than the prefix, so "text." alone belongs to no family while
// "text.Title" does.
bool startsFamily(std::string_view path, const StatePath& family) {
  return path.size() > family.name.size() && path.starts_with(family.name);
}

// A path named twice, or one that a family would also take, would read as whichever came first.
[[maybe_unused]] bool unambiguous(const std::vector<StatePath>& table) {
  // Every ordered pair is tried, because the family test is one-sided: a family "text." clashes
  // with a fixed "text.size" and also with a second family "text.big.". Used only inside an
  // assert, hence the attribute for builds without asserts.
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = 0; j < table.size(); ++j) {
      const StatePath& a = table[i];
      const StatePath& b = table[j];
      if (i != j && a.name == b.name) return false;
      if (i != j && b.kind == StatePath::Kind::Family && startsFamily(a.name, b)) return false;
    }
  }
  return true;
}

// The table outlives any single world, so readers capture no world or scene object and take the
// world anew at each call. Numbers are cast to double because StateValue has no integer type.
std::vector<StatePath> makeTable() {
  using engine::World;
  std::vector<StatePath> table;
  // Fits a reader that needs only the world to the common two-argument form by dropping the rest
  // of the path, which is empty for fixed entries.
  auto fixed = [&](std::string name, FixedReader read) {
    table.push_back({std::move(name), StatePath::Kind::Fixed,
                     [read = std::move(read)](World& w, const std::string&) { return read(w); }});
  };
  auto family = [&](std::string prefix, StatePath::Reader read) {
    table.push_back({std::move(prefix), StatePath::Kind::Family, std::move(read)});
  };

  fixed("scene", [](World& w) -> std::optional<StateValue> { return w.currentSceneName(); });
  fixed("frame", [](World& w) -> std::optional<StateValue> { return static_cast<double>(w.frameCount()); });
  fixed("gameTime", [](World& w) -> std::optional<StateValue> { return w.gameTime(); });
  fixed("timeScale", [](World& w) -> std::optional<StateValue> { return w.timeScale(); });
  fixed("targetFrameRate", [](World& w) -> std::optional<StateValue> { return double(w.targetFrameRate()); });
  fixed("audioPaused", [](World& w) -> std::optional<StateValue> { return w.require<engine::AudioSystem>().paused(); });
  fixed("effectsMuted",
        [](World& w) -> std::optional<StateValue> { return w.require<engine::AudioSystem>().effectsMuted(); });

  fixed("sceneSounds.playing", [](World& w) -> std::optional<StateValue> {
    return double(
        countSceneSounds(w, [](const engine::AudioSystem& a, const engine::AudioSource& s) { return a.sounding(s); }));
  });
  // Not simply the opposite of playing: a source must be active, playing and held by the audio
  // system to count.
  fixed("sceneSounds.held", [](World& w) -> std::optional<StateValue> {
    return double(countSceneSounds(w, [](const engine::AudioSystem& a, const engine::AudioSource& s) {
      return s.isActive() && s.isPlaying() && a.holds(s);
    }));
  });

  fixed("status", fromGame([](GameManager& g) -> StateValue { return std::string(nameOf(g.gameStatus)); }));
  fixed("mode", fromGame([](GameManager& g) -> StateValue { return std::string(nameOf(g.gameMode)); }));
  fixed("level", fromGame([](GameManager& g) -> StateValue { return double(g.currentLevel); }));
  fixed("vehicle", fromGame([](GameManager& g) -> StateValue { return double(g.selectedVehicle); }));
  fixed("isSound", fromGame([](GameManager& g) -> StateValue { return g.isSound; }));
  fixed("controlsType", fromGame([](GameManager& g) -> StateValue { return double(g.controlsType); }));
  fixed("difficulty", fromGame([](GameManager& g) -> StateValue { return double(g.mode); }));
  fixed("levelStars", fromGame([](GameManager& g) -> StateValue { return double(g.levelStars); }));
  fixed("levelScore", fromGame([](GameManager& g) -> StateValue { return double(g.levelScore); }));
  fixed("enemy1", fromGame([](GameManager& g) -> StateValue { return g.Enemy1; }));
  fixed("enemy2", fromGame([](GameManager& g) -> StateValue { return g.Enemy2; }));
  fixed("enemy3", fromGame([](GameManager& g) -> StateValue { return g.Enemy3; }));
  fixed("enemy4", fromGame([](GameManager& g) -> StateValue { return g.Enemy4; }));
  // No button sound reads as zero clicks; only a missing game manager leaves the path without a
  // value.
  fixed("buttonClicks",
        fromGame([](GameManager& g) -> StateValue { return double(g.buttonSound ? g.buttonSound->playCount() : 0); }));
  // Counts objects that carry a GameManager, so a script can notice when a scene change leaves two
  // of them.
  fixed("gameManagers", [](World& w) -> std::optional<StateValue> {
    double n = 0;
    w.visitAll([&](engine::SceneObject& o) {
      if (o.getComponent<GameManager>()) ++n;
      return true;
    });
    return n;
  });
  // The UI is reached through a static of GameManager, so this needs no manager instance, only a
  // UI that is set.
  fixed("screen", [](World&) -> std::optional<StateValue> {
    if (!GameManager::UI) return std::nullopt;
    return std::string(nameOf(GameManager::UI->CurrentScreen()));
  });
  fixed("lastScreen", [](World&) -> std::optional<StateValue> {
    if (!GameManager::UI) return std::nullopt;
    return std::string(nameOf(GameManager::UI->LastScreen()));
  });

  fixed("levelName", [](World& w) -> std::optional<StateValue> {
    const Level* shown = nullptr;
    w.visitAll([&](engine::SceneObject& o) {
      // Only a level whose object is active in the hierarchy qualifies; the others are passed
      // over.
      if (const Level* level = o.getComponent<Level>(); level && o.activeInHierarchy()) shown = level;
      return shown == nullptr;
    });
    if (!shown) return std::nullopt;
    return shown->displayName;
  });
  // The race's finish, with its laps, is active only while a race is set up.
  auto race = [](auto read) {
    // Finds the tracker at each read, so the race paths gain and lose their values as races come
    // and go.
    return [read](World& w) -> std::optional<StateValue> {
      const RaceTracker* tracker = w.findComponent<RaceTracker>();
      if (!tracker) return std::nullopt;
      return read(*tracker);
    };
  };
  fixed("race.lap",
        race([](const RaceTracker& t) -> StateValue { return double(t.counter(RaceTracker::Car::Player).lap()); }));
  fixed("race.laps", race([](const RaceTracker& t) -> StateValue { return double(t.laps); }));
  fixed("race.position", race([](const RaceTracker& t) -> StateValue { return double(t.playerPosition()); }));
  fixed("race.gap", race([](const RaceTracker& t) -> StateValue { return t.gap(); }));
  fixed("timer", [](World&) -> std::optional<StateValue> {
    if (!GameManager::TIMER) return std::nullopt;
    return double(GameManager::TIMER->RemainingTime);
  });
  fixed("adRequests", [](World& w) -> std::optional<StateValue> {
    AdsManager* ads = AdsManager::Instance(w);
    if (!ads) return std::nullopt;
    return double(ads->interstitialRequests());
  });
  fixed("rewardedRequests", [](World& w) -> std::optional<StateValue> {
    AdsManager* ads = AdsManager::Instance(w);
    if (!ads) return std::nullopt;
    return double(ads->rewardedRequests());
  });

  // All opened addresses in one text, in the order the system lists them, joined by a comma and a
  // space. With none opened this is an empty text, not a missing value.
  fixed("urls", [](World& w) -> std::optional<StateValue> {
    std::string all;
    for (const auto& u : w.require<engine::UrlSystem>().opened()) all += (all.empty() ? "" : ", ") + u;
    return all;
  });
  fixed("physicsHash", [](World& w) -> std::optional<StateValue> {
    auto* physics = w.system<engine::PhysicsSystem>();
    if (!physics) return std::nullopt;
    // A 64-bit hash does not fit a double exactly, so it is given as text: 16 hex digits, padded
    // with zeros, plus the terminator make 17. An expectation should quote it, since a hash made
    // of digits alone would otherwise be read as a number.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(physics->stateHash()));
    return std::string(hex);
  });
  // Live particles of each effect, counted where they are simulated: with or without a screen.
  for (engine::ParticleEffect effect : engine::kParticleEffects) {
    // One path for each effect, named after it, so a new entry in kParticleEffects gets its path
    // here by itself. The effect is captured by value because the reader outlives the loop.
    fixed("particles." + std::string(engine::nameOf(effect)), [effect](World& w) -> std::optional<StateValue> {
      const auto* simulation = w.system<engine::ParticleSimulation>();
      if (!simulation) return std::nullopt;
      return double(simulation->particles().particleCount(effect));
    });
  }
  fixed("player.health", fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return healthOf(c); }));
  fixed("player.speed", fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return double(c.speed()); }));
  fixed("player.forwardSpeed",
        fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return double(c.forwardSpeed()); }));
  fixed("player.x",
        fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return double(c.transform().position().x); }));
  fixed("player.y",
        fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return double(c.transform().position().y); }));
  fixed("player.z",
        fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return double(c.transform().position().z); }));
  // A number of wheels, not a yes or no.
  fixed("player.grounded",
        fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return double(c.groundedWheels()); }));
  // Returns an optional because a car can be in play without a CarPaint, and then there is no
  // paint to report.
  fixed("player.paint", fromCar(playerCar, [](World&, CarRoot& c) -> std::optional<StateValue> {
          auto* paint = c.object().getComponent<CarPaint>();
          if (!paint) return std::nullopt;
          return double(paint->shownPaint());
        }));
  fixed("enemy.health", fromCar(opponentCar, [](World&, CarRoot& c) -> StateValue { return healthOf(c); }));
  fixed("enemy.speed", fromCar(opponentCar, [](World&, CarRoot& c) -> StateValue { return double(c.speed()); }));
  // Needs both cars: fromCar vouches for the opponent only, so the player's car is checked here.
  fixed("enemy.distance", fromCar(opponentCar, [](World& w, CarRoot& c) -> std::optional<StateValue> {
          CarRoot* p = playerCar(w);
          if (!p) return std::nullopt;
          return double(engine::distance(p->transform().position(), c.transform().position()));
        }));
  fixed("enemy.x",
        fromCar(opponentCar, [](World&, CarRoot& c) -> StateValue { return double(c.transform().position().x); }));
  fixed("enemy.y",
        fromCar(opponentCar, [](World&, CarRoot& c) -> StateValue { return double(c.transform().position().y); }));
  fixed("enemy.z",
        fromCar(opponentCar, [](World&, CarRoot& c) -> StateValue { return double(c.transform().position().z); }));

  // Unlike the families below, an object that is not found reads as false instead of missing, so
  // "active.X == false" also holds when there is no X.
  family("active.", [](World& w, const std::string& name) -> std::optional<StateValue> {
    engine::SceneObject* o = w.findByNameIncludingInactive(name);
    return o && o->activeInHierarchy();
  });
  // The lookup includes inactive objects, so a text can be read while it is hidden; a script that
  // cares whether it shows must check "active." as well.
  family("text.", [](World& w, const std::string& name) -> std::optional<StateValue> {
    engine::SceneObject* o = w.findByNameIncludingInactive(name);
    auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    if (!t) return std::nullopt;
    return t->text;
  });
  family("interactable.", [](World& w, const std::string& name) -> std::optional<StateValue> {
    engine::SceneObject* o = w.findByNameIncludingInactive(name);
    auto* b = o ? o->getComponent<engine::Selectable>() : nullptr;
    if (!b) return std::nullopt;
    return b->isInteractable();
  });
  // Gives one of the words of hearing(): an inactive object with a source reads "stopped", while
  // no object or no source gives no value.
  family("sound.", [](World& w, const std::string& name) -> std::optional<StateValue> {
    engine::SceneObject* o = w.findByNameIncludingInactive(name);
    auto* s = o ? o->getComponent<engine::AudioSource>() : nullptr;
    if (!s) return std::nullopt;
    return hearing(w.require<engine::AudioSystem>(), *s);
  });
  // Only the scripted service keeps this count; with any other one the path is still known to the
  // parser but has no value.
  family("ads.shown.", [](World& w, const std::string& placement) -> std::optional<StateValue> {
    auto* scripted = dynamic_cast<engine::ScriptedAdvertising*>(&w.require<engine::AdsSystem>().service());
    if (!scripted) return std::nullopt;
    return double(scripted->shown(placement));
  });
  // Reads the store as an integer whatever the key, so any name after the prefix is accepted.
  family("prefs.",
         [](World& w, const std::string& key) -> std::optional<StateValue> { return double(w.store().getInt(key)); });

  // Fixed entries come first, then families, each by name. The dump walks the table in this order,
  // so its fields do not depend on the order of the calls above.
  std::sort(table.begin(), table.end(), [](const StatePath& a, const StatePath& b) {
    if (a.kind != b.kind) return a.kind == StatePath::Kind::Fixed;
    return a.name < b.name;
  });
  assert(unambiguous(table) && "two state paths read the same path");
  return table;
}

} // namespace

const std::vector<StatePath>& statePaths() {
  // Built on the first call and never changed afterwards, so the pointers given out by
  // findStatePath stay valid.
  static const std::vector<StatePath> table = makeTable();
  return table;
}

const StatePath* findStatePath(std::string_view path) {
  const auto& table = statePaths();
  // A fixed path must match in full and is tried before any family. For "text.Title" this loop
  // finds nothing and the next one returns the "text." entry; the caller cuts off the prefix to
  // get "Title".
  for (const StatePath& p : table) {
    if (p.kind == StatePath::Kind::Fixed && p.name == path) return &p;
  }
  for (const StatePath& p : table) {
    if (p.kind == StatePath::Kind::Family && startsFamily(path, p)) return &p;
  }
  return nullptr;
}

bool isKnownStatePath(std::string_view path) { return findStatePath(path) != nullptr; }

} // namespace rb::harness
