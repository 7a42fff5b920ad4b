#pragma once

#include "platform/audio/audio_source.h"
#include "platform/engine/curve.h"
#include "platform/render/particle_system.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_root.h"

#include <string>
#include <vector>

namespace rb {

// The base of every engine of a car: ignition, engine health with its smoke and sound wobble,
// the engine sound's pitch and volume, and the boost reserve with its sounds and particles.
// Concrete engines derive from it and write `actualInput` and `targetPitch` in their fixed step.
class Motor : public engine::VehicleEngine {
protected:
  engine::Ref<engine::VehicleRoot> vp; // the car's root, found at the first frame

public:
  // Maps the size of the throttle input (0..1) to the engine input.
  engine::Curve inputCurve = engine::Curve::easeInOut(0, 0, 1, 1);

protected:
  engine::Ref<engine::AudioSource> snd; // the engine sound, on this object

public:
  float minPitch = 0; // sound pitch at zero load
  float maxPitch = 0; // sound pitch at full load

protected:
  float pitchFactor = 0;
  float airPitch = 0;

private:
  bool boostReleased = false; // the boost button has been let go since the last boost began
  bool boostPrev = false;     // `boosting` at the previous fixed step

public:
  // Extra power while boosting, by forward speed (m/s).
  engine::Curve boostPowerCurve = engine::Curve::easeInOut(0, 0.1f, 50, 0.2f);
  float boostBurnRate = 0.01f; // reserve per fixed step at time scale 1, before the factor 0.05
  engine::Ref<engine::AudioSource> boostLoopSnd;

private:
  engine::Ref<engine::AudioSource> boostSnd; // one-shot copy of the loop sound, made at the first frame

public:
  std::string boostStart; // clip played when a boost begins; empty for none
  std::string boostEnd;   // clip played when a boost ends; empty for none
  std::vector<engine::Ref<engine::ParticleSystem>> boostParticles;
  float damagePitchWiggle = 0;
  engine::Ref<engine::ParticleSystem> smoke;

private:
  float initialSmokeEmission = 0; // the smoke's rate as set up

public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onFirstFrame() override;
  void onFixedStep() override;
  void onFrame() override;

private:
  void updateBoost();
  void playBoostSounds();
};

} // namespace rb
