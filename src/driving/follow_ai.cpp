#include "driving/follow_ai.h"

#include "driving/car_placement.h"

#include "game_flow/game_manager.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/vehicle_globals.h"

#include <algorithm>
#include <cmath>

namespace rb {

namespace {

float signOf(float x) { return x >= 0 ? 1.0f : -1.0f; }

} // namespace

void FollowAI::remapRefs(const engine::RefRemap& remap) {
  remap(tr);
  remap(rb);
  remap(vp);
  remap(va);
  remap(target);
  remap(passing);
  remap(targetPrev);
  remap(targetBody);
  remap(targetWaypoint);
}

void FollowAI::onFirstFrame() {
  GameManager* gm = GameManager::Instance(world());
  if (gm && gm->gameStatus == GAME_STATUS::GAME_PLAY && gm->gameMode == GAME_MODE::FightMode) {
    if (engine::SceneObject* player = world().findWithTag("Player")) {
      target = player;
    } else {
      world().log().warning("driver of '" + object().name() + "' finds no active car tagged Player to hunt");
    }
  }
  tr = object();
  rb = object().getComponent<engine::RigidBody>();
  vp = object().getComponent<engine::VehicleRoot>();
  va = object().getComponent<engine::VehicleAssist>();
  if (!rb || !vp || !va) {
    world().log().warning("driver of '" + object().name() + "' lacks a " +
                          (!vp ? "vehicle root" : (!rb ? "rigid body" : "vehicle assist")) + " beside it");
  }
  initialSpeed = speed;
  InitializeTarget();
}

void FollowAI::InitializeTarget() {
  engine::SceneObject* t = target.get();
  if (!t) return;
  targetBody = t->root()->getComponent<engine::RigidBody>();
  targetWaypoint = t->getComponent<engine::VehicleWaypoint>();
}

void FollowAI::onFixedStep() {
  float dt = static_cast<float>(world().fixedDeltaTime());
  if (target && vp && tr) drive(dt);
  watchRollOver(dt);
}

void FollowAI::onDeactivate() { rotationResetPending = false; }

engine::Vec3 FollowAI::passOffset(engine::Vec3 pos) {
  engine::SceneObject* other = passing.get();
  if (passWidth <= 0 || !other || !other->activeInHierarchy() || other == &object()) {
    passSide = 0;
    return engine::Vec3::zero();
  }
  engine::Vec3 to = other->transform().position() - pos;
  engine::Vec3 right = vp->rightDir();
  float ahead = dot(to, vp->forwardDir());
  float side = dot(to, right);
  if (ahead <= 0 || ahead > passReach || std::abs(side) > passWidth) {
    passSide = 0;
    return engine::Vec3::zero();
  }
  // Kept for the whole pass, so that the car does not weave as the other drifts across its nose.
  if (passSide == 0) passSide = side >= 0 ? -1.0f : 1.0f;
  engine::Vec3 flatRight{right.x, 0, right.z};
  return flatRight.normalized() * (passSide * passWidth);
}

void FollowAI::drive(float dt) {
  if (target.get() != targetPrev.get()) InitializeTarget();
  targetPrev = target;
  targetIsWaypoint = target->getComponent<engine::VehicleWaypoint>() != nullptr;

  engine::Vec3 pos = tr->transform().position();
  engine::Vec3 seen = target->transform().position();
  bool blocked = viewBlocked(pos, seen);
  targetVisible = !blocked;
  if (blocked && !targetIsWaypoint) {
    speed = initialSpeed;
  } else {
    targetPoint = targetBody ? seen + targetBody->velocity * leadTime : seen;
    if (targetIsWaypoint) {
      const engine::VehicleWaypoint* wp =
          targetWaypoint ? targetWaypoint.get() : target->getComponent<engine::VehicleWaypoint>();
      if ((pos - seen).lengthSquared() <= wp->radius * wp->radius) switchToNextWaypoint(*wp);
      targetPoint += passOffset(pos);
    } else {
      targetPoint += flankOffset(pos, seen);
      speed = initialSpeed;
    }
  }

  brakeTime = std::max(0.0f, brakeTime - dt);

  // After a switch the target is the next waypoint.
  float distSq = (target->transform().position() - pos).lengthSquared();
  close = distSq <= followDistance * followDistance && !targetIsWaypoint;

  dirToTarget = (targetPoint - pos).normalized();
  lookDot = dot(vp->forwardDir(), dirToTarget);
  steerDot = dot(vp->rightDir(), dirToTarget);

  float forward = vp->forwardSpeed();
  float moving = vp->speed();
  bool grounded = vp->groundedWheels() > 0;

  // A car held at the start is not stuck.
  if (std::abs(forward) < 1 && !close && grounded && !vp->held) {
    stoppedTime += dt;
  } else {
    stoppedTime = 0;
  }

  bool backUp =
      !vp->held && (stoppedTime > stopTimeReverse || (moving < 1 && lookDot < 0) || (moving <= 20 && lookDot < -0.8f));
  if (backUp && reverseTime == 0) {
    reverseTime = reverseAttemptTime;
    ++reverseAttempts;
  }
  if (reverseAttempts > resetReverseCount && resetReverseCount >= 0) startRoutine(ReverseReset());
  watchCircling(dt, distSq, moving);
  reverseTime = std::max(0.0f, reverseTime - dt);

  bool driveOn = !close && (lookDot > 0 || forward < 5) && grounded && reverseTime == 0;
  vp->setAccel(driveOn ? speed : 0);

  float brake = 0;
  if (reverseTime > 0) {
    // Backing up is the brake held at low speed: the vehicle root's brake-is-reverse.
    brake = brakeTime > 0 ? 0.2f * brakeTime : 1;
  } else if (brakeTime > 0) {
    brake = 0.2f * brakeTime;
  } else if (close && forward > 0.1f) {
    brake = 1;
  } else if (lookDot > 0 && lookDot < 0.5f && forward > 10) {
    brake = 0.5f - lookDot;
  }
  vp->setBrake(brake);

  float steer = 0;
  if (reverseTime == 0) {
    // Near the target the steering is the signed square, which calms it down.
    float e = distSq > 20 ? 1.0f : 2.0f;
    steer = std::pow(std::abs(steerDot), e) * signOf(steerDot);
  } else {
    steer = -signOf(steerDot) * (close ? 0.0f : 1.0f);
  }
  vp->setSteer(steer);

  bool ebrake = (close && forward <= 0.1f) || (lookDot <= 0 && moving > 20);
  vp->setEbrake(ebrake ? 1.0f : 0.0f);
}

void FollowAI::watchCircling(float dt, float distSq, float moving) {
  constexpr float kCircleReach = 15; // (m)
  constexpr float kAhead = 0.7f;     // cosine: a target this far off the nose is not being closed on
  constexpr float kMoving = 3;       // (m/s)
  bool circling = circleTime >= 0 && !targetIsWaypoint && reverseTime == 0 && moving > kMoving &&
                  distSq < kCircleReach * kCircleReach && lookDot < kAhead;
  circlingTime = circling ? circlingTime + dt : 0;
  // Too fast to turn inside its target, a car goes round it for ever; backing out with the wheel
  // the other way points the nose at it. This is no failed manoeuvre and leads to no reset.
  if (circling && circlingTime > circleTime) {
    reverseTime = reverseAttemptTime;
    circlingTime = 0;
  }
}

engine::Vec3 FollowAI::flankOffset(engine::Vec3 pos, engine::Vec3 seen) const {
  if (!(flankDistance > 0) || !targetBody) return {};
  constexpr float kFacingUs = 0.5f;     // cosine: the target's nose points at the car
  constexpr float kSlow = 5;            // (m/s) a target this slow can be hit in the side
  constexpr float kCommitDistance = 12; // (m) nearer than this the car drives straight at it
  engine::Vec3 away = pos - seen;
  away.y = 0;
  float distance = away.length();
  if (distance < kCommitDistance || targetBody->velocity.length() > kSlow) return {};
  const engine::Transform& t = target->transform();
  if (dot(t.forward(), away / distance) < kFacingUs) return {};
  // Round to its side, the side the car is already on, instead of nose to nose.
  engine::Vec3 right = t.right();
  return right * (dot(right, away) >= 0 ? flankDistance : -flankDistance);
}

bool FollowAI::viewBlocked(engine::Vec3 from, engine::Vec3 to) const {
  if (viewBlockMask == 0) return false;
  auto* physics = world().system<engine::PhysicsSystem>();
  if (!physics) return false;
  auto hit = physics->linecast(from, to, viewBlockMask, rb.get());
  if (!hit) return false;
  // The line reaching the target's own body first means nothing stands in between.
  if (targetBody && hit->collider &&
      hit->collider->object().getComponentInParent<engine::RigidBody>() == targetBody.get()) {
    return false;
  }
  return true;
}

void FollowAI::switchToNextWaypoint(const engine::VehicleWaypoint& reached) {
  engine::VehicleWaypoint* next = reached.next.get();
  if (!next) {
    if (!warnedNoNext) {
      world().log().warning("waypoint '" + reached.object().name() + "' has no next waypoint; '" + object().name() +
                            "' keeps driving to it");
      warnedNoNext = true;
    }
    return;
  }
  target = next->object();
  targetWaypoint = next;
  prevSpeed = speed;
  speed = std::clamp(next->speed * initialSpeed, 0.0f, 1.0f);
  brakeTime = prevSpeed / speed;
  // Not slower (this also takes 0 / 0, a car that had no speed to lose).
  if (!(brakeTime > 1)) brakeTime = 0;
}

void FollowAI::watchRollOver(float dt) {
  if (va && va->rolledOver()) {
    rolledOverTime += dt;
  } else {
    rolledOverTime = 0;
  }
  if (rolledOverTime > rollResetTime && rollResetTime >= 0 && !rotationResetPending) {
    rotationResetPending = true;
    startRoutine(ResetRotation());
  }
}

engine::Routine FollowAI::ReverseReset() {
  reverseAttempts = 0;
  reverseTime = 0;
  co_await engine::waitFixedStep();
  if (!tr) co_return;
  // Never onto the target itself: the free spot nearest to where the car aimed, in sight of the
  // target, facing along the course or at the car it hunts.
  engine::Vec3 anchor = target ? target->transform().position() : targetPoint;
  Facing facing = Facing::at(anchor);
  if (targetIsWaypoint && targetWaypoint && targetWaypoint->next) {
    facing = Facing::along(targetWaypoint->next->object().transform().position() - targetPoint);
  }
  engine::Vec3 here = tr->transform().position();
  rescueCar(*tr, targetPoint, anchor + engine::Vec3{0, 0.5f, 0}, facing, here + engine::Vec3::up());
}

engine::Routine FollowAI::ResetRotation() {
  co_await engine::waitFixedStep();
  rotationResetPending = false;
  if (!tr) co_return;
  engine::Vec3 here = tr->transform().position();
  rescueCar(*tr, here, here + engine::Vec3{0, 0.5f, 0}, Facing::along(tr->transform().forward()),
            here + engine::Vec3::up());
}

} // namespace rb
