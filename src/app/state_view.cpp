/*
 * Turns the state of a running game into named values that can be read, compared and dumped as
 * text. The constructor fills two tables: exact paths, and prefixes whose remainder names an
 * object, advert placement or stored key. Each reader looks its subject up in the world at the
 * moment of the call and gives an empty optional when the subject is missing, so no pointer into a
 * scene is kept between reads. read() serves one path; dumpJson() walks the exact paths and adds a
 * fixed set of stored values. Numbers travel as double, which comparing and formatting rely on.
 */
#include "app/state_view.h"

#include "advertising/ads_manager.h"
#include "front_end/car_paint.h"
#include "game_flow/app_constants.h"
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
#include "platform/system/url_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_engine.h"

#include <cmath>
#include <sstream>

namespace rb::app {

namespace {

std::string jsonEscape(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    default:
      if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      } else {
        out += static_cast<char>(c);
      }
    }
  }
  return out + "\"";
}

// Only strings need quoting and escaping; formatValue already writes a bool or a whole number as
// JSON spells it.
std::string jsonValue(const StateValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return jsonEscape(*s);
  return formatValue(v);
}

GameManager* gm(engine::World& w) { return GameManager::Instance(w); }

// The player's car of the loaded scene, while it is in play.
CarRoot* playerCar(engine::World&) {
  // The player is a static of GameManager, so the world goes unused; the parameter is there to
  // give this the same signature as opponentCar, as fromCar's `pick` requires. An object without a
  // CarRoot also gives null.
  Player* p = GameManager::player.get();
  if (!p || !p->object().activeInHierarchy()) return nullptr;
  return p->object().getComponent<CarRoot>();
}

// The active enemy of a fight, or the rival of a race.
CarRoot* opponentCar(engine::World& w) {
  // The order of the tags decides: with both an Enemy2 and a RaceCar found, the enemy is returned.
  // An object found by tag but lacking a CarRoot is passed over and the next tag is tried.
  for (const char* tag : {"Enemy1", "Enemy2", "Enemy3", "Enemy4", "RaceCar"}) {
    if (engine::SceneObject* o = w.findWithTag(tag)) {
      if (auto* c = o->getComponent<CarRoot>()) return c;
    }
  }
  return nullptr;
}

// Wraps a reader of one car into a reader of the world. `pick` runs again at each read, so a car
// that has gone makes the path absent instead of leaving a stale pointer. `f` may return a plain
// value or an optional, for values that can be missing even when the car is there.
template <class Pick, class F>
StateView::Reader fromCar(Pick pick, F f) {
  return [pick, f](engine::World& w) -> std::optional<StateValue> {
    CarRoot* car = pick(w);
    if (!car) return std::nullopt;
    return f(w, *car);
  };
}

double healthOf(const CarRoot& c) {
  const engine::VehicleEngine* e = c.engine();
  // A car without an engine reads as 0 health, not as absent, so a test for zero health also holds
  // for it.
  return e ? e->health : 0.0;
}

