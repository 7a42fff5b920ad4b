#pragma once

#include "platform/engine/component.h"
#include "platform/engine/tracked.h"
#include "platform/render/particle_system.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/wheel.h"

#include <memory>
#include <vector>

namespace rb {

// What a car shows of what happens to it, on its root beside the vehicle root: smoke that thickens
// and darkens as its health falls, sparks where it hits, skid marks and dust at its wheels, and
// fire with an explosion when it is wrecked. Everything is worked out in the fixed step from the
// car's own state, so it follows game time and stands still in a paused game.
class CarFeedback : public engine::Component {
public:
  engine::Ref<engine::ParticleSystem> smoke;  // plays while damaged
  engine::Ref<engine::ParticleSystem> sparks; // bursts at hits
  engine::Ref<engine::ParticleSystem> skid;   // flat marks left at the wheels
  engine::Ref<engine::ParticleSystem> dust;   // thrown up on loose ground
  engine::Ref<engine::ParticleSystem> fire;   // plays while wrecked
  // The explosion's parts, each burst once when the car is wrecked.
  std::vector<engine::Ref<engine::ParticleSystem>> explosion;
  std::vector<int> explosionCounts; // particles of each part; 12 where missing

  float smokeBelow = 0.8f;     // health under which the engine smokes
  float sparkFromSpeed = 2.5f; // (m/s) impacts smaller than this make no sparks
  float sparksPerSpeed = 3;    // sparks per m/s of an impact's growth
  int mostSparks = 40;         // of one impact in one step
  float skidSlip = 0.5f;       // wheel slip above which the tyre marks the road
  float skidSpacing = 0.25f;   // (m) between two marks of a sliding wheel
  float skidFromSpeed = 4;     // (m/s)
  // (m/s²) braking harder than this marks the road too, though the tyres' slip does not show it.
  float skidDeceleration = 7;
  float dustPerMetre = 1.5f; // dust particles per metre a wheel rolls on loose ground
  float dustFromSpeed = 2;   // (m/s)

  // The smoke's settings at the damage where it starts and at a wreck.
  struct SmokeLook {
    float rate, startSize, endSize;
    engine::Color startColor;
  };
  SmokeLook lightSmoke{6, 0.35f, 1.3f, {0.62f, 0.62f, 0.62f, 0.4f}};
  SmokeLook heavySmoke{32, 0.6f, 2.4f, {0.1f, 0.1f, 0.11f, 0.6f}};

  bool wreckShown() const { return wreckShown_; }

  std::unique_ptr<engine::Component> clone() const override;
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onFirstFrame() override;
  void onFixedStep() override;

private:
  void showHealth(float health);
  void showImpacts();
  void showWheels();

  engine::Ref<engine::VehicleRoot> root_;
  struct WheelTrack {
    engine::Ref<engine::Wheel> wheel;
    float sinceMark = 0; // (m) slid since the last skid mark
    float owedDust = 0;
  };
  std::vector<WheelTrack> wheels_;
  bool wreckShown_ = false;
  float lastForwardSpeed_ = 0; // (m/s) at the previous fixed step
};

} // namespace rb
