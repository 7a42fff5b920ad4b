/*
 * Turns the driver's stored inputs into forces on the car's rigid body, once per fixed step. The
 * setters only clamp and store values; onFixedStep reads them, refreshes the cached parts, copies
 * the body's state into a VehicleStep and passes that to the wheels, hover pads and assists.
 * Impacts and steering come first, then the drive plan, then ground sensing, tyre forces, hover
 * pads, drag and boost, and last the assists and stunts. The order matters because tyre forces
 * need the grounded count and loads from sensing, and the assists need the final ground state.
 */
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
constexpr float kCrashWindow = 0.2f;    // (s)
constexpr float kDefaultCrashSpeed = 3; // (m/s) without a damage component

float clampf(float v, float lo, float hi) { return std::clamp(v, lo, hi); }

// Share of the drive left near a speed limit: 1 until a narrow band below the limit, then falling
// to 0 at it, so the drive fades instead of switching on and off. With limit 10 the band is 0.9,
// so 9.1 gives 1, 9.55 gives 0.5 and 10 gives 0.
float speedLimiter(float speed, float limit) {
  if (limit <= 0) return 0;
  float band = 0.08f * limit + 0.1f;
  return clampf((limit - speed) / band, 0, 1);
}

} // namespace

// ---------------------------------------------------------------- inputs

void VehicleRoot::setAccel(float v) { s_.accel = clampf(v, -1, 1); }
// A negative value is stored as it is, but planDrive counts it as no brake.
void VehicleRoot::setBrake(float v) { s_.brake = clampf(v, -1, 1); }
void VehicleRoot::setSteer(float v) { s_.steer = clampf(v, -1, 1); }
void VehicleRoot::setEbrake(float v) { s_.ebrake = clampf(v, 0, 1); }
void VehicleRoot::setPitch(float v) { s_.pitch = clampf(v, -1, 1); }
void VehicleRoot::setYaw(float v) { s_.yaw = clampf(v, -1, 1); }
void VehicleRoot::setRoll(float v) { s_.roll = clampf(v, -1, 1); }
void VehicleRoot::setUpshiftHold(float v) { s_.upHold = clampf(v, 0, 1); }
void VehicleRoot::setDownshiftHold(float v) { s_.downHold = clampf(v, 0, 1); }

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

// Time is a sum of rounded steps; the small tolerance keeps a step that lies right at the end of
// the window inside it.
bool VehicleRoot::crashing() const { return s_.time - s_.lastCrash <= kCrashWindow + 1e-6; }

VehicleEngine* VehicleRoot::engine() const {
  // Before the first fixed step the tree is searched on each call. Afterwards the gathered result
  // stands, even when it is null.
  if (s_.engineLooked) return s_.engine.get();
  return object().getComponentInChildren<VehicleEngine>();
}

bool VehicleRoot::wrecked() const {
  // A car without an engine never counts as wrecked.
  const VehicleEngine* e = engine();
  return e && e->health <= 0;
}

std::unique_ptr<Component> VehicleRoot::clone() const {
  // A game class derived from this one copies itself; one that does not must not be sliced.
  if (typeid(*this) != typeid(VehicleRoot)) return nullptr;
  return cloneAs(*this);
}

// ---------------------------------------------------------------- the fixed step

void VehicleRoot::collectParts(SceneObject& o, VehicleEngine*& engine) {
  // Walks depth first, an object's own components before its children. Each active wheel and pad
  // is kept, but only the first transmission and the first engine found.
  for (const auto& c : o.components()) {
    if (!c->isActive()) continue;
    Component* p = c.get();
    if (auto* w = dynamic_cast<Wheel*>(p)) {
      s_.wheels.push_back(w);
    } else if (auto* h = dynamic_cast<HoverWheel*>(p)) {
      s_.hoverWheels.push_back(h);
    } else if (auto* t = dynamic_cast<Transmission*>(p)) {
      if (!s_.transmission) s_.transmission = t;
    } else if (auto* e = dynamic_cast<VehicleEngine*>(p)) {
      if (!engine) engine = e;
    }
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    SceneObject& ch = o.child(i);
    // Skipping an inactive child leaves out its whole subtree.
    if (!ch.activeSelf() || ch.isDestroyed()) continue;
    // A nested body (a trailer, a loose part) is not part of this car.
    if (ch.getComponent<RigidBody>() || ch.getComponent<VehicleRoot>()) continue;
    collectParts(ch, engine);
  }
}

