#include "app/state_view.h"

#include "advertising/ads_manager.h"
#include "game_flow/app_constants.h"
#include "game_flow/game_manager.h"
#include "game_flow/timer.h"
#include "game_flow/ui_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/world.h"
#include "platform/ui/selectable.h"
#include "platform/ui/graphic.h"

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

std::string jsonValue(const StateValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return jsonEscape(*s);
  return formatValue(v);
}

GameManager* gm(engine::World& w) { return GameManager::Instance(w); }

template <class F>
StateView::Reader fromGame(F f) {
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
  if (d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  std::ostringstream o;
  o.precision(10);
  o << d;
  return o.str();
}

bool compareValues(const StateValue& actual, CompareOp op, const StateValue& expected) {
  if (actual.index() != expected.index()) return false;
  if (auto* a = std::get_if<double>(&actual)) {
    double e = std::get<double>(expected);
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
  bool same = actual == expected;
  if (op == CompareOp::Eq) return same;
  if (op == CompareOp::Ne) return !same;
  return false;
}

StateView::StateView(engine::World& world) : world_(world) {
  using engine::World;
  addPath("scene", [](World& w) -> std::optional<StateValue> { return w.currentSceneName(); });
  addPath("frame", [](World& w) -> std::optional<StateValue> { return static_cast<double>(w.frameCount()); });
  addPath("gameTime", [](World& w) -> std::optional<StateValue> { return w.gameTime(); });
  addPath("timeScale", [](World& w) -> std::optional<StateValue> { return w.timeScale(); });
  addPath("targetFrameRate", [](World& w) -> std::optional<StateValue> { return double(w.targetFrameRate()); });
  addPath("audioPaused", [](World& w) -> std::optional<StateValue> { return w.ensureSystem<engine::AudioSystem>().paused(); });

  addPath("status", fromGame([](GameManager& g) -> StateValue { return std::string(nameOf(g.gameStatus)); }));
  addPath("mode", fromGame([](GameManager& g) -> StateValue { return std::string(nameOf(g.gameMode)); }));
  addPath("level", fromGame([](GameManager& g) -> StateValue { return double(g.currentLevel); }));
  addPath("vehicle", fromGame([](GameManager& g) -> StateValue { return double(g.selectedVehicle); }));
  addPath("isSound", fromGame([](GameManager& g) -> StateValue { return g.isSound; }));
  addPath("controlsType", fromGame([](GameManager& g) -> StateValue { return double(g.controlsType); }));
  addPath("difficulty", fromGame([](GameManager& g) -> StateValue { return double(g.mode); }));
  addPath("levelStars", fromGame([](GameManager& g) -> StateValue { return double(g.levelStars); }));
  addPath("levelScore", fromGame([](GameManager& g) -> StateValue { return double(g.levelScore); }));
  addPath("enemy1", fromGame([](GameManager& g) -> StateValue { return g.Enemy1; }));
  addPath("enemy2", fromGame([](GameManager& g) -> StateValue { return g.Enemy2; }));
  addPath("enemy3", fromGame([](GameManager& g) -> StateValue { return g.Enemy3; }));
  addPath("enemy4", fromGame([](GameManager& g) -> StateValue { return g.Enemy4; }));
  addPath("buttonClicks", fromGame([](GameManager& g) -> StateValue {
            return double(g.buttonSound ? g.buttonSound->playCount() : 0);
          }));
  addPath("gameManagers", [](World& w) -> std::optional<StateValue> {
    double n = 0;
    w.visitAll([&](engine::SceneObject& o) {
      if (o.getComponent<GameManager>()) ++n;
      return true;
    });
    return n;
  });
  addPath("screen", [](World&) -> std::optional<StateValue> {
    if (!GameManager::UI) return std::nullopt;
    return std::string(nameOf(GameManager::UI->CurrentScreen()));
  });
  addPath("lastScreen", [](World&) -> std::optional<StateValue> {
    if (!GameManager::UI) return std::nullopt;
    return std::string(nameOf(GameManager::UI->LastScreen()));
  });

  addPath("timer", [](World&) -> std::optional<StateValue> {
    if (!GameManager::TIMER) return std::nullopt;
    return double(GameManager::TIMER->RemainingTime);
  });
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

  addFamily("active.", [](World& w, const std::string& name) -> std::optional<StateValue> {
    engine::SceneObject* o = w.findByNameIncludingInactive(name);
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
  addFamily("prefs.", [](World& w, const std::string& key) -> std::optional<StateValue> {
    return double(w.store().getInt(key));
  });
}

void StateView::addPath(std::string path, Reader read) { paths_[std::move(path)] = std::move(read); }

void StateView::addFamily(std::string prefix, FamilyReader read) { families_[std::move(prefix)] = std::move(read); }

std::optional<StateValue> StateView::read(const std::string& path) const {
  if (auto it = paths_.find(path); it != paths_.end()) return it->second(world_);
  for (const auto& [prefix, reader] : families_) {
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
      return reader(world_, path.substr(prefix.size()));
    }
  }
  return std::nullopt;
}

std::string StateView::dumpJson() const {
  std::string out = "{";
  bool first = true;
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
  for (const char* k : {AppConstants::IS_FIRST_TIME, AppConstants::INTERSTITIAL_AD, AppConstants::LEVEL,
                        AppConstants::LEVEL_STARS, AppConstants::TOTAL_STARS, AppConstants::TOTAL_SCORE,
                        AppConstants::LEVEL_SCORE}) {
    pref(k);
  }
  for (int car = 2; car <= 21; ++car) pref(AppConstants::carKey(car));
  for (int level = 1; level <= 10; ++level) pref(AppConstants::levelStarsKey(level));
  field("prefs", prefs + "}");
  return out + "}";
}

} // namespace rb::app
