/*
 * Drives a car's sounds from its physics state in the fixed step. Impacts pass through a tracker
 * and then HitGate, which picks at most one hit per step and sets its volume. Scraping and
 * skidding are each reduced to an aim from 0 to 1, which a looping source then fades toward. The
 * wreck sound plays once, on the step the vehicle root turns wrecked.
 */
#include "driving/car_sounds.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

namespace rb {

namespace {

// An empty or reversed range gives 0 instead of dividing by zero.
float ramp(float v, float from, float to) {
  return to > from ? std::clamp((v - from) / (to - from), 0.0f, 1.0f) : 0.0f;
}

} // namespace

std::optional<HitGate::Hit> HitGate::take(const std::vector<engine::Impact>& impacts, double time) {
  // An impact is heard as it crosses minSpeed: its later growth within the same crash is the
  // same bang.
  float hardest = 0;
  for (const engine::Impact& i : impacts) {
    if (i.previousSpeed < minSpeed && i.speed >= minSpeed) hardest = std::max(hardest, i.speed);
  }
  if (hardest <= 0) return std::nullopt;
  // A hit within the gap is dropped without moving lastHeard_, so a run of hits cannot keep the
  // gate shut.
  if (lastHeard_ && time - *lastHeard_ < gap) return std::nullopt;
  lastHeard_ = time;
  return Hit{hardest >= heavySpeed, quietest + (1 - quietest) * ramp(hardest, minSpeed, fullSpeed)};
}

std::unique_ptr<engine::Component> CarSounds::clone() const {
  auto copy = std::make_unique<CarSounds>(*this);
  // The copy starts with its own impact history and looks up its own vehicle root in its first
  // frame.
  copy->tracker_ = engine::ImpactTracker();
  copy->hits.forget();
  copy->vp_ = nullptr;
  copy->wasWrecked_ = false;
  copy->scrapeAim_ = copy->skidAim_ = 0;
  return copy;
}

void CarSounds::remapRefs(const engine::RefRemap& remap) {
  remap(lightHit);
  remap(heavyHit);
  remap(scrape);
  remap(skid);
  remap(wreck);
  for (auto& w : wheels) remap(w);
}

void CarSounds::onFirstFrame() {
  vp_ = object().getComponentInParent<engine::VehicleRoot>();
  if (!vp_) world().log().warning("car sounds on '" + object().name() + "' have no vehicle root above them");
  // A car that is already wrecked at its first frame makes no wreck sound.
  if (vp_) wasWrecked_ = vp_->wrecked();
}

void CarSounds::onFixedStep() {
  if (!vp_) return;
  const auto dt = static_cast<float>(world().fixedDeltaTime());
  listenForHits(world().gameTime());

  const bool wrecked = vp_->wrecked();
  if (wrecked && !wasWrecked_ && wreck) wreck->playOneShot();
  wasWrecked_ = wrecked;

  scrapeAim_ = ramp(slidingSpeed(), scrapeMinSpeed, scrapeFullSpeed);
  skidAim_ = tyreSlip();
  follow(scrape.get(), scrapeAim_, dt);
  follow(skid.get(), skidAim_, dt);
}

void CarSounds::listenForHits(double time) {
  const engine::RigidBody* body = vp_->body();
  if (!body) return;
  const auto& grown = tracker_.update(*body, vp_->transform().rotation(), time);
  // The gate is asked before the source is looked up, so a hit with no source to play it still
  // starts the gap.
  const auto hit = hits.take(grown, time);
  if (!hit) return;
  engine::AudioSource* source = hit->heavy ? heavyHit.get() : lightHit.get();
  if (!source) return;
  source->volume = hit->volume;
  source->playOneShot();
}

float CarSounds::slidingSpeed() const {
  const engine::RigidBody* body = vp_->body();
  if (!body) return 0;
  float fastest = 0;
  for (const engine::ContactReport& c : body->contacts()) {
    engine::Vec3 relative = body->pointVelocity(c.point);
    if (const engine::Collider* other = c.other.get()) {
      if (const auto* otherBody = other->object().getComponentInParent<engine::RigidBody>()) {
        relative -= otherBody->pointVelocity(c.point);
      }
    }
    // Removing the part along the normal leaves the sliding: a relative velocity of (3, -4, 0) on
    // level ground counts as 3 m/s.
    const engine::Vec3 along = relative - c.normal * dot(relative, c.normal);
    fastest = std::max(fastest, along.length());
  }
  return fastest;
}

float CarSounds::tyreSlip() const {
  float worst = 0;
  for (const auto& ref : wheels) {
    const engine::Wheel* w = ref.get();
    if (w && w->grounded()) worst = std::max(worst, w->slip());
  }
  // Slip and speed multiply, so either at zero silences the skid; the last factor cuts it off
  // below skidMinSpeed.
  return ramp(worst, skidMinSlip, skidFullSlip) * ramp(vp_->speed(), 0, skidFullSpeed) *
         (vp_->speed() >= skidMinSpeed ? 1.0f : 0.0f);
}

// A loop plays only while it is heard, so that a quiet car holds no voices.
void CarSounds::follow(engine::AudioSource* loop, float aim, float dt) const {
  if (!loop) return;
  const float target = aim * loopVolume;
  // A fixed share of the gap is closed each step: a fadeTime of 0.1 s with steps of 0.02 s closes
  // a fifth. The cap at 1 prevents overshoot.
  const float step = fadeTime > 0 ? std::min(1.0f, dt / fadeTime) : 1.0f;
  loop->volume += (target - loop->volume) * step;
  if (target > 0 && !loop->isPlaying()) loop->play();
  // The fade only creeps toward zero, so a small threshold ends the loop.
  if (target <= 0 && loop->volume < 0.01f && loop->isPlaying()) {
    loop->stop();
    loop->volume = 0;
  }
}

} // namespace rb
