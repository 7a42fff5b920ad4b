#pragma once

#include "platform/engine/math.h"
#include "platform/engine/tracked.h"

#include <vector>

namespace rb::engine {

class Collider;
class RigidBody;

// An impact that grew in this step: its velocity change so far and before this step.
struct Impact {
  float speed = 0;         // (m/s) the merged impact's velocity change
  float previousSpeed = 0; // (m/s) what it had been before this step
  float weight = 1;        // where the hit landed: sides and roof most, the nose less, the floor least
  // What was hit: another car (its VehicleDamage's hitPower, 1 without one) or the level.
  bool byCar = false;
  float hitPower = 1;
  // Where it landed this step, in world space: the contacts' point weighted by their push, and
  // the push's direction into the car.
  Vec3 point{};
  Vec3 normal{0, 1, 0};
};

// Turns the contact reports of a car's body into impacts. The normal impulses of the contacts
// with one other collider in one step, divided by the car's mass, are the velocity change of that
// step. Reports of one pair that follow each other within `mergeTime` belong to one impact, whose
// size is the most of its strongest step and of its first few steps together, so that pushing
// against a wall for a long time adds nothing.
class ImpactTracker {
public:
  float mergeTime = 0.2f; // (s)

  // Reads the contacts of the last physics step at game time `time`; returns the impacts that grew.
  const std::vector<Impact>& update(const RigidBody& body, Quat rotation, double time);
  void clear();
  // The impacts that grew in the last update.
  const std::vector<Impact>& grown() const { return grown_; }

private:
  struct Pair {
    const Collider* key = nullptr; // identity only, never ordered by
    Ref<Collider> other;
    double start = 0;
    double lastSeen = 0;
    float sum = 0;  // (m/s) over the first steps of the impact
    float peak = 0; // (m/s) the strongest single step
    float reported = 0;
    float weight = 1;
    bool byCar = false;
    float hitPower = 1;
    float otherMass = 0; // (kg) the other car's; 0 for the level
  };
  struct StepGroup {
    const Collider* key = nullptr;
    Ref<Collider> other;
    Vec3 impulse{};
    float total = 0;
    float weighted = 0;
    float approach = 0; // (m/s) the fastest its contacts closed at
    Vec3 pointSum{};    // contact points times their impulses
  };
  std::vector<Pair> pairs_; // in the order the pairs first touched
  std::vector<StepGroup> groups_;
  std::vector<Impact> grown_;
};

} // namespace rb::engine
