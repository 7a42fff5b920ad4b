#include "content/car_builder.h"

#include "content/car_effects.h"
#include "driving/autopilot.h"
#include "driving/basic_input.h"
#include "driving/car_sounds.h"
#include "driving/control_scheme.h"
#include "driving/driver_difficulty.h"
#include "driving/fall_rescue.h"
#include "driving/follow_ai.h"
#include "driving/gas_motor.h"
#include "driving/hover_motor.h"
#include "driving/mobile_input_get.h"
#include "driving/stranded_rescue.h"
#include "driving/vehicle_debug.h"
#include "effects/bobbing.h"
#include "game_flow/car_root.h"
#include "game_flow/player.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/vehicle/hover_wheel.h"
#include "platform/vehicle/stunt_detector.h"
#include "platform/vehicle/transmission.h"
#include "platform/vehicle/vehicle_assist.h"
#include "platform/vehicle/vehicle_damage.h"
#include "platform/vehicle/wheel.h"

#include <memory>

namespace rb::content {

namespace {

using engine::Vec3;

// (m) every level's floor is at height 0: a car this far below it has left the level.
constexpr float kFallLimit = -2;

void addBody(World& world, SceneObject& car, const CarSpec& spec) {
  auto& body = car.addComponent<engine::RigidBody>();
  body.mass = spec.mass;
  // A low centre of mass keeps the car on its wheels in hard turns; it stays inside the body box,
  // where the sweep that stops a fast car going through walls is centred.
  body.centerOfMass = {0, -0.15f * spec.size.y, 0};
  body.continuousCollision = true;
  auto& box = car.addComponent<engine::BoxCollider>();
  box.size = {spec.size.x, spec.size.y * 0.7f, spec.size.z};
  box.center = {0, spec.size.y * 0.15f, 0};
  auto& look = car.addComponent<engine::Renderer>();
  look.mesh = spec.hover ? "hovercar" : "car";
  look.meshSize = spec.size;
  look.meshStyle = spec.bodyStyle;
  look.material = std::make_shared<const engine::Material>(engine::Material{spec.name, spec.paint});
  (void)world;
}

void addDriving(SceneObject& car, const CarSpec& spec) {
  auto& root = car.addComponent<CarRoot>();
  root.topSpeed = spec.topSpeed;
  root.acceleration = spec.acceleration;
  root.steerAngleLow = spec.steerAngle;
  root.steerAngleHigh = spec.steerAngle * 0.22f;
  root.cameraDistanceChange = spec.cameraDistance;
  root.cameraHeightChange = spec.cameraHeight;
  root.hover = spec.hover;
  car.addComponent<engine::VehicleDamage>();
  car.addComponent<engine::VehicleAssist>();
  car.addComponent<engine::StuntDetector>();
  car.addComponent<StrandedRescue>();
}

std::vector<engine::Ref<engine::HoverWheel>> addWheels(World& world, SceneObject& car, const CarSpec& spec) {
  std::vector<engine::Ref<engine::HoverWheel>> pads;
  float x = spec.size.x * 0.5f - 0.15f;
  float z = spec.size.z * 0.5f - 0.8f;
  float y = -spec.size.y * 0.5f + (spec.hover ? 0.1f : spec.wheelRadius * 0.5f);
  struct Corner {
    const char* name;
    float sx, sz;
  };
  for (Corner c :
       {Corner{"WheelFL", -1, 1}, Corner{"WheelFR", 1, 1}, Corner{"WheelRL", -1, -1}, Corner{"WheelRR", 1, -1}}) {
    SceneObject& w = world.createObject(c.name, &car);
    w.transform().setLocalPosition({c.sx * x, y, c.sz * z});
    if (spec.hover) {
      pads.emplace_back(w.addComponent<engine::HoverWheel>());
      continue;
    }
    auto& wheel = w.addComponent<engine::Wheel>();
    wheel.radius = spec.wheelRadius;
    bool front = c.sz > 0;
    wheel.steered = front;
    wheel.driven = true;
    wheel.handbrake = !front;
    // A little less grip at the rear lets the car turn in.
    wheel.grip = front ? spec.grip : spec.grip * 0.88f;
    // The wheel places this at its hub, steered and spun, every step.
    SceneObject& tyre = world.createObject("Tyre", &w);
    auto& look = tyre.addComponent<engine::Renderer>();
    look.mesh = "wheel";
    look.meshSize = {0.3f, spec.wheelRadius * 2, spec.wheelRadius * 2};
    look.material = std::make_shared<const engine::Material>(engine::Material{"tyre", {1, 1, 1, 1}});
    wheel.visual = tyre;
  }
  return pads;
}

void addEngine(World& world, SceneObject& car, const CarSpec& spec, std::vector<engine::Ref<engine::HoverWheel>> pads) {
  SceneObject& e = world.createObject("Engine", &car);
  auto& sound = e.addComponent<engine::AudioSource>();
  sound.clip = spec.hover ? "hover_loop" : "engine_loop";
  sound.loop = true;
  sound.playOnActivate = true;

  SceneObject& boostObj = world.createObject("BoostSound", &e);
  auto& boostLoop = boostObj.addComponent<engine::AudioSource>();
  boostLoop.clip = "boost_loop";
  boostLoop.loop = true;
  SceneObject& flameObj = world.createObject("BoostFlame", &e);
  flameObj.transform().setLocalPosition({0, 0, -spec.size.z * 0.5f});
  auto& flame = flameObj.addComponent<engine::ParticleSystem>();
  flame.effect = engine::ParticleEffect::Boost;
  flame.emissionRate = 80;
  flame.direction = {0, 0, -1};
  flame.lifetime = 0.3f;
  flame.startSize = 0.45f;
  flame.endSize = 0.15f;
  flame.speed = 7;
  flame.spread = 0.15f;
  flame.startColor = {1, 0.75f, 0.3f, 0.9f};
  flame.endColor = {1, 0.2f, 0.05f, 0};
  flame.additive = true;

  Motor* motor = nullptr;
  if (spec.hover) {
    auto& m = e.addComponent<HoverMotor>();
    m.wheels = std::move(pads);
    m.forceCurve = engine::Curve::easeInOut(0, 1, spec.topSpeed, 0);
    motor = &m;
  } else {
    motor = &e.addComponent<GasMotor>();
  }
  motor->ignition = true;
  motor->strength = spec.strength;
  motor->maxBoost = spec.maxBoost;
  motor->boost = spec.maxBoost;
  motor->minPitch = 0.6f;
  motor->maxPitch = 2.2f;
  motor->damagePitchWiggle = 1;
  motor->boostLoopSnd = boostLoop;
  motor->boostStart = "boost_start";
  motor->boostEnd = "boost_end";
  motor->boostParticles.emplace_back(flame);

  SceneObject& t = world.createObject("Transmission", &car);
  if (spec.transmission == TransmissionKind::Continuous) {
    t.addComponent<engine::ContinuousTransmission>();
  } else {
    t.addComponent<engine::GearboxTransmission>();
  }
}

// The car's hits, scrapes, skids and crash, heard from its middle.
void addSounds(World& world, SceneObject& car) {
  SceneObject& o = world.createObject("CarSounds", &car);
  auto source = [&](const char* name, const char* clip, bool loop) {
    auto& s = world.createObject(name, &o).addComponent<engine::AudioSource>();
    s.clip = clip;
    s.loop = loop;
    s.volume = 0;
    return engine::Ref<engine::AudioSource>(&s);
  };
  auto& sounds = o.addComponent<CarSounds>();
  sounds.lightHit = source("HitSound", "hit_light", false);
  sounds.heavyHit = source("HeavyHitSound", "hit_heavy", false);
  sounds.scrape = source("ScrapeSound", "scrape_loop", true);
  sounds.skid = source("SkidSound", "skid_loop", true);
  sounds.wreck = source("WreckSound", "wreck", false);
  sounds.wreck->volume = 1;
  for (std::size_t i = 0; i < car.childCount(); ++i) {
    if (auto* w = car.child(i).getComponent<engine::Wheel>()) sounds.wheels.emplace_back(w);
  }
}

void addPlayerParts(World& world, SceneObject& car, const CarSpec& spec) {
  car.addComponent<Player>();
  // Picks the input below for the chosen scheme, so it must come before them.
  car.addComponent<ControlScheme>();
  auto& input = car.addComponent<BasicInput>();
  input.accelAxis = "Accelerate";
  input.brakeAxis = "Brake";
  input.steerAxis = "Steer";
  input.ebrakeAxis = "EBrake";
  input.boostButton = "Boost";
  input.upshiftButton = "Upshift";
  input.downshiftButton = "Downshift";
  input.pitchAxis = "Pitch";
  input.yawAxis = "Yaw";
  input.rollAxis = "Roll";
  car.addComponent<MobileInputGet>();
  car.addComponent<Autopilot>();
  auto& rescue = car.addComponent<VehicleDebug>();
  rescue.spawnPos = kPlayerStart;
  rescue.spawnRot = {0, 0, 1};
  rescue.fallLimit = kFallLimit;
  world.createObject("FollowedObject", &car).transform().setLocalPosition({0, spec.size.y, 0});
  // The race finish knows the player's car by this part of it: a small box inside the body, so it
  // never touches anything the body would not, and adds nothing to the impacts.
  SceneObject& damage = world.createObject("DamageZone", &car);
  damage.setTag("Damage");
  damage.addComponent<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
}

// A glowing cone bobbing over an opponent, so that it is found at a glance from every camera; the
// opponent's paint recolours it to match the car.
void addMarker(World& world, SceneObject& car, const CarSpec& spec) {
  SceneObject& marker = world.createObject("Marker", &car);
  marker.transform().setLocalScale({1.2f, 1.2f, 1.2f});
  auto& look = marker.addComponent<engine::Renderer>();
  look.mesh = "marker";
  look.castsShadows = false;
  look.material = std::make_shared<const engine::Material>(
      engine::Material{"marker", {1.0f, 0.22f, 0.12f, 1}, engine::Surface::Plain, true});
  auto& bob = marker.addComponent<Bobbing>();
  bob.rest = {0, spec.size.y * 0.5f + 1.9f, 0};
  marker.transform().setLocalPosition(bob.rest);
}

} // namespace

SceneObject& buildCar(World& world, const CarSpec& spec, const std::string& name, const std::string& tag,
                      CarRole role) {
  SceneObject& car = world.createObject(name);
  if (role == CarRole::Player) car.transform().setLocalPosition(kPlayerStart);
  car.setTag(tag);
  car.setActive(false);
  addBody(world, car, spec);
  addDriving(car, spec);
  auto pads = addWheels(world, car, spec);
  addEngine(world, car, spec, std::move(pads));
  addSounds(world, car);
  addCarEffects(world, car, spec);
  if (role == CarRole::Player) {
    addPlayerParts(world, car, spec);
  } else {
    // The computer's driver; the settings' difficulty tunes it when the car comes into play.
    auto& driver = car.addComponent<FollowAI>();
    // A car that has rammed and stalled backs off soon and far enough for a run-up to the next
    // ram, and is put back on its course only when backing up keeps failing.
    driver.stopTimeReverse = 0.6f;
    driver.reverseAttemptTime = 1.5f;
    driver.resetReverseCount = 4;
    driver.flankDistance = 6;
    driver.circleTime = 2.5f;
    car.addComponent<DriverDifficulty>();
    car.addComponent<FallRescue>().fallLimit = kFallLimit;
    addMarker(world, car, spec);
  }
  return car;
}

} // namespace rb::content