void VehicleRoot::gatherParts() {
  // The car's parts change only when the scene does; walking them every step is costly.
  if (s_.partsGathered && s_.partsVersion == world().structureVersion()) return;
  s_.partsGathered = true;
  s_.partsVersion = world().structureVersion();
  // collectParts appends and keeps the first transmission it finds, so the old results must go
  // before the walk.
  s_.wheels.clear();
  s_.hoverWheels.clear();
  s_.transmission = nullptr;
  VehicleEngine* engine = nullptr;
  SceneObject& self = object();
  collectParts(self, engine);
  s_.engine = engine;
  s_.engineLooked = true;
  // These three are looked for on the root object alone, and an inactive one counts as absent.
  auto onSelf = [&](auto* found) { return found && found->isActive() ? found : nullptr; };
  s_.assist = onSelf(self.getComponent<VehicleAssist>());
  s_.damage = onSelf(self.getComponent<VehicleDamage>());
  s_.stunts = onSelf(self.getComponent<StuntDetector>());
}

void VehicleRoot::updateSteering(float dt) {
  // The steer state moves at a limited rate: with steerTime 0.2 and dt 0.02 it changes by 0.1 a
  // step, ten steps from straight to full lock. Without a steerTime the rate of 2 spans -1 to 1 in
  // one step.
  float rate = steerTime > 0 ? dt / steerTime : 2.0f;
  s_.steerState += clampf(s_.steer - s_.steerState, -rate, rate);
  // Full lock narrows with speed in either direction: at half of topSpeed, 33 and 7 degrees give
  // 20.
  float share = topSpeed > 0 ? clampf(std::abs(forwardSpeed()) / topSpeed, 0, 1) : 0;
  s_.steerAngle = s_.steerState * (steerAngleLow + (steerAngleHigh - steerAngleLow) * share);
}

void VehicleRoot::senseImpacts(const VehicleStep& s) {
  const auto& grown = s_.impacts.update(*s.body, s.rotation, s_.time);
  if (grown.empty()) return;
  // With a damage component, the crash flag starts at the same speed as the damage does.
  float crashSpeed = s_.damage ? s_.damage->minImpactSpeed : kDefaultCrashSpeed;
  for (const Impact& i : grown) {
    if (i.speed >= crashSpeed) s_.lastCrash = s_.time;
  }
  if (s_.damage) s_.damage->takeImpacts(grown, s_.engine.get());
}

// Settles direction, drive share, brake and hold for this step. It consumes the shift presses and
// advances the transmission, so it must run just once per step.
VehicleRoot::Drive VehicleRoot::planDrive(const VehicleStep& s) {
  float forward = dot(s.velocity, s.forward);
  float brake = std::max(s_.brake, 0.0f);
  // Throttle 1 with brake 0.4 leaves 0.6 forward when the brake is reverse. Throttle -1 with full
  // brake reaches -2, which is why the amounts are capped at 1 below.
  float demand = s_.accel - (brakeIsReverse ? brake : 0);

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
    // At 5 m/s forward a full brake pedal brakes; once below 1 m/s the same pedal becomes reverse
    // drive.
    if (forward < kReverseSwitchSpeed) {
      q.wantedDirection = -1;
      q.amount = -demand;
    } else {
      q.brake = std::max(q.brake, -demand);
    }
  }
  q.amount = std::min(q.amount, 1.0f);
  q.brake = std::min(q.brake, 1.0f);
  q.throttle = std::max(s_.accel, 0.0f);
  q.rawBrake = brake;
  q.forwardSpeed = forward;
  q.topSpeed = topSpeed;
  q.reverseSpeed = reverseSpeed;
  q.upPress = takeUpshiftPress();
  q.downPress = takeDownshiftPress();
  q.upHold = s_.upHold;
  q.downHold = s_.downHold;
  // Without a transmission these defaults stand: drive in the wanted direction at full force.
  q.direction = q.wantedDirection;
  q.forceScale = 1;
  if (s_.transmission) {
    s_.transmission->shift(q, s.dt);
    s_.rpm = s_.transmission->rpm();
  } else {
    s_.rpm = topSpeed > 0 ? clampf(std::abs(forward) / topSpeed, 0, 1) : 0;
  }

  Drive d;
  d.brake = clampf(q.brake, 0, 1);
  d.direction = q.amount > 0 ? q.direction : 0;
  if (d.direction != 0) {
    float scale = clampf(q.forceScale, 0, 1);
    // Only reverse is limited here; forward speed is held by the drag in applyBodyForces.
    if (d.direction < 0) scale *= speedLimiter(std::max(-forward, 0.0f), reverseSpeed);
    if (VehicleEngine* e = s_.engine.get()) {
      // The engine's own input is the share of the drive; the inputs above chose its direction.
      d.amount = e->ignition ? std::min(std::abs(e->actualInput), 1.0f) * std::max(e->power, 0.0f) * scale : 0;
    } else {
      d.amount = q.amount * scale;
    }
    // Clearing the direction lets a car with no drive coast or hold, and keeps reversing() false.
    if (d.amount <= 0) d.direction = 0;
  }
  // Demand must be zero too: with the ignition off and the throttle pressed, the car coasts
  // instead of holding.
  d.hold = d.direction == 0 && d.brake == 0 && demand == 0 && std::abs(forward) < kHoldSpeed;
  s_.direction = d.direction;
  return d;
}

