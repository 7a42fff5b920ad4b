#pragma once

#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/vehicle/impact_tracker.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/wheel.h"

#include <optional>
#include <vector>

namespace rb {

// Which of a step's impacts is heard, and how: the hardest new one, no sooner than `gap` after the
// last hit that was heard, so that a pile of contacts in one crash makes one bang.
class HitGate {
public:
  float minSpeed = 1.5f; // (m/s) a velocity change below this is a touch, not a hit
  float heavySpeed = 6;  // (m/s) from here on the heavy crunch plays instead of the bump
  float fullSpeed = 14;  // (m/s) the loudest hit
  float quietest = 0.3f; // volume of a hit at minSpeed
  double gap = 0.15;     // (s) of game time

  struct Hit {
    bool heavy = false;
    float volume = 0; // quietest..1, rising with the hit's speed
  };
  // The impacts that grew in the step at game time `time`.
  std::optional<Hit> take(const std::vector<engine::Impact>& impacts, double time);
  void forget() { lastHeard_.reset(); }

private:
  std::optional<double> lastHeard_;
};

// The sounds a car makes against the world, on a child of the car: a hit when it strikes something
// (louder and brighter the harder), a scrape while its body slides along a wall or another car, a
// skid while its tyres slip, and a crash when its engine dies. It only listens: its own impact
// tracker reads the body's contacts, and it writes nothing but its sources.
class CarSounds : public engine::Component {
public:
  HitGate hits;
  float scrapeMinSpeed = 1.5f; // (m/s) of sliding along what the body touches
  float scrapeFullSpeed = 12;  // (m/s)
  float skidMinSlip = 0.35f;   // tyre slip (0..1) where the skid begins
  float skidFullSlip = 0.85f;
  float skidMinSpeed = 2;   // (m/s) slower, a slipping tyre only scuffs
  float skidFullSpeed = 10; // (m/s)
  float loopVolume = 0.8f;  // of the scrape and the skid at their loudest
  float fadeTime = 0.08f;   // (s) the loops swell and die away over about this

  engine::Ref<engine::AudioSource> lightHit;
  engine::Ref<engine::AudioSource> heavyHit;
  engine::Ref<engine::AudioSource> scrape; // looped
  engine::Ref<engine::AudioSource> skid;   // looped
  engine::Ref<engine::AudioSource> wreck;
  std::vector<engine::Ref<engine::Wheel>> wheels;

  // What the loops aim at now, 0..1 before loopVolume.
  float scrapeLevel() const { return scrapeAim_; }
  float skidLevel() const { return skidAim_; }

  std::unique_ptr<engine::Component> clone() const override;
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onFirstFrame() override;
  void onFixedStep() override;

private:
  void listenForHits(double time);
  float slidingSpeed() const; // (m/s) the fastest the body slides along anything it touches
  float tyreSlip() const;     // 0..1 of the worst slipping grounded tyre, weighed by speed
  void follow(engine::AudioSource* loop, float aim, float dt) const;

  engine::Ref<engine::VehicleRoot> vp_;
  engine::ImpactTracker tracker_;
  bool wasWrecked_ = false;
  float scrapeAim_ = 0;
  float skidAim_ = 0;
};

} // namespace rb
