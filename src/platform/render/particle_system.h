#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_types.h"

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace rb::engine {

// What an emitter shows, so that the particles of one kind can be counted over the whole scene.
enum class ParticleEffect { Smoke, Sparks, Skid, Dust, Fire, Boost };

inline constexpr std::array<ParticleEffect, 6> kParticleEffects{ParticleEffect::Smoke, ParticleEffect::Sparks,
                                                                ParticleEffect::Skid,  ParticleEffect::Dust,
                                                                ParticleEffect::Fire,  ParticleEffect::Boost};

constexpr std::string_view nameOf(ParticleEffect e) {
  switch (e) {
  case ParticleEffect::Smoke: return "smoke";
  case ParticleEffect::Sparks: return "sparks";
  case ParticleEffect::Skid: return "skid";
  case ParticleEffect::Dust: return "dust";
  case ParticleEffect::Fire: return "fire";
  case ParticleEffect::Boost: return "boost";
  }
  return "?";
}

// An emitter of particles. It keeps the settings and what the game asked of it (play, stop,
// bursts); the scene's particle world moves the particles themselves in game time, the same with
// or without a screen, and they never touch the simulation.
class ParticleSystem : public Component {
public:
  ParticleEffect effect = ParticleEffect::Smoke;
  float emissionRate = 10; // particles per second while playing
  float lifetime = 1;      // (s)
  float startSize = 0.4f;  // (m)
  float endSize = 1.2f;    // (m)
  Vec3 direction{0, 1, 0}; // of emission, in the emitter's own axes
  float speed = 1.5f;      // (m/s) along the direction, with some spread
  float spread = 0.4f;     // share of the speed given at random sideways
  float drag = 0.8f;       // share of the speed the air takes per second
  float gravity = 0;       // (m/s²) pulling the particles down: sparks and debris fall
  Color startColor{0.5f, 0.5f, 0.5f, 0.8f};
  Color endColor{0.3f, 0.3f, 0.3f, 0};
  bool additive = false; // glows (flames) rather than covers (smoke)
  bool flat = false;     // lies on the surface it was put on (skid marks) instead of facing the camera

  // A number of particles born at once: at the emitter along its direction, or at a point of the
  // world on a surface, flying off along its normal (or lying on it, when flat).
  struct Burst {
    int count = 0;
    bool atEmitter = true;
    Vec3 point{};
    Vec3 normal{0, 1, 0};
  };

  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

  // Bursts are born at the particle world's next update, whether or not the emitter plays.
  void burst(int count) {
    if (count > 0) bursts_.push_back({count, true, {}, {0, 1, 0}});
  }
  void emitAt(Vec3 point, Vec3 normal, int count = 1) {
    if (count > 0) bursts_.push_back({count, false, point, normal});
  }
  bool hasBursts() const { return !bursts_.empty(); }
  std::vector<Burst> takeBursts() { return std::exchange(bursts_, {}); }

  std::unique_ptr<Component> clone() const override {
    auto copy = std::make_unique<ParticleSystem>(*this);
    copy->bursts_.clear();
    return copy;
  }

protected:
  // An emitter whose object goes inactive stops, as a sound does.
  void onDeactivate() override {
    playing_ = false;
    bursts_.clear();
  }

private:
  bool playing_ = false;
  std::vector<Burst> bursts_;
};

} // namespace rb::engine
