/*
 * Runs what the engines share. The fixed step clamps health, burns the reserve, decides whether
 * boost is on and plays the boost sounds; the frame step then brings engine sound, particles and
 * smoke into line with that state. A derived engine reads health and boosting after the base's
 * fixed step, and sets targetPitch before the base's frame step uses it.
 */
#include "driving/motor.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

#include <cmath>

namespace rb {

namespace {

// Unlike std::clamp, defined when hi < lo (a negative maxBoost): the upper bound wins.
float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0, 1); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

// The topmost vehicle root above the engine, so that a car nested under a level object still
// finds its own root.
engine::VehicleRoot* topmostVehicleRoot(engine::SceneObject& from) {
  // Each root met on the way up replaces the one before, so the last one found is the topmost.
  engine::VehicleRoot* found = nullptr;
  for (engine::SceneObject* o = &from; o; o = o->parent()) {
    if (auto* root = o->getComponent<engine::VehicleRoot>()) found = root;
  }
  return found;
}

} // namespace

void Motor::remapRefs(const engine::RefRemap& remap) {
  engine::VehicleEngine::remapRefs(remap);
  remap(vp);
  remap(snd);
  remap(boostLoopSnd);
  remap(boostSnd);
  for (auto& p : boostParticles) remap(p);
  remap(smoke);
}

void Motor::onFirstFrame() {
  vp = topmostVehicleRoot(object());
  if (!vp) world().log().warning("engine on '" + object().name() + "' has no vehicle root above it");
  snd = object().getComponent<engine::AudioSource>();
  if (snd) snd->pitch = minPitch;

  if (boostLoopSnd) {
    engine::SceneObject& loop = boostLoopSnd->object();
    // A second source lets a start or end clip sound while the loop source is started or stopped
    // independently.
    engine::SceneObject& copy = world().instantiate(loop, &loop);
    copy.transform().setLocalPosition(engine::Vec3::zero());
    copy.transform().setLocalRotation(engine::Quat::identity());
    boostSnd = copy.getComponent<engine::AudioSource>();
    if (boostSnd) boostSnd->loop = false;
  }

  // Must be read before the first frame step, which overwrites emissionRate.
  if (smoke) initialSmokeEmission = smoke->emissionRate;
}

void Motor::onFixedStep() {
  health = clamp01(health);
  // Burns for the boosting state left by the previous step, since updateBoost runs later. At time
  // scale 1 the default rate takes 0.01 * 0.05 = 0.0005 a step, so a reserve of 1 lasts about 2000
  // steps.
  if (boosting) boost -= boostBurnRate * static_cast<float>(world().timeScale()) * 0.05f;
  boost = clamp(boost, 0, maxBoost);
  // Saved before updateBoost changes the flag; playBoostSounds compares the two to find the step
  // where a boost begins or ends.
  boostPrev = boosting;
  if (!vp) return;
  updateBoost();
  playBoostSounds();
}

void Motor::updateBoost() {
  float forward = vp->forwardSpeed();
  float throttle = vp->accelInput();
  // A hovering car may boost in either direction; a wheeled one needs forward throttle or more
  // than 1 m/s forward.
  bool driven = vp->hover ? (throttle != 0 || std::abs(forward) > 1) : (throttle > 0 || forward > 1);
  bool allowed = canBoost && ignition && health > 0 && !vp->crashing() && boost > 0 && driven;
  bool held = vp->boostButton();
  // When the reserve runs out with the button held, boosting ends and boostReleased stays false,
  // so a refill cannot restart the boost until the button is let go.
  if (allowed && held && (boostReleased || boosting)) {
    boosting = true;
    boostReleased = false;
  } else {
    boosting = false;
  }
  if (!held) boostReleased = true;
}

void Motor::playBoostSounds() {
  if (!boostLoopSnd || !boostSnd) return;
  if (boosting && !boostLoopSnd->isPlaying()) {
    boostLoopSnd->play();
  } else if (!boosting && boostLoopSnd->isPlaying()) {
    boostLoopSnd->stop();
  }
  const std::string* clip = nullptr;
  if (boosting && !boostPrev) clip = &boostStart;
  if (!boosting && boostPrev) clip = &boostEnd;
  if (clip && !clip->empty()) {
    boostSnd->clip = *clip;
    boostSnd->playOneShot();
  }
}

void Motor::onFrame() {
  // A frame without game time moves nothing: the wobble would otherwise pile up on the pitch.
  if (world().deltaTime() <= 0) return;
  if (snd) {
    if (ignition && health > 0) {
      snd->setEnabled(true);
      float follow = static_cast<float>(world().deltaTime()) * 20;
      float damage = 1 - health;
      float time = static_cast<float>(world().gameTime());
      // Zero at full health. At health 0.5 with a wiggle of 1, the pitch swings by up to 0.5 * 0.1
      // = 0.05.
      float wobble = damagePitchWiggle * std::sin(time * 200 * damage) * damage * 0.1f;
      snd->pitch = lerp(snd->pitch, lerp(minPitch, maxPitch, targetPitch), follow) + wobble;
      // Approaches 0.3 at no load and 1 at full load; a frame of 0.05 s or longer gets there at
      // once.
      snd->volume = lerp(snd->volume, 0.7f * targetPitch + 0.3f, follow);
    } else {
      snd->setEnabled(false);
    }
  }

  for (const auto& p : boostParticles) {
    if (!p) continue;
    if (boosting && !p->isPlaying()) {
      p->play();
    } else if (!boosting && p->isPlaying()) {
      p->stop();
    }
  }

  if (smoke) {
    // Smoke starts with a step, not from nothing: just under 0.7 health it already has about 0.3
    // of its set-up rate, and the full rate at zero health.
    smoke->emissionRate = health < 0.7f ? (1 - health) * initialSmokeEmission : 0;
    // A damaged engine smokes, and a wrecked one burns, for all to see.
    if (smoke->emissionRate > 0 && !smoke->isPlaying()) {
      smoke->play();
    } else if (smoke->emissionRate <= 0 && smoke->isPlaying()) {
      smoke->stop();
    }
  }
}

} // namespace rb
