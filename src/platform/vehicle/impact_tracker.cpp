#include "platform/vehicle/impact_tracker.h"

#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/hover_wheel.h"
#include "platform/vehicle/vehicle_damage.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/wheel.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

namespace {

// The steps at the start of an impact whose velocity changes add up: a hit that the solver
// spreads over two or three steps still counts whole.
constexpr double kGatherTime = 0.07;
// Steps that change the velocity less than this are the car's own push (drive, boost, gravity
// reach about half of it), not part of a hit.
constexpr float kPushDv = 0.5f;
// How much of a car-to-car impact is measured against the car's own mass (the rest against the
// other car's).
constexpr float kOwnMassShare = 0.6f;
// (m/s) a hit may change a car's speed by this much beyond the speed it came in at: its own drive
// and a little bounce.
constexpr float kSqueezeSlack = 1;

// A car is built to hit with its nose: a ram costs the rammer less than the car it strikes in the
// side. The roof counts fully, the rear a little less, the floor (landings) least.
float hitWeight(Vec3 localNormal) {
  Vec3 n = localNormal.normalized();
  auto sq = [](float v) { return v * v; };
  float front = sq(std::max(0.0f, -n.z));
  float rear = sq(std::max(0.0f, n.z));
  float roof = sq(std::max(0.0f, -n.y));
  float floor = sq(std::max(0.0f, n.y));
  float sides = sq(n.x);
  return front * 0.15f + rear * 0.8f + roof * 1.0f + floor * 0.2f + sides * 1.0f;
}

// The car an other collider belongs to, if any: its hit power.
struct Source {
  bool byCar = false;
  float hitPower = 1;
  float mass = 0; // (kg) of the other car; 0 for the level
};

Source sourceOf(const Collider& other) {
  const RigidBody* body = other.object().getComponentInParent<RigidBody>();
  if (!body) return {};
  const VehicleDamage* damage = body->object().getComponent<VehicleDamage>();
  bool car = body->object().getComponent<VehicleRoot>() != nullptr;
  if (!car) return {};
  return {true, damage ? damage->hitPower : 1.0f, body->mass > 0 ? body->mass : 0.0f};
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
      groups_.push_back({other, c.other, Vec3{}, 0, 0, 0, Vec3{}});
      it = groups_.end() - 1;
    }
    it->impulse += c.normal * c.normalImpulse;
    it->total += c.normalImpulse;
    it->weighted += hitWeight(toLocal * c.normal) * c.normalImpulse;
    it->approach = std::max(it->approach, c.approachSpeed);
    it->pointSum += c.point * c.normalImpulse;
  }

  float mass = body.mass > 0 ? body.mass : 1;
  for (const StepGroup& g : groups_) {
    float weight = g.total > 0 ? g.weighted / g.total : 1;
    auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.key == g.key && p.other; });
    if (it == pairs_.end() || time - it->lastSeen > mergeTime + 1e-6) {
      if (it != pairs_.end()) pairs_.erase(it);
      Source source = g.other ? sourceOf(*g.other) : Source{};
      pairs_.push_back({g.key, g.other, time, time, 0, 0, 0, weight, source.byCar, source.hitPower, source.mass});
      it = pairs_.end() - 1;
    }
    // Between two cars the same impulse would shake the lighter one far more: measured against a
    // mass weighted toward the other car's, a heavy car still takes less, but not by the whole
    // ratio, so that a light car can fight a heavy one.
    float felt = mass;
    if (it->otherMass > 0) felt = std::pow(mass, kOwnMassShare) * std::pow(it->otherMass, 1 - kOwnMassShare);
    // Squeezed between a car and a wall, the solver pushes hard from both sides to keep them
    // apart: a hit is never much larger than the speed at which the two came together.
    float dv = std::min(g.impulse.length() / felt, g.approach + kSqueezeSlack);
    Pair& p = *it;
    p.lastSeen = time;
    if (time - p.start <= kGatherTime + 1e-6 && dv >= kPushDv) p.sum += dv;
    if (dv > p.peak) {
      p.peak = dv;
      p.weight = weight;
    }
    float size = std::max(p.sum, p.peak);
    if (size > p.reported) {
      Vec3 point = g.total > 0 ? g.pointSum / g.total : body.object().transform().position();
      Vec3 normal = g.impulse.length() > 0 ? g.impulse.normalized() : Vec3::up();
      grown_.push_back({size, p.reported, p.weight, p.byCar, p.hitPower, point, normal});
      p.reported = size;
    }
  }

  std::erase_if(pairs_, [&](const Pair& p) { return !p.other || time - p.lastSeen > mergeTime + 1e-6; });
  return grown_;
}

} // namespace rb::engine