void VehicleRoot::driveWheels(const VehicleStep& s, const Drive& d) {
  int driven = 0;
  for (Wheel* w : s_.wheels) driven += w->driven ? 1 : 0;
  // Only wheels are counted at this point, not hover pads. The floor of 1 avoids dividing by zero
  // in the air.
  int grounded = std::max(s_.grounded, 1);
  // The drive is split over the driven wheels, grounded or not: 1000 kg at 8 m/s² on two wheels
  // gives 4000 N each. Brake and coast forces are split over the grounded wheels, so their total
  // stays the same when one lifts.
  float total = s.mass * acceleration * d.amount * static_cast<float>(d.direction);
  float brake = d.hold ? kUnlimitedBrake : d.brake * brakeDeceleration * s.mass / static_cast<float>(grounded);
  bool coasting = d.direction == 0 && d.brake == 0 && !d.hold;
  float drag = wrecked() ? wreckDeceleration : coastDeceleration;
  float coast = coasting ? std::max(drag, 0.0f) * s.mass / static_cast<float>(grounded) : 0;

  float spin = 0;
  for (Wheel* w : s_.wheels) {
    WheelDrive wd;
    // A locked wheel's share of the drive is lost, not passed to the other driven wheels.
    bool locked = w->handbrake && s_.ebrake > 0.5f;
    wd.driveForce = w->driven && driven > 0 && !locked ? total / static_cast<float>(driven) : 0;
    wd.brakeForce = brake;
    wd.coastForce = coast;
    wd.ebrake = s_.ebrake;
    wd.steerAngle = s_.steerAngle;
    wd.groundedWheels = grounded;
    wd.ebrakeGrip = clampf(ebrakeGrip, 0, 1);
    wd.gripRecoveryTime = gripRecoveryTime;
    // applyTyre must run first: it sets the steer and spin angles that placeVisual shows, and the
    // spin averaged into burnout.
    w->applyTyre(s, wd);
    w->placeVisual(s);
    if (w->driven) spin += w->spin();
  }
  burnout = driven > 0 ? spin / static_cast<float>(driven) : 0;
}

void VehicleRoot::applyBodyForces(const VehicleStep& s) {
  if (!s.applyForces) return;
  Vec3 force{};
  if (topSpeed > 0) {
    // Drag on the motion across the world's up axis only: falls are not slowed.
    float c = s.mass * acceleration / (topSpeed * topSpeed);
    Vec3 flat = s.velocity - s.worldUp * dot(s.velocity, s.worldUp);
    // The drag grows with the square of speed and equals the full drive force at topSpeed: for
    // 1000 kg, 8 m/s² and 35 m/s it is 8000 N there and 2000 N at half that speed.
    force += flat * (-c * flat.length());
  }
  VehicleEngine* e = s_.engine.get();
  // When there is an engine it decides about boost; the driver's button counts only without one.
  bool boosting = e ? e->boosting : s_.boost;
  if (boosting) force += s.forward * (boostForce * acceleration * s.mass);
  s.body->addForce(force);
}

