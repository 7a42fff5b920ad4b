#include "driving/autopilot.h"

#include "driving/basic_input.h"
#include "driving/mobile_input_get.h"
#include "game_flow/game_manager.h"
#include "platform/engine/world.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/vehicle_waypoint.h"

#include <limits>

namespace rb {

namespace {

constexpr const char* kEnemyTags[] = {"Enemy1", "Enemy2", "Enemy3", "Enemy4"};
constexpr float kPassWidth = 3.5f; // (m)

template <class T>
void holdAll(engine::SceneObject& car, std::vector<std::pair<engine::Ref<engine::Component>, bool>>& held) {
  for (T* c : car.getComponents<T>()) {
    held.emplace_back(engine::Ref<engine::Component>(c), c->enabled());
    c->setEnabled(false);
  }
}

} // namespace

void Autopilot::onActivate() {
  // At a re-activation of the car the control scheme has just switched an input on again.
  holdAll<BasicInput>(object(), heldInputs_);
  holdAll<MobileInputGet>(object(), heldInputs_);
  restInputs();
}

void Autopilot::onDeactivate() {
  if (FollowAI* ai = driver_.get()) ai->setEnabled(false);
  for (auto& [input, wasEnabled] : heldInputs_) {
    if (engine::Component* c = input.get()) c->setEnabled(wasEnabled);
  }
  heldInputs_.clear();
  restInputs();
}

void Autopilot::onFixedStep() {
  bool fight = inFight();
  FollowAI& ai = driver(fight);
  if (fight) {
    // Also undoes the driver's own first-frame choice in a fight, which is this very car.
    ai.target = activeEnemy();
  } else {
    engine::SceneObject* t = ai.target.get();
    if (!t || !t->activeInHierarchy() || !t->getComponent<engine::VehicleWaypoint>())
      ai.target = nearestWaypointAhead();
    // Round the rival, as a player would, rather than stuck behind it on the same line.
    ai.passing = world().findWithTag("RaceCar");
    ai.passWidth = kPassWidth;
  }
  if (!ai.target) {
    restInputs();
    if (auto* vp = object().getComponent<engine::VehicleRoot>()) vp->setEbrake(1);
  } else {
    workBoost(ai);
  }
  // Switched on from here, the driver runs after this component in every fixed step, so it always
  // sees the target chosen above.
  if (!ai.enabled()) ai.setEnabled(true);
}

FollowAI& Autopilot::driver(bool fight) {
  if (!driver_) {
    if (FollowAI* existing = object().getComponent<FollowAI>()) {
      driver_ = existing;
    } else {
      FollowAI& made = object().addComponent<FollowAI>();
      made.setEnabled(false);
      // Put back "on course" in a fight would mean onto the enemy car itself.
      if (fight) made.resetReverseCount = -1;
      // Like a decent player: back off soon after a stalled ram, far enough for a run-up.
      made.stopTimeReverse = 0.6f;
      made.reverseAttemptTime = 1.5f;
      made.circleTime = 2.5f;
      driver_ = made;
    }
  }
  return *driver_;
}

bool Autopilot::inFight() const {
  if (GameManager* gm = GameManager::Instance(world())) return gm->gameMode == GAME_MODE::FightMode;
  // A bare scene: a fight when an enemy is there.
  return activeEnemy() != nullptr;
}

engine::SceneObject* Autopilot::activeEnemy() const {
  for (const char* tag : kEnemyTags) {
    if (engine::SceneObject* e = world().findWithTag(tag)) return e;
  }
  return nullptr;
}

engine::SceneObject* Autopilot::nearestWaypointAhead() const {
  const engine::Transform& t = transform();
  engine::Vec3 pos = t.position();
  engine::Vec3 forward = t.forward();
  engine::SceneObject* ahead = nullptr;
  engine::SceneObject* any = nullptr;
  float aheadSq = std::numeric_limits<float>::infinity();
  float anySq = aheadSq;
  world().visitActive([&](engine::SceneObject& o) {
    if (!o.getComponent<engine::VehicleWaypoint>()) return true;
    engine::Vec3 to = o.transform().position() - pos;
    float d = to.lengthSquared();
    if (d < anySq) {
      anySq = d;
      any = &o;
    }
    if (dot(to, forward) > 0 && d < aheadSq) {
      aheadSq = d;
      ahead = &o;
    }
    return true;
  });
  return ahead ? ahead : any;
}

void Autopilot::workBoost(const FollowAI& ai) {
  auto* vp = object().getComponent<engine::VehicleRoot>();
  if (!vp) return;
  constexpr float kBoostReach = 25; // (m) nearer than this a boost is wasted
  constexpr float kStraightAhead = 0.95f;
  bool wanted = linedUpForBoost(*vp, ai.target->transform().position(), kBoostReach, kStraightAhead);
  engine::VehicleEngine* e = vp->engine();
  vp->setBoost(boost_.press(wanted, e && e->boosting));
}

void Autopilot::restInputs() {
  auto* vp = object().getComponent<engine::VehicleRoot>();
  if (!vp) return;
  vp->setAccel(0);
  vp->setBrake(0);
  vp->setSteer(0);
  vp->setEbrake(0);
  vp->setBoost(false);
}

} // namespace rb