// The scene's own sounds (heard from where their objects are, not music) that `counts`, over the
// whole scene.
template <class Counts>
int countSceneSounds(engine::World& w, Counts counts) {
  const auto& audio = w.require<engine::AudioSystem>();
  int n = 0;
  w.visitAll([&](engine::SceneObject& o) {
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
  // The order of the tests matters: a stopped sound stays "stopped" during a pause, and one that
  // is both paused and held reads "paused".
  if (!s.isActive() || !s.isPlaying()) return "stopped";
  if (audio.paused()) return "paused";
  return audio.holds(s) ? "held" : "playing";
}

template <class F>
StateView::Reader fromGame(F f) {
  // The same wrapping as fromCar, for values of the game manager: without a manager each of these
  // paths is absent.
  return [f](engine::World& w) -> std::optional<StateValue> {
    GameManager* g = gm(w);
    if (!g) return std::nullopt;
    return f(*g);
  };
}

} // namespace

std::string formatValue(const StateValue& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  double d = std::get<double>(v);
  // Whole numbers print without a fraction or exponent, so 3.0 gives "3". The bound of 1e15 keeps
  // the cast well inside long long; larger values take the stream below.
  if (d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  std::ostringstream o;
  // Ten significant digits: 0.25 stays "0.25" and a third becomes "0.3333333333".
  o.precision(10);
  o << d;
  return o.str();
}

bool compareValues(const StateValue& actual, CompareOp op, const StateValue& expected) {
  // Values of different kinds never compare as true, not even with Ne: the number 1 against the
  // text "1" fails both Eq and Ne.
  if (actual.index() != expected.index()) return false;
  if (auto* a = std::get_if<double>(&actual)) {
    double e = std::get<double>(expected);
    // The tolerance applies to the ordered tests as well, so they agree with Eq. With 2.9999995
    // against 3 the difference is 5e-7: Eq, Le and Ge hold, while Lt and Gt do not.
    constexpr double eps = 1e-6;
    switch (op) {
    case CompareOp::Eq: return std::abs(*a - e) <= eps;
    case CompareOp::Ne: return std::abs(*a - e) > eps;
    case CompareOp::Lt: return *a < e - eps;
    case CompareOp::Le: return *a <= e + eps;
    case CompareOp::Gt: return *a > e + eps;
    case CompareOp::Ge: return *a >= e - eps;
    }
    return false;
  }
  // Bools and strings have no order here: Lt, Le, Gt and Ge are false for them, even when both
  // sides are equal.
  bool same = actual == expected;
  if (op == CompareOp::Eq) return same;
  if (op == CompareOp::Ne) return !same;
  return false;
}

// Only registers readers; none of them runs here, so a view can be made before a scene is loaded.
// The readers are handed world_ at each call, so the world must outlive the view.
StateView::StateView(engine::World& world) : world_(world) {
  using engine::World;
  addPath("scene", [](World& w) -> std::optional<StateValue> { return w.currentSceneName(); });
  addPath("frame", [](World& w) -> std::optional<StateValue> { return static_cast<double>(w.frameCount()); });
  addPath("gameTime", [](World& w) -> std::optional<StateValue> { return w.gameTime(); });
  addPath("timeScale", [](World& w) -> std::optional<StateValue> { return w.timeScale(); });
  addPath("targetFrameRate", [](World& w) -> std::optional<StateValue> { return double(w.targetFrameRate()); });
  addPath("audioPaused", [](World& w) -> std::optional<StateValue> { return w.require<engine::AudioSystem>().paused(); });
  addPath("effectsMuted",
          [](World& w) -> std::optional<StateValue> { return w.require<engine::AudioSystem>().effectsMuted(); });

  addPath("sceneSounds.playing", [](World& w) -> std::optional<StateValue> {
    return double(countSceneSounds(w, [](const engine::AudioSystem& a, const engine::AudioSource& s) {
      return a.sounding(s);
    }));
  });
  addPath("sceneSounds.held", [](World& w) -> std::optional<StateValue> {
    // Unlike hearing(), this does not ask whether the listener is paused, so a sound that reads
    // "paused" there can still be counted as held here.
    return double(countSceneSounds(w, [](const engine::AudioSystem& a, const engine::AudioSource& s) {
      return s.isActive() && s.isPlaying() && a.holds(s);
    }));
  });

  addPath("status", fromGame([](GameManager& g) -> StateValue { return std::string(nameOf(g.gameStatus)); }));
  addPath("mode", fromGame([](GameManager& g) -> StateValue { return std::string(nameOf(g.gameMode)); }));
  // The conversion to double is needed for every integer value: compareValues refuses to compare
  // unless both sides hold the same kind.
  addPath("level", fromGame([](GameManager& g) -> StateValue { return double(g.currentLevel); }));
  addPath("vehicle", fromGame([](GameManager& g) -> StateValue { return double(g.selectedVehicle); }));
  addPath("isSound", fromGame([](GameManager& g) -> StateValue { return g.isSound; }));
  addPath("controlsType", fromGame([](GameManager& g) -> StateValue { return double(g.controlsType); }));
  // Reads the manager's `mode`, whereas the path "mode" above reads its `gameMode`; the two are
  // easily mixed up.
  addPath("difficulty", fromGame([](GameManager& g) -> StateValue { return double(g.mode); }));
  addPath("levelStars", fromGame([](GameManager& g) -> StateValue { return double(g.levelStars); }));
  addPath("levelScore", fromGame([](GameManager& g) -> StateValue { return double(g.levelScore); }));
  addPath("enemy1", fromGame([](GameManager& g) -> StateValue { return g.Enemy1; }));
  addPath("enemy2", fromGame([](GameManager& g) -> StateValue { return g.Enemy2; }));
  addPath("enemy3", fromGame([](GameManager& g) -> StateValue { return g.Enemy3; }));
  addPath("enemy4", fromGame([](GameManager& g) -> StateValue { return g.Enemy4; }));
  // Without a button sound this is 0 clicks and not an absent value.
  addPath("buttonClicks", fromGame([](GameManager& g) -> StateValue {
            return double(g.buttonSound ? g.buttonSound->playCount() : 0);
          }));
  // Counts objects that carry a GameManager, not components: two managers on separate objects give
  // 2, two on the same object give 1.
  addPath("gameManagers", [](World& w) -> std::optional<StateValue> {
    double n = 0;
    w.visitAll([&](engine::SceneObject& o) {
      if (o.getComponent<GameManager>()) ++n;
      return true;
    });
    return n;
  });
  // UI is a static pointer that may be null, in which case both screen paths are absent. TIMER is
  // treated the same way further down.
  addPath("screen", [](World&) -> std::optional<StateValue> {
    if (!GameManager::UI) return std::nullopt;
    return std::string(nameOf(GameManager::UI->CurrentScreen()));
  });
  addPath("lastScreen", [](World&) -> std::optional<StateValue> {
    if (!GameManager::UI) return std::nullopt;
    return std::string(nameOf(GameManager::UI->LastScreen()));
  });

  addPath("levelName", [](World& w) -> std::optional<StateValue> {
    const Level* shown = nullptr;
    w.visitAll([&](engine::SceneObject& o) {
      if (const Level* level = o.getComponent<Level>(); level && o.activeInHierarchy()) shown = level;
      return shown == nullptr;
    });
    if (!shown) return std::nullopt;
    return shown->displayName;
  });
  // The race's finish, with its laps, is active only while a race is set up.
  auto race = [](auto read) {
    // The tracker is searched for at each read, so the race paths appear and disappear with it,
    // all four together.
    return [read](World& w) -> std::optional<StateValue> {
      const RaceTracker* tracker = w.findComponent<RaceTracker>();
      if (!tracker) return std::nullopt;
      return read(*tracker);
    };
  };
  addPath("race.lap", race([](const RaceTracker& t) -> StateValue {
            return double(t.counter(RaceTracker::Car::Player).lap());
          }));
  addPath("race.laps", race([](const RaceTracker& t) -> StateValue { return double(t.laps); }));
  addPath("race.position", race([](const RaceTracker& t) -> StateValue { return double(t.playerPosition()); }));
  addPath("race.gap", race([](const RaceTracker& t) -> StateValue { return t.gap(); }));
  addPath("timer", [](World&) -> std::optional<StateValue> {
    if (!GameManager::TIMER) return std::nullopt;
    return double(GameManager::TIMER->RemainingTime);
  });
  // This and the next path count what the game asked for through its AdsManager; "ads.shown."
  // below takes its count from the advertising service, for one placement.
  addPath("adRequests", [](World& w) -> std::optional<StateValue> {
    AdsManager* ads = AdsManager::Instance(w);
    if (!ads) return std::nullopt;
    return double(ads->interstitialRequests());
  });
  addPath("rewardedRequests", [](World& w) -> std::optional<StateValue> {
    AdsManager* ads = AdsManager::Instance(w);
    if (!ads) return std::nullopt;
    return double(ads->rewardedRequests());
  });

  // Joins the addresses in the order opened() lists them, with a comma and a space between. With
  // none opened the value is an empty string, not absent.
  addPath("urls", [](World& w) -> std::optional<StateValue> {
    std::string all;
    for (const auto& u : w.require<engine::UrlSystem>().opened()) all += (all.empty() ? "" : ", ") + u;
    return all;
  });
  addPath("physicsHash", [](World& w) -> std::optional<StateValue> {
    auto* physics = w.system<engine::PhysicsSystem>();
    if (!physics) return std::nullopt;
    // Sixteen hex digits and the terminator. The hash goes out as text because a double holds
    // integers exactly only up to 2^53 and would merge different 64-bit hashes.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(physics->stateHash()));
    return std::string(hex);
  });
  addPath("player.health", fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return healthOf(c); }));
  addPath("player.speed", fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return double(c.speed()); }));
  addPath("player.forwardSpeed",
          fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return double(c.forwardSpeed()); }));
  addPath("player.x", fromCar(playerCar, [](World&, CarRoot& c) -> StateValue {
            return double(c.transform().position().x);
          }));
  addPath("player.y", fromCar(playerCar, [](World&, CarRoot& c) -> StateValue {
            return double(c.transform().position().y);
          }));
  addPath("player.z", fromCar(playerCar, [](World&, CarRoot& c) -> StateValue {
            return double(c.transform().position().z);
          }));
  addPath("player.grounded",
          fromCar(playerCar, [](World&, CarRoot& c) -> StateValue { return double(c.groundedWheels()); }));
  // Can be absent while the other player paths are present, since the car's object need not carry
  // a CarPaint.
  addPath("player.paint", fromCar(playerCar, [](World&, CarRoot& c) -> std::optional<StateValue> {
            auto* paint = c.object().getComponent<CarPaint>();
            if (!paint) return std::nullopt;
            return double(paint->shownPaint());
          }));
  addPath("enemy.health", fromCar(opponentCar, [](World&, CarRoot& c) -> StateValue { return healthOf(c); }));
  addPath("enemy.speed", fromCar(opponentCar, [](World&, CarRoot& c) -> StateValue { return double(c.speed()); }));
  // Needs both cars: fromCar supplies the opponent, and the player's is looked up here, so the
  // path is absent as soon as either is missing.
  addPath("enemy.distance", fromCar(opponentCar, [](World& w, CarRoot& c) -> std::optional<StateValue> {
            CarRoot* p = playerCar(w);
            if (!p) return std::nullopt;
            return double(engine::distance(p->transform().position(), c.transform().position()));
          }));
  addPath("enemy.x", fromCar(opponentCar, [](World&, CarRoot& c) -> StateValue {
            return double(c.transform().position().x);
          }));
  addPath("enemy.y", fromCar(opponentCar, [](World&, CarRoot& c) -> StateValue {
            return double(c.transform().position().y);
          }));
  addPath("enemy.z", fromCar(opponentCar, [](World&, CarRoot& c) -> StateValue {
            return double(c.transform().position().z);
          }));

  addFamily("active.", [](World& w, const std::string& name) -> std::optional<StateValue> {
    engine::SceneObject* o = w.findByNameIncludingInactive(name);
    // An unknown name reads as false here, while the text, interactable and sound families report
    // it as absent. A misspelt name therefore looks like an inactive object.
    return o && o->activeInHierarchy();
  });
  addFamily("text.", [](World& w, const std::string& name) -> std::optional<StateValue> {
    engine::SceneObject* o = w.findByNameIncludingInactive(name);
    auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    if (!t) return std::nullopt;
    return t->text;
  });
  addFamily("interactable.", [](World& w, const std::string& name) -> std::optional<StateValue> {
    engine::SceneObject* o = w.findByNameIncludingInactive(name);
    auto* b = o ? o->getComponent<engine::Selectable>() : nullptr;
    if (!b) return std::nullopt;
    return b->isInteractable();
  });
  addFamily("sound.", [](World& w, const std::string& name) -> std::optional<StateValue> {
    engine::SceneObject* o = w.findByNameIncludingInactive(name);
    auto* s = o ? o->getComponent<engine::AudioSource>() : nullptr;
    if (!s) return std::nullopt;
    return hearing(w.require<engine::AudioSystem>(), *s);
  });
  addFamily("ads.shown.", [](World& w, const std::string& placement) -> std::optional<StateValue> {
    // Only the scripted service keeps this count; with another service in place the cast gives
    // null and the path is absent.
    auto* scripted = dynamic_cast<engine::ScriptedAdvertising*>(&w.require<engine::AdsSystem>().service());
    if (!scripted) return std::nullopt;
    return double(scripted->shown(placement));
  });
  addFamily("prefs.", [](World& w, const std::string& key) -> std::optional<StateValue> {
    // The key is not checked for existence, so this family gives a number for every key and is
    // never absent.
    return double(w.store().getInt(key));
  });
}

