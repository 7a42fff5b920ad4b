#include "platform/vehicle/impact_tracker.h"

#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/hover_wheel.h"
#include "platform/vehicle/wheel.h"

#include <algorithm>

namespace rb::engine {

namespace {

// The steps at the start of an impact whose velocity changes add up: a hit that the solver
// spreads over two or three steps still counts whole.
constexpr double kGatherTime = 0.07;
// Steps that change the velocity less than this are the car's own push (drive, boost, gravity
// reach about half of it), not part of a hit.
constexpr float kPushDv = 0.5f;

// Front and roof hits count fully, the rear a little less, sides less, the floor least.
float hitWeight(Vec3 localNormal) {
  Vec3 n = localNormal.normalized();
  auto sq = [](float v) { return v * v; };
  float front = sq(std::max(0.0f, -n.z));
  float rear = sq(std::max(0.0f, n.z));
  float roof = sq(std::max(0.0f, -n.y));
  float floor = sq(std::max(0.0f, n.y));
  float sides = sq(n.x);
  return front * 1.0f + rear * 0.8f + roof * 1.0f + floor * 0.3f + sides * 0.6f;
}

bool isWheelPart(const Collider* c) {
  const SceneObject& o = c->object();
  return o.getComponent<Wheel>() != nullptr || o.getComponent<HoverWheel>() != nullptr;
}

} // namespace

void ImpactTracker::clear() {
  pairs_.clear();
  groups_.clear();
  grown_.clear();
}

const std::vector<Impact>& ImpactTracker::update(const RigidBody& body, Quat rotation, double time) {
  grown_.clear();
  groups_.clear();
  Quat toLocal = rotation.inverse();
  for (const auto& c : body.contacts()) {
    const Collider* own = c.own.get();
    const Collider* other = c.other.get();
    if (!other || other->isTrigger || (own && (own->isTrigger || isWheelPart(own)))) continue;
    if (c.normalImpulse <= 0) continue;
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const StepGroup& g) { return g.key == other; });
    if (it == groups_.end()) {
      groups_.push_back({other, c.other, Vec3{}, 0, 0});
      it = groups_.end() - 1;
    }
    it->impulse += c.normal * c.normalImpulse;
    it->total += c.normalImpulse;
    it->weighted += hitWeight(toLocal * c.normal) * c.normalImpulse;
  }

  float mass = body.mass > 0 ? body.mass : 1;
  for (const StepGroup& g : groups_) {
    float dv = g.impulse.length() / mass;
    float weight = g.total > 0 ? g.weighted / g.total : 1;
    auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.key == g.key && p.other; });
    if (it == pairs_.end() || time - it->lastSeen > mergeTime + 1e-6) {
      if (it != pairs_.end()) pairs_.erase(it);
      pairs_.push_back({g.key, g.other, time, time, 0, 0, 0, weight});
      it = pairs_.end() - 1;
    }
    Pair& p = *it;
    p.lastSeen = time;
    if (time - p.start <= kGatherTime + 1e-6 && dv >= kPushDv) p.sum += dv;
    if (dv > p.peak) {
      p.peak = dv;
      p.weight = weight;
    }
    float size = std::max(p.sum, p.peak);
    if (size > p.reported) {
      grown_.push_back({size, p.reported, p.weight});
      p.reported = size;
    }
  }

  std::erase_if(pairs_, [&](const Pair& p) { return !p.other || time - p.lastSeen > mergeTime + 1e-6; });
  return grown_;
}

} // namespace rb::engine
