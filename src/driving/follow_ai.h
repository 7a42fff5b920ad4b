#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_assist.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/vehicle_waypoint.h"

#include <cstdint>
#include <memory>

namespace rb {

// The computer driver of a car, beside its vehicle root, rigid body and vehicle assist. Every fixed
// step it chooses throttle, brake, steer and e-brake toward `target` (a car, or a waypoint whose
// chain it then follows), backs up when stuck or facing away, puts the car back on its course after
// repeated backing-up, and sets the car upright after it has lain rolled over for a while. In a
// fight it hunts the car tagged "Player". Without a target it writes no inputs at all.
class FollowAI : public engine::Component {
private:
  engine::Ref<engine::SceneObject> tr;
  engine::Ref<engine::RigidBody> rb;
  engine::Ref<engine::VehicleRoot> vp;
  engine::Ref<engine::VehicleAssist> va;

public:
  // May change at any time; the change is noticed at the next fixed step.
  engine::Ref<engine::SceneObject> target;

private:
  engine::Ref<engine::SceneObject> targetPrev;
  engine::Ref<engine::RigidBody> targetBody; // on the root of the target's hierarchy
  engine::Vec3 targetPoint{};                // world space: where the car steers at
  bool targetVisible = false;
  bool targetIsWaypoint = false;
  engine::Ref<engine::VehicleWaypoint> targetWaypoint;

public:
  // (s) the car steers at where the target will be this much later, by its rigid body's velocity
  float leadTime = 1;
  // (m) a slow car target facing this one is not met nose to nose: the car aims this far to its
  // side until it is close, to strike its flank. 0: straight at it.
  float flankDistance = 0;
  float followDistance = 0; // (m) to a target that is not a waypoint, within which the car holds back
  // On a waypoint chain, a car in the way: when it is within `passReach` ahead and `passWidth`
  // to either side of this car's nose, the car aims `passWidth` to the side away from it, to drive
  // round it instead of into its tail. 0 width: never.
  engine::Ref<engine::SceneObject> passing;
  float passReach = 14; // (m)
  float passWidth = 0;  // (m)

private:
  bool close = false;

public:
  float speed = 1; // throttle when driving on

private:
  float initialSpeed = 1; // `speed` at the first frame
  float prevSpeed = 0;
  float brakeTime = 0; // (s) of slowing down owed after a switch to a slower waypoint

public:
  std::uint32_t viewBlockMask = 0; // layers whose colliders hide the target

private:
  engine::Vec3 dirToTarget{}; // world space, unit
  float lookDot = 0;          // 1: target ahead, -1: behind
  float steerDot = 0;         // positive: target to the right
  float stoppedTime = 0;      // (s)
  float reverseTime = 0;      // (s) of backing up left

public:
  float stopTimeReverse = 1;    // (s) stuck before backing up
  float reverseAttemptTime = 1; // (s) one backing-up manoeuvre
  int resetReverseCount = 1;    // manoeuvres after which the car is put back on course; negative: never

private:
  int reverseAttempts = 0;

public:
  float rollResetTime = 3; // (s) rolled over before the car is set upright; negative: never

  // (s) going round a nearby car target without closing on it, after which the car backs out of
  // the circle; negative: never
  float circleTime = -1;

private:
  float circlingTime = 0;   // (s)
  float rolledOverTime = 0; // (s)
  // Our fixed-step wait resumes one step after the step that starts the routine, so the roll-over
  // rule still holds in between; this keeps it from lifting the car twice.
  bool rotationResetPending = false;
  bool warnedNoNext = false;
  float passSide = 0; // -1 left, 1 right, 0 not passing

public:
  // Re-reads the target's rigid body and waypoint.
  void InitializeTarget();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onFirstFrame() override;
  void onFixedStep() override;
  void onDeactivate() override;

private:
  void drive(float dt);
  bool viewBlocked(engine::Vec3 from, engine::Vec3 to) const;
  engine::Vec3 flankOffset(engine::Vec3 pos, engine::Vec3 seen) const;
  engine::Vec3 passOffset(engine::Vec3 pos);
  void watchCircling(float dt, float distSq, float moving);
  void switchToNextWaypoint(const engine::VehicleWaypoint& reached);
  void watchRollOver(float dt);
  // Puts the car on `targetPoint`, facing along the course, at rest.
  engine::Routine ReverseReset();
  // Clears pitch and roll, keeps the heading, lifts the car one unit, at rest.
  engine::Routine ResetRotation();
};

} // namespace rb
