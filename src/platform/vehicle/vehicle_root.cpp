#include "platform/vehicle/vehicle_root.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/hover_wheel.h"
#include "platform/vehicle/stunt_detector.h"
#include "platform/vehicle/transmission.h"
#include "platform/vehicle/vehicle_assist.h"
#include "platform/vehicle/vehicle_damage.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_globals.h"
#include "platform/vehicle/vehicle_step.h"
#include "platform/vehicle/wheel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

namespace rb::engine {

namespace {

// Below this forward speed the brake drives backwards (brake-is-reverse), and above this speed
// backwards the throttle brakes.
constexpr float kReverseSwitchSpeed = 1;
// Without drive or brake, slower than this the car holds still, on slopes too.
constexpr float kHoldSpeed = 1;
// A hold brake is limited by the tyre's grip alone.
constexpr float kUnlimitedBrake = 1e12f;
constexpr float kCrashWindow = 0.2f; // (s)
constexpr float kDefaultCrashSpeed = 3; // (m/s) without a damage component

float clampf(float v, float lo, float hi) { return std::clamp(v, lo, hi); }

float speedLimiter(float speed, float limit) {
  if (limit <= 0) return 0;
  float band = 0.08f * limit + 0.1f;
  return clampf((limit - speed) / band, 0, 1);
}

} // namespace

// ---------------------------------------------------------------- inputs

void VehicleRoot::setAccel(float v) { accel_ = clampf(v, -1, 1); }
void VehicleRoot::setBrake(float v) { brake_ = clampf(v, -1, 1); }
void VehicleRoot::setSteer(float v) { steer_ = clampf(v, -1, 1); }
void VehicleRoot::setEbrake(float v) { ebrake_ = clampf(v, 0, 1); }
void VehicleRoot::setPitch(float v) { pitch_ = clampf(v, -1, 1); }
void VehicleRoot::setYaw(float v) { yaw_ = clampf(v, -1, 1); }
void VehicleRoot::setRoll(float v) { roll_ = clampf(v, -1, 1); }
void VehicleRoot::setUpshiftHold(float v) { upHold_ = clampf(v, 0, 1); }
void VehicleRoot::setDownshiftHold(float v) { downHold_ = clampf(v, 0, 1); }

// ---------------------------------------------------------------- state

RigidBody* VehicleRoot::body() const { return object().getComponent<RigidBody>(); }

Vec3 VehicleRoot::velocity() const {
  RigidBody* b = body();
  return b ? b->velocity : Vec3{};
}

Vec3 VehicleRoot::localVelocity() const { return transform().rotation().inverse() * velocity(); }
Vec3 VehicleRoot::forwardDir() const { return transform().forward(); }
Vec3 VehicleRoot::rightDir() const { return transform().right(); }
Vec3 VehicleRoot::upDir() const { return transform().up(); }

bool VehicleRoot::crashing() const { return time_ - lastCrash_ <= kCrashWindow + 1e-6; }

VehicleEngine* VehicleRoot::engine() const {
  if (engineLooked_) return engine_.get();
  return object().getComponentInChildren<VehicleEngine>();
}

std::unique_ptr<Component> VehicleRoot::clone() const {
  // A game class derived from this one copies itself; one that does not must not be sliced.
  if (typeid(*this) != typeid(VehicleRoot)) return nullptr;
  auto copy = std::make_unique<VehicleRoot>(*this);
  copy->resetState();
  return copy;
}

void VehicleRoot::resetState() {
  accel_ = brake_ = steer_ = ebrake_ = 0;
  boost_ = false;
  pitch_ = yaw_ = roll_ = 0;
  upPress_ = downPress_ = false;
  upHold_ = downHold_ = 0;
  wheels_.clear();
  hoverWheels_.clear();
  engine_ = nullptr;
  engineLooked_ = false;
  transmission_ = nullptr;
  assist_ = nullptr;
  damage_ = nullptr;
  stunts_ = nullptr;
  time_ = 0;
  steerState_ = steerAngle_ = 0;
  direction_ = 0;
  rpm_ = 0;
  grounded_ = wheelCount_ = 0;
  hasGround_ = false;
  groundNormal_ = Vec3::up();
  lastCrash_ = -1e9;
  warned_ = false;
  burnout = 0;
  impacts_.clear();
}

// ---------------------------------------------------------------- the fixed step

void VehicleRoot::gatherParts() {
  wheels_.clear();
  hoverWheels_.clear();
  transmission_ = nullptr;
  VehicleEngine* engine = nullptr;
  SceneObject& self = object();
  // Depth first in child order; a nested body (a trailer, a loose part) is not part of this car.
  std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
    for (const auto& c : o.components()) {
      if (!c->isActive()) continue;
      Component* p = c.get();
      if (auto* w = dynamic_cast<Wheel*>(p)) {
        wheels_.push_back(w);
      } else if (auto* h = dynamic_cast<HoverWheel*>(p)) {
        hoverWheels_.push_back(h);
      } else if (auto* t = dynamic_cast<Transmission*>(p)) {
        if (!transmission_) transmission_ = t;
      } else if (auto* e = dynamic_cast<VehicleEngine*>(p)) {
        if (!engine) engine = e;
      }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) {
      SceneObject& ch = o.child(i);
      if (!ch.activeSelf() || ch.isDestroyed()) continue;
      if (ch.getComponent<RigidBody>() || ch.getComponent<VehicleRoot>()) continue;
      visit(ch);
    }
  };
  visit(self);
  engine_ = engine;
  engineLooked_ = true;
  auto onSelf = [&](auto* found) { return found && found->isActive() ? found : nullptr; };
  assist_ = onSelf(self.getComponent<VehicleAssist>());
  damage_ = onSelf(self.getComponent<VehicleDamage>());
  stunts_ = onSelf(self.getComponent<StuntDetector>());
}

