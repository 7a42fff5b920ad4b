/*
 * Turns a car's state into particle effects. The first frame finds the vehicle root and gathers
 * the wheels below the object; after that each fixed step reads engine health, then the step's
 * impacts, then the wheels, and does nothing without a root. Smoke and fire follow health as
 * lasting states, sparks answer single impacts, and marks and dust are metered by the distance
 * travelled. The distance and dust still owed are kept per wheel between steps.
 */
#include "driving/car_feedback.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/vehicle/impact_tracker.h"
#include "platform/vehicle/vehicle_engine.h"

#include <algorithm>
#include <cmath>

namespace rb {

using engine::Vec3;

namespace {

float mix(float a, float b, float t) { return a + (b - a) * t; }

engine::Color mix(engine::Color a, engine::Color b, float t) {
  return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}

void collectWheels(engine::SceneObject& o, std::vector<engine::Wheel*>& out) {
  for (auto* w : o.getComponents<engine::Wheel>()) out.push_back(w);
  for (std::size_t i = 0; i < o.childCount(); ++i) collectWheels(o.child(i), out);
}

// Ground without a renderer or a material counts as firm, so it raises no dust.
bool onLooseGround(const engine::Wheel& w) {
  const engine::Collider* ground = w.contactCollider();
  if (!ground) return false;
  const auto* look = ground->object().getComponent<engine::Renderer>();
  return look && look->material && engine::isLoose(look->material->surface);
}

} // namespace

std::unique_ptr<engine::Component> CarFeedback::clone() const {
  // The member-wise copy also brings the original's root, wheels and progress. They are cleared
  // here, and the copy finds its own in its first frame, which is why remapRefs leaves them out.
  auto copy = std::make_unique<CarFeedback>(*this);
  copy->root_ = nullptr;
  copy->wheels_.clear();
  copy->wreckShown_ = false;
  copy->lastForwardSpeed_ = 0;
  return copy;
}

void CarFeedback::remapRefs(const engine::RefRemap& remap) {
  remap(smoke);
  remap(sparks);
  remap(skid);
  remap(dust);
  remap(fire);
  for (auto& part : explosion) remap(part);
}

void CarFeedback::onFirstFrame() {
  root_ = object().getComponent<engine::VehicleRoot>();
  if (!root_) world().log().warning("car feedback on '" + object().name() + "' has no vehicle root beside it");
  std::vector<engine::Wheel*> found;
  collectWheels(object(), found);
  wheels_.clear();
  for (auto* w : found) wheels_.push_back({engine::Ref<engine::Wheel>(w), 0, 0});
}

void CarFeedback::onFixedStep() {
  if (!root_) return;
  const engine::VehicleEngine* engine = root_->engine();
  // A car without an engine counts as fully healthy.
  showHealth(engine ? engine->health : 1);
  showImpacts();
  showWheels();
}

void CarFeedback::showHealth(float health) {
  if (smoke) {
    if (health < smokeBelow) {
      // With smokeBelow 0.8, a health of 0.4 gives t = 0.5 and so a rate of 19, halfway between 6
      // and 32.
      float t = smokeBelow > 0 ? std::clamp((smokeBelow - health) / smokeBelow, 0.0f, 1.0f) : 1;
      smoke->emissionRate = mix(lightSmoke.rate, heavySmoke.rate, t);
      smoke->startSize = mix(lightSmoke.startSize, heavySmoke.startSize, t);
      smoke->endSize = mix(lightSmoke.endSize, heavySmoke.endSize, t);
      smoke->startColor = mix(lightSmoke.startColor, heavySmoke.startColor, t);
      smoke->endColor = {smoke->startColor.r * 0.6f, smoke->startColor.g * 0.6f, smoke->startColor.b * 0.6f, 0};
      if (!smoke->isPlaying()) smoke->play();
    } else if (smoke->isPlaying()) {
      smoke->stop();
    }
  }

  bool wrecked = health <= 0;
  // wreckShown_ makes this run on the change only; health stays at or below zero for many steps,
  // and the explosion would otherwise burst in each.
  if (wrecked && !wreckShown_) {
    wreckShown_ = true;
    if (fire) fire->play();
    for (std::size_t i = 0; i < explosion.size(); ++i) {
      if (explosion[i]) explosion[i]->burst(i < explosionCounts.size() ? explosionCounts[i] : 12);
    }
  } else if (!wrecked && wreckShown_) {
    // Repaired (a new life, a reset): the fire goes out and a later wreck explodes again.
    wreckShown_ = false;
    if (fire) fire->stop();
  }
}

void CarFeedback::showImpacts() {
  if (!sparks) return;
  for (const engine::Impact& hit : root_->stepImpacts()) {
    if (hit.speed < sparkFromSpeed) continue;
    // An impact is reported again as it grows: each report adds the sparks of its growth.
    float grown = hit.speed - std::max(hit.previousSpeed, sparkFromSpeed * 0.5f);
    // With the defaults, a new impact of 6 m/s counts as 4.75 m/s of growth and gives 14 sparks;
    // growing on to 7 m/s adds 3. Even the slightest report gives one.
    int count = std::clamp(static_cast<int>(std::lround(grown * sparksPerSpeed)), 1, mostSparks);
    sparks->emitAt(hit.point, hit.normal, count);
  }
}

void CarFeedback::showWheels() {
  const float dt = static_cast<float>(world().deltaTime());
  const float speed = root_->speed();
  const float forward = root_->forwardSpeed();
  float slowing = 0;
  // Both speeds must have the same sign, so starting, stopping dead or changing direction is not
  // taken for braking. Falling from 20 to 19.8 m/s in 0.02 s is 10 m/s², above the default limit
  // of 7.
  if (dt > 0 && forward * lastForwardSpeed_ > 0) slowing = (std::abs(lastForwardSpeed_) - std::abs(forward)) / dt;
  lastForwardSpeed_ = forward;
  const bool braking = slowing > skidDeceleration;
  for (WheelTrack& track : wheels_) {
    const engine::Wheel* w = track.wheel.get();
    if (!w || !w->grounded()) {
      // A wheel in the air drops what it had saved up, so landing starts afresh.
      track.sinceMark = 0;
      track.owedDust = 0;
      continue;
    }
    const Vec3 n = w->contactNormal();
    if (skid && (w->slip() > skidSlip || braking) && speed > skidFromSpeed) {
      track.sinceMark += speed * dt;
      // Marks close enough to overlap read as one streak on the road.
      while (track.sinceMark >= skidSpacing) {
        // Subtracting rather than zeroing keeps the remainder: 0.6 m slid at a spacing of 0.25 m
        // gives two marks and carries 0.1 m over.
        track.sinceMark -= skidSpacing;
        skid->emitAt(w->contactPoint() + n * 0.03f, n);
      }
    } else {
      track.sinceMark = 0;
    }
    if (dust && speed > dustFromSpeed && onLooseGround(*w)) {
      track.owedDust += speed * dt * dustPerMetre * (1 + w->slip());
      int count = static_cast<int>(track.owedDust);
      // The fraction stays owed, so slow rolling still raises dust: 0.15 particles a step add up
      // to one in the seventh step.
      track.owedDust -= static_cast<float>(count);
      if (count > 0) dust->emitAt(w->contactPoint() + n * 0.15f, n, count);
    } else {
      track.owedDust = 0;
    }
  }
}

} // namespace rb
