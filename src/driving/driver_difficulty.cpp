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
}

void DriverDifficulty::onActivate() {
  GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  level_ = gm->mode;
  if (level_ < kEasy || level_ > kHard) {
    world().log().warning("difficulty " + std::to_string(level_) + " is unknown; '" + object().name() +
                          "' drives at Normal");
    level_ = kNormal;
  }
  takeBase();

  float speed = base_.speed;
  float followDistance = base_.followDistance;
  float strength = base_.strength;
  bool canBoost = base_.canBoost;
  if (level_ == kEasy) {
    speed = base_.speed * easySpeed;
    followDistance = base_.followDistance + easyFollowDistance;
    strength = base_.strength * easyStrength;
    canBoost = false;
  } else if (level_ == kHard) {
    speed = 1;
    strength = base_.strength + (1 - base_.strength) * hardStrength;
    canBoost = true;
  }
  if (FollowAI* ai = ai_.get()) {
    ai->speed = speed;
    ai->followDistance = followDistance;
  }
  if (engine::VehicleEngine* e = engine_.get()) {
    e->strength = std::clamp(strength, 0.0f, 1.0f);
    e->canBoost = canBoost;
  }
}

void DriverDifficulty::takeBase() {
  if (base_.taken) return;
  base_.taken = true;
  ai_ = object().getComponent<FollowAI>();
  vp_ = object().getComponent<engine::VehicleRoot>();
  engine_ = object().getComponentInChildren<engine::VehicleEngine>();
  if (!ai_) world().log().warning("difficulty on '" + object().name() + "' has no driver beside it");
  if (FollowAI* ai = ai_.get()) {
    base_.speed = ai->speed;
    base_.followDistance = ai->followDistance;
  }
  if (engine::VehicleEngine* e = engine_.get()) {
    base_.strength = e->strength;
    base_.canBoost = e->canBoost;
  }
}

void DriverDifficulty::onFixedStep() {
  if (level_ != kHard || !vp_) return;
  vp_->setBoost(boostWanted());
}

bool DriverDifficulty::boostWanted() const {
  const FollowAI* ai = ai_.get();
  if (!ai || !ai->enabled() || !ai->target) return false;
  const engine::VehicleRoot& vp = *vp_;
  // Only while the driver is on the throttle, not backing up or braking.
  if (vp.accelInput() <= 0 || vp.brakeInput() > 0 || vp.groundedWheels() == 0) return false;
  engine::Vec3 to = ai->target->transform().position() - transform().position();
  if (to.lengthSquared() <= hardBoostDistance * hardBoostDistance) return false;
  return dot(vp.forwardDir(), to.normalized()) >= hardBoostLookDot;
}

} // namespace rb