void VehicleRoot::updateSteering(float dt) {
  float rate = steerTime > 0 ? dt / steerTime : 2.0f;
  steerState_ += clampf(steer_ - steerState_, -rate, rate);
  float share = topSpeed > 0 ? clampf(std::abs(forwardSpeed()) / topSpeed, 0, 1) : 0;
  steerAngle_ = steerState_ * (steerAngleLow + (steerAngleHigh - steerAngleLow) * share);
}

void VehicleRoot::senseImpacts(const VehicleStep& s) {
  const auto& grown = impacts_.update(*s.body, s.rotation, time_);
  if (grown.empty()) return;
  float crashSpeed = damage_ ? damage_->minImpactSpeed : kDefaultCrashSpeed;
  for (const Impact& i : grown) {
    if (i.speed >= crashSpeed) lastCrash_ = time_;
  }
  if (damage_) damage_->takeImpacts(grown, engine_.get());
}

VehicleRoot::Drive VehicleRoot::planDrive(const VehicleStep& s) {
  float forward = dot(s.velocity, s.forward);
  float brake = std::max(brake_, 0.0f);
  float demand = accel_ - (brakeIsReverse ? brake : 0);

  DriveRequest q;
  q.brake = brakeIsReverse ? 0 : brake;
  if (demand > 0) {
    if (forward > -kReverseSwitchSpeed) {
      q.wantedDirection = 1;
      q.amount = demand;
    } else {
      q.brake = std::max(q.brake, demand); // throttle while rolling backwards
    }
  } else if (demand < 0) {
    if (forward < kReverseSwitchSpeed) {
      q.wantedDirection = -1;
      q.amount = -demand;
    } else {
      q.brake = std::max(q.brake, -demand);
    }
  }
  q.amount = std::min(q.amount, 1.0f);
  q.brake = std::min(q.brake, 1.0f);
  q.throttle = std::max(accel_, 0.0f);
  q.rawBrake = brake;
  q.forwardSpeed = forward;
  q.topSpeed = topSpeed;
  q.reverseSpeed = reverseSpeed;
  q.upPress = takeUpshiftPress();
  q.downPress = takeDownshiftPress();
  q.upHold = upHold_;
  q.downHold = downHold_;
  q.direction = q.wantedDirection;
  q.forceScale = 1;
  if (transmission_) {
    transmission_->shift(q, s.dt);
    rpm_ = transmission_->rpm();
  } else {
    rpm_ = topSpeed > 0 ? clampf(std::abs(forward) / topSpeed, 0, 1) : 0;
  }

  Drive d;
  d.brake = clampf(q.brake, 0, 1);
  d.direction = q.amount > 0 ? q.direction : 0;
  if (d.direction != 0) {
    float scale = clampf(q.forceScale, 0, 1);
    if (d.direction < 0) scale *= speedLimiter(std::max(-forward, 0.0f), reverseSpeed);
    if (VehicleEngine* e = engine_.get()) {
      // The engine's own input is the share of the drive; the inputs above chose its direction.
      d.amount = e->ignition ? std::min(std::abs(e->actualInput), 1.0f) * std::max(e->power, 0.0f) * scale : 0;
    } else {
      d.amount = q.amount * scale;
    }
    if (d.amount <= 0) d.direction = 0;
  }
  d.hold = d.direction == 0 && d.brake == 0 && demand == 0 && std::abs(forward) < kHoldSpeed;
  direction_ = d.direction;
  return d;
}