// Registering a path or prefix a second time replaces the earlier reader.
void StateView::addPath(std::string path, Reader read) { paths_[std::move(path)] = std::move(read); }

void StateView::addFamily(std::string prefix, FamilyReader read) { families_[std::move(prefix)] = std::move(read); }

// Exact paths win over families. A family needs at least one character after its prefix, so
// "text." alone finds nothing, while "text.Score" calls the text reader with "Score". The first
// matching family's answer is final, even an empty one; no registered prefix begins with another,
// so the order of the search does not matter.
std::optional<StateValue> StateView::read(const std::string& path) const {
  if (auto it = paths_.find(path); it != paths_.end()) return it->second(world_);
  for (const auto& [prefix, reader] : families_) {
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
      return reader(world_, path.substr(prefix.size()));
    }
  }
  return std::nullopt;
}

// Absent values are left out entirely instead of being written as null, so the set of keys changes
// with the scene. Of the families only the stored values appear, as a nested object, because the
// names a family accepts cannot be listed from here.
std::string StateView::dumpJson() const {
  std::string out = "{";
  bool first = true;
  // Escapes the key but inserts `json` as it stands, so the caller must pass finished JSON.
  auto field = [&](const std::string& key, const std::string& json) {
    if (!first) out += ",";
    first = false;
    out += jsonEscape(key) + ":" + json;
  };
  for (const auto& [path, reader] : paths_) {
    if (auto v = reader(world_)) field(path, jsonValue(*v));
  }
  std::string prefs = "{";
  bool firstPref = true;
  auto pref = [&](const std::string& key) {
    if (!firstPref) prefs += ",";
    firstPref = false;
    prefs += jsonEscape(key) + ":" + std::to_string(world_.store().getInt(key));
  };
  // A fixed list, so that the same keys appear in every dump whatever has been stored. A new
  // stored value shows up only once it is added here.
  for (const char* k : {AppConstants::IS_FIRST_TIME, AppConstants::INTERSTITIAL_AD, AppConstants::LEVEL,
                        AppConstants::LEVEL_STARS, AppConstants::TOTAL_STARS, AppConstants::TOTAL_SCORE,
                        AppConstants::LEVEL_SCORE}) {
    pref(k);
  }
  // Cars start at 2, so there is no entry for car 1. With the seven keys above, these 20 cars and
  // the 10 levels make 37 entries.
  for (int car = 2; car <= 21; ++car) pref(AppConstants::carKey(car));
  for (int level = 1; level <= 10; ++level) pref(AppConstants::levelStarsKey(level));
  // Passed as raw JSON; through jsonValue the whole object would come out as one quoted string.
  field("prefs", prefs + "}");
  return out + "}";
}

} // namespace rb::app
