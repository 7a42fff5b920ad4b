#pragma once

#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/tracked.h"
#include "platform/render/particle_system.h"

#include <vector>

namespace rb::engine {
class World;
}

namespace rb::gl {

using engine::Vec3;

struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
};

// What an emitter's particles look like, kept so that they can fade after the emitter has gone.
struct ParticleLook {
  float lifetime = 1, startSize = 0.4f, endSize = 1.2f;
  engine::Color startColor, endColor;
  bool additive = false;

  static ParticleLook of(const engine::ParticleSystem& emitter);
  float size(float age) const;
  engine::Color color(float age) const;
};

// The particles of one emitter. They live in world space, so a moving car leaves its smoke behind.
class ParticlePool {
public:
  static constexpr std::size_t kMaxParticles = 256;

  // Emits for `dt` seconds while the emitter (if any) plays (at `origin`, along `up`) and ages everything.
  void update(const engine::ParticleSystem* emitter, const ParticleLook& look, Vec3 origin, Vec3 up, float dt,
              engine::Random& random);
  const std::vector<Particle>& particles() const { return particles_; }

private:
  std::vector<Particle> particles_;
  float owed_ = 0; // emissions carried to the next update
};

// Every emitter's pool, kept beside the scene. The pool of an emitter that stops or goes is dropped
// once its last particle has faded.
class ParticleWorld {
public:
  struct Entry {
    engine::Ref<engine::ParticleSystem> emitter;
    ParticleLook look; // the emitter's settings when it was last seen
    ParticlePool pool;
  };

  void update(const engine::World& world, float dt);
  void clear() { entries_.clear(); }
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t particleCount() const;

private:
  std::vector<Entry> entries_;
  engine::Random random_{0x5eed};
};

} // namespace rb::gl