void VehicleRoot::driveWheels(const VehicleStep& s, const Drive& d) {
  int driven = 0;
  for (Wheel* w : wheels_) driven += w->driven ? 1 : 0;
  int grounded = std::max(grounded_, 1);
  float total = s.mass * acceleration * d.amount * static_cast<float>(d.direction);
  float brake = d.hold ? kUnlimitedBrake : d.brake * brakeDeceleration * s.mass / static_cast<float>(grounded);
  bool coasting = d.direction == 0 && d.brake == 0 && !d.hold;
  float coast = coasting ? std::max(coastDeceleration, 0.0f) * s.mass / static_cast<float>(grounded) : 0;

  float spin = 0;
  for (Wheel* w : wheels_) {
    WheelDrive wd;
    bool locked = w->handbrake && ebrake_ > 0.5f;
    wd.driveForce = w->driven && driven > 0 && !locked ? total / static_cast<float>(driven) : 0;
    wd.brakeForce = brake;
    wd.coastForce = coast;
    wd.ebrake = ebrake_;
    wd.steerAngle = steerAngle_;
    wd.groundedWheels = grounded;
    wd.ebrakeGrip = clampf(ebrakeGrip, 0, 1);
    wd.gripRecoveryTime = gripRecoveryTime;
    w->applyTyre(s, wd);
    w->placeVisual(s);
    if (w->driven) spin += w->spin();
  }
  burnout = driven > 0 ? spin / static_cast<float>(driven) : 0;
}

void VehicleRoot::applyBodyForces(const VehicleStep& s, const Drive&) {
  if (!s.applyForces) return;
  Vec3 force{};
  if (topSpeed > 0) {
    // Drag on the motion across the world's up axis only: falls are not slowed.
    float c = s.mass * acceleration / (topSpeed * topSpeed);
    Vec3 flat = s.velocity - s.worldUp * dot(s.velocity, s.worldUp);
    force += flat * (-c * flat.length());
  }
  VehicleEngine* e = engine_.get();
  bool boosting = e ? e->boosting : boost_;
  if (boosting) force += s.forward * (boostForce * acceleration * s.mass);
  s.body->addForce(force);
}

void VehicleRoot::onFixedStep() {
  gatherParts();
  float dt = static_cast<float>(world().fixedDeltaTime());
  time_ += dt;
  burnout = 0;
  RigidBody* rb = body();
  PhysicsSystem* physics = world().system<PhysicsSystem>();
  if (!rb || !physics) {
    if (!warned_) {
      world().log().warning("vehicle root on '" + object().name() + "' has no " +
                            (rb ? "physics system" : "rigid body") + "; it does not drive");
      warned_ = true;
    }
    upPress_ = downPress_ = false;
    afterVehicleStep();
    return;
  }

  VehicleStep s;
  s.physics = physics;
  s.body = rb;
  s.applyForces = !rb->isKinematic;
  s.dt = dt;
  s.mass = rb->mass > 0 ? rb->mass : 1;
  s.gravity = physics->gravity;
  s.g = s.gravity.length();
  Vec3 worldUp = VehicleGlobals::worldUpDir.normalized();
  s.worldUp = worldUp.lengthSquared() > 0 ? worldUp : Vec3::up();
  s.position = transform().position();
  s.rotation = transform().rotation();
  s.up = s.rotation * Vec3::up();
  s.forward = s.rotation * Vec3::forward();
  s.right = s.rotation * Vec3::right();
  s.velocity = rb->velocity;
  s.angularVelocity = rb->angularVelocity;
  s.castLayers = wheelCastLayers;

  senseImpacts(s);
  updateSteering(dt);
  Drive drive = planDrive(s);

  float staticLoad = s.mass * s.g / static_cast<float>(std::max<std::size_t>(wheels_.size(), 1));
  grounded_ = 0;
  Vec3 normals{};
  for (Wheel* w : wheels_) {
    w->sense(s, staticLoad);
    if (w->grounded()) {
      ++grounded_;
      normals += w->contactNormal();
    }
  }
  if (assist_) assist_->applyAntiRoll(s, wheels_);
  driveWheels(s, drive);

  float padShare = s.mass / static_cast<float>(std::max<std::size_t>(hoverWheels_.size(), 1));
  for (HoverWheel* h : hoverWheels_) {
    h->hover(s, padShare, steerAngle_, acceleration);
    if (h->grounded()) {
      ++grounded_;
      normals += h->groundNormal();
    }
  }
  wheelCount_ = static_cast<int>(wheels_.size() + hoverWheels_.size());
  hasGround_ = grounded_ > 0 && normals.lengthSquared() > 0;
  if (hasGround_) groundNormal_ = normals.normalized();

  applyBodyForces(s, drive);
  if (assist_) {
    bool airborne = wheelCount_ > 0 && grounded_ == 0;
    assist_->applyDownforce(s, *this, wheelCount_ > 0 && grounded_ == wheelCount_);
    assist_->applyAirControl(s, *this, airborne);
    assist_->applyYawStability(s, *this, wheels_);
    assist_->watchRollOver(s);
  }
  if (stunts_) stunts_->detect(s, *this);

  upPress_ = downPress_ = false;
  afterVehicleStep();
}

} // namespace rb::engine