void VehicleRoot::onFixedStep() {
  gatherParts();
  float dt = static_cast<float>(world().fixedDeltaTime());
  s_.time += dt;
  burnout = 0;
  RigidBody* rb = body();
  PhysicsSystem* physics = world().system<PhysicsSystem>();
  if (!rb || !physics) {
    if (!s_.warned) {
      world().log().warning("vehicle root on '" + object().name() + "' has no " +
                            (rb ? "physics system" : "rigid body") + "; it does not drive");
      s_.warned = true;
    }
    s_.upPress = s_.downPress = false;
    afterVehicleStep();
    return;
  }

  VehicleStep s;
  s.physics = physics;
  s.body = rb;
  s.applyForces = !rb->isKinematic;
  s.dt = dt;
  // A body without a positive mass is treated as 1 kg, since loads and forces scale with mass.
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

  // The inputs must be cleared before steering and drive read them. The e-brake is left to the
  // driver.
  if (wrecked()) {
    // Whatever the driver still asks for, a dead car only rolls on.
    s_.accel = s_.brake = s_.steer = 0;
    s_.pitch = s_.yaw = s_.roll = 0;
    s_.boost = false;
  }
  if (held) {
    s_.accel = s_.brake = 0;
    s_.boost = false;
    // These writes replace the stored inputs, so after release the e-brake stays on until
    // setEbrake is called.
    s_.ebrake = 1;
    // Only its own weight moves it: down onto its wheels.
    Vec3 up = s.worldUp * dot(rb->velocity, s.worldUp);
    rb->velocity = up;
    rb->angularVelocity = Vec3::zero();
    // The snapshot must match the body: planDrive reads the snapshot, while the wheels ask the
    // body for point velocities.
    s.velocity = up;
    s.angularVelocity = Vec3::zero();
  }
  senseImpacts(s);
  updateSteering(dt);
  Drive drive = planDrive(s);

  // The weight each wheel carries at rest: 1000 kg at 9.81 on four wheels is about 2450 N.
  float staticLoad = s.mass * s.g / static_cast<float>(std::max<std::size_t>(s_.wheels.size(), 1));
  s_.grounded = 0;
  Vec3 normals{};
  for (Wheel* w : s_.wheels) {
    w->sense(s, staticLoad);
    if (w->grounded()) {
      ++s_.grounded;
      normals += w->contactNormal();
    }
  }
  // This belongs between sense, which resets each wheel's load, and applyTyre, which turns it into
  // grip and push.
  if (s_.assist) s_.assist->applyAntiRoll(s, s_.wheels);
  driveWheels(s, drive);

  float padShare = s.mass / static_cast<float>(std::max<std::size_t>(s_.hoverWheels.size(), 1));
  // Pads join the grounded count only after driveWheels, so they do not thin out the wheels' brake
  // force.
  for (HoverWheel* h : s_.hoverWheels) {
    h->hover(s, padShare, s_.steerAngle, acceleration);
    if (h->grounded()) {
      ++s_.grounded;
      normals += h->groundNormal();
    }
  }
  s_.wheelCount = static_cast<int>(s_.wheels.size() + s_.hoverWheels.size());
  // Opposed normals can cancel to zero; groundNormal() then falls back to the car's own up.
  s_.hasGround = s_.grounded > 0 && normals.lengthSquared() > 0;
  if (s_.hasGround) s_.groundNormal = normals.normalized();

  applyBodyForces(s);
  if (s_.assist) {
    // A car with neither wheels nor pads counts as neither airborne nor fully grounded.
    bool airborne = s_.wheelCount > 0 && s_.grounded == 0;
    s_.assist->applyDownforce(s, *this, s_.wheelCount > 0 && s_.grounded == s_.wheelCount);
    s_.assist->applyAirControl(s, *this, airborne);
    s_.assist->applyYawStability(s, *this, s_.wheels);
    s_.assist->watchRollOver(s);
  }
  if (s_.stunts) s_.stunts->detect(s, *this);

  // Unused presses lapse here, before the hook, so one made inside afterVehicleStep lasts into the
  // next step.
  s_.upPress = s_.downPress = false;
  afterVehicleStep();
}

} // namespace rb::engine
