#pragma once

#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/tracked.h"
#include "platform/engine/world.h"
#include "platform/render/particle_system.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace rb::engine {

struct Particle {
  Vec3 position;
  Vec3 velocity;
  Vec3 normal{0, 1, 0}; // of the surface a flat particle lies on
  double born = 0;      // on its pool's clock
  float scale = 1;      // a little variety in size
};

// What an emitter's particles look like, kept so that they can fade after the emitter has gone.
struct ParticleLook {
  ParticleEffect effect = ParticleEffect::Smoke;
  float lifetime = 1, startSize = 0.4f, endSize = 1.2f;
  float drag = 0.8f, gravity = 0;
  Color startColor, endColor;
  bool additive = false;
  bool flat = false;

  static ParticleLook of(const ParticleSystem& emitter);
  float size(float age) const;
  Color color(float age) const;
};

// The particles of one emitter. They live in world space, so a moving car leaves its smoke behind.
// They are kept oldest first, so the ones that have faded leave from the front; flat marks lie still
// and cost nothing to keep.
class ParticlePool {
public:
  static constexpr std::size_t kMaxParticles = 400;

  // Ages and moves the particles by `dt`, then, while `emitter` (if any) plays, emits for `dt`
  // at `origin` along `along`.
  void update(const ParticleSystem* emitter, const ParticleLook& look, Vec3 origin, Vec3 along, float dt,
              Random& random, bool move = true);
  // Particles born now: at `origin` flying along `along` (with the emitter's spread), or at rest on
  // a surface for a flat look.
  void emit(const ParticleSystem& emitter, const ParticleLook& look, Vec3 origin, Vec3 along, Vec3 normal, int count,
            Random& random);
  const std::deque<Particle>& particles() const { return particles_; }
  float ageOf(const Particle& p) const { return static_cast<float>(clock_ - p.born); }

private:
  std::deque<Particle> particles_;
  double clock_ = 0; // the time this pool has been updated for
  float owed_ = 0;   // emissions carried to the next update
};

// Every emitter's particles, moved on the CPU in game time: a paused game holds them still, and a
// headless run has them too. Its random numbers are its own, so that effects never change the
// simulation's. The pool of an emitter that stops or goes is dropped once its last particle has faded.
class ParticleWorld {
public:
  struct Entry {
    Ref<ParticleSystem> emitter;
    ParticleLook look; // the emitter's settings when it was last seen
    ParticlePool pool;
  };

  static constexpr std::uint64_t kSeed = 0x5eed;

  // With `move` false the particles only age, are born and fade, where they are: what counts them
  // sees the same, and nothing is drawn to show where they went.
  void update(const World& world, float dt, bool move = true);
  // Forgets every particle and starts the random numbers again: a new scene looks the same each run.
  void clear();
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t particleCount() const;
  std::size_t particleCount(ParticleEffect effect) const;

private:
  std::vector<Entry> entries_;
  Random random_{kSeed};
  // The emitters on active objects, found again only when the scene's structure has changed.
  std::vector<Ref<ParticleSystem>> emitters_;
  std::uint64_t emittersVersion_ = 0;
  bool emittersKnown_ = false;
  std::vector<ParticleSystem*> live_; // this update's enabled emitters, kept to spare an allocation
};

// Runs the scene's particle world after each frame's steps, with or without a screen; without one
// the particles are counted but not moved.
class ParticleSimulation : public System {
public:
  static constexpr float kLongestStep = 0.25f; // (s) a stalled frame ages the particles no more

  const ParticleWorld& particles() const { return particles_; }

  void onTweens(World& world) override;
  void onSceneUnloaded(World&) override { particles_.clear(); }

private:
  ParticleWorld particles_;
};

} // namespace rb::engine
