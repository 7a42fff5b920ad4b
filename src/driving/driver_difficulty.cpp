/*
 * Scales a computer car's driver, engine and damage from the values the scene gave them, then
 * holds it back or boosts it as it drives. Activation records those values once, picks a profile
 * by difficulty and game mode, and writes the results. The fixed step reads the same profile and
 * trims the throttle the driver has just set, so it has to run after the driver.
 */
#include "driving/driver_difficulty.h"

#include "game_flow/game_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

#include <algorithm>
#include <string>

namespace rb {

void DriverDifficulty::remapRefs(const engine::RefRemap& remap) {
  remap(ai_);
  remap(vp_);
  remap(engine_);
  remap(damage_);
}

const DrivingProfile& DriverDifficulty::profile() const {
  if (race_) return level_ == kEasy ? raceEasy : (level_ == kHard ? raceHard : raceNormal);
  return level_ == kEasy ? easy : (level_ == kHard ? hard : normal);
}

void DriverDifficulty::onActivate() {
  easeOff_ = 0;
  touching_ = false;
  boost_.reset();
  GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  level_ = gm->mode;
  race_ = gm->gameMode == GAME_MODE::RaceMode;
  if (level_ < kEasy || level_ > kHard) {
    world().log().warning("difficulty " + std::to_string(level_) + " is unknown; '" + object().name() +
                          "' drives at Normal");
    level_ = kNormal;
  }
  takeBase();
  applied_ = true;
  const DrivingProfile& p = profile();

  // The two branches meet at 1. From a base of 0.6, a factor of 0.45 gives 0.27, while 1.5 closes
  // half the gap to full: 0.6 + 0.4 * 0.5 = 0.8.
  float strength =
      p.strength <= 1 ? base_.strength * p.strength : base_.strength + (1 - base_.strength) * (p.strength - 1);
  if (FollowAI* ai = ai_.get()) {
    ai->speed = p.fullThrottle ? 1 : base_.speed * p.speed;
    ai->followDistance = base_.followDistance;
    ai->leadTime = base_.leadTime * p.leadTime;
    ai->reverseAttemptTime = base_.backUpTime * p.backUpTime;
  }
  if (engine::VehicleEngine* e = engine_.get()) {
    e->strength = std::clamp(strength, 0.0f, 1.0f);
    // A profile can take boosting away but cannot grant it to a car whose scene setting forbids
    // it.
    e->canBoost = base_.canBoost && p.boosts;
  }
  if (engine::VehicleDamage* d = damage_.get()) d->hitPower = base_.hitPower * p.hitPower;
}

void DriverDifficulty::takeBase() {
  if (base_.taken) return;
  base_.taken = true;
  ai_ = object().getComponent<FollowAI>();
  vp_ = object().getComponent<engine::VehicleRoot>();
  engine_ = object().getComponentInChildren<engine::VehicleEngine>();
  damage_ = object().getComponent<engine::VehicleDamage>();
  if (!ai_) world().log().warning("difficulty on '" + object().name() + "' has no driver beside it");
  if (FollowAI* ai = ai_.get()) {
    base_.speed = ai->speed;
    base_.followDistance = ai->followDistance;
    base_.leadTime = ai->leadTime;
    base_.backUpTime = ai->reverseAttemptTime;
  }
  if (engine::VehicleEngine* e = engine_.get()) {
    base_.strength = e->strength;
    base_.canBoost = e->canBoost;
  }
  if (engine::VehicleDamage* d = damage_.get()) base_.hitPower = d->hitPower;
}

void DriverDifficulty::onFixedStep() {
  if (!applied_ || !vp_) return;
  const DrivingProfile& p = profile();
  float dt = static_cast<float>(world().fixedDeltaTime());

  bool touching = touchingTarget();
  // Only the step in which contact begins starts the timer, so a car that stays pressed against
  // its target gets its full throttle back when the time runs out.
  if (touching && !touching_) easeOff_ = p.easeOffTime;
  touching_ = touching;
  easeOff_ = std::max(0.0f, easeOff_ - dt);
  // The driver writes the throttle anew each step it has a target, so this cut does not build up.
  if (easeOff_ > 0 && vp_->accelInput() > 0) vp_->setAccel(vp_->accelInput() * easeOffThrottle);

  bool wanted = p.boosts && easeOff_ <= 0 && boostWanted();
  vp_->setBoost(boost_.press(wanted, engine_ && engine_->boosting));
}

bool DriverDifficulty::touchingTarget() const {
  const FollowAI* ai = ai_.get();
  // The crash flag does not tell what was hit, so nearness to the target decides.
  if (!ai || !ai->target || !vp_->crashing()) return false;
  engine::Vec3 to = ai->target->transform().position() - transform().position();
  return to.lengthSquared() <= hitReach * hitReach;
}

bool DriverDifficulty::boostWanted() const {
  const FollowAI* ai = ai_.get();
  if (!ai || !ai->enabled() || !ai->target) return false;
  return linedUpForBoost(*vp_, ai->target->transform().position(), profile().boostDistance, hardBoostLookDot);
}

} // namespace rb
