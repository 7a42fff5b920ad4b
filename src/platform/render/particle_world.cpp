/*
 * Keeps a pool of particles for each emitter that has work to do, and moves, ages, fades and gives
 * birth to them once per update. The world finds the live emitters, opens pools for the new ones,
 * steps each pool, adds the bursts, and then drops pools that are finished. Each pool has its own
 * clock, and a particle's age is that clock less its birth time. The pools share one random
 * generator, so the order in which they are stepped affects the numbers each one draws.
 */
#include "platform/render/particle_world.h"

#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

// The lifetime is kept above zero because size and color divide by it; a negative drag would speed
// particles up.
ParticleLook ParticleLook::of(const ParticleSystem& e) {
  return {e.effect,
          std::max(e.lifetime, 0.01f),
          e.startSize,
          e.endSize,
          std::max(e.drag, 0.0f),
          e.gravity,
          e.startColor,
          e.endColor,
          e.additive,
          e.flat};
}

// With sizes 0.4 to 1.2 and a lifetime of 1, age 0.25 gives 0.6. Past the lifetime the end size
// holds. The particle's own scale is not included.
float ParticleLook::size(float age) const {
  float t = std::clamp(age / lifetime, 0.0f, 1.0f);
  return startSize + (endSize - startSize) * t;
}

Color ParticleLook::color(float age) const {
  float t = std::clamp(age / lifetime, 0.0f, 1.0f);
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  return {mix(startColor.r, endColor.r), mix(startColor.g, endColor.g), mix(startColor.b, endColor.b),
          mix(startColor.a, endColor.a)};
}

void ParticlePool::emit(const ParticleSystem& emitter, const ParticleLook& look, Vec3 origin, Vec3 along, Vec3 normal,
                        int count, Random& random) {
  auto jitter = [&random] { return static_cast<float>(random.unit() * 2 - 1); };
  for (int i = 0; i < count; ++i) {
    // A full pool gives up its oldest particle: the newest skid marks are the ones that show.
    if (particles_.size() >= kMaxParticles) particles_.pop_front();
    float scale = 0.75f + 0.5f * static_cast<float>(random.unit());
    if (look.flat) {
      particles_.push_back({origin, Vec3{}, normal, clock_, scale});
      continue;
    }
    Vec3 side{jitter(), jitter(), jitter()};
    float speed = emitter.speed * (0.6f + 0.4f * static_cast<float>(random.unit()));
    // The sideways part uses the emitter's full speed, not the reduced one drawn for this
    // particle.
    Vec3 v = along * speed + side * (emitter.speed * emitter.spread);
    particles_.push_back({origin, v, normal, clock_, scale});
  }
}

void ParticlePool::update(const ParticleSystem* emitter, const ParticleLook& look, Vec3 origin, Vec3 along, float dt,
                          Random& random, bool move) {
  if (dt <= 0) return; // paused: nothing ages, nothing is born
  clock_ += dt;
  if (move && !look.flat) {
    // Held at zero so that a long step stops a particle instead of reversing it: drag 5 over 0.25
    // s would give -0.25.
    float slow = std::max(0.0f, 1 - look.drag * dt);
    for (Particle& p : particles_) {
      p.position = p.position + p.velocity * dt;
      p.velocity = p.velocity * slow + Vec3{0, -look.gravity * dt, 0};
    }
  }
  while (!particles_.empty() && ageOf(particles_.front()) >= look.lifetime) particles_.pop_front();
  // The fraction owed is forgotten, so an emitter that plays again starts its count afresh.
  if (!emitter || !emitter->isPlaying()) {
    owed_ = 0;
    return;
  }
  const float rate = std::max(emitter->emissionRate, 0.0f);
  // At 10 per second, a step of 0.25 s owes 2.5: two are born, with ages 0.15 s and 0.05 s, and
  // 0.5 carries over.
  owed_ += rate * dt;
  while (owed_ >= 1) {
    owed_ -= 1;
    emit(*emitter, look, origin, along, Vec3::up(), 1, random);
    // Born when the emission fell due within the frame, so that a slow frame does not emit in
    // clumps; what is still owed tells how long ago that was.
    Particle& p = particles_.back();
    // The rate cannot be zero here, as the carried part alone is below 1. For the same reason the
    // age stays below dt, so births remain in order and the oldest is still at the front.
    const float age = owed_ / rate;
    p.position = p.position + p.velocity * age;
    p.born = clock_ - age;
  }
}

void ParticleWorld::update(const World& world, float dt, bool move) {
  if (dt <= 0) return;
  // The flag is needed besides the version, which could happen to equal the stored one before any
  // search was made.
  if (!emittersKnown_ || emittersVersion_ != world.structureVersion()) {
    emitters_.clear();
    world.visitActive([&](SceneObject& o) {
      for (auto* e : o.getComponents<ParticleSystem>()) emitters_.emplace_back(e);
      return true;
    });
    emittersVersion_ = world.structureVersion();
    emittersKnown_ = true;
  }
  live_.clear();
  for (const auto& e : emitters_)
    if (e && e->enabled()) live_.push_back(e.get());
  auto isLive = [this](const ParticleSystem* e) {
    return e && std::find(live_.begin(), live_.end(), e) != live_.end();
  };
  for (auto* e : live_) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [e](const Entry& x) { return x.emitter.get() == e; });
    if (it == entries_.end() && (e->isPlaying() || e->hasBursts()))
      entries_.push_back({Ref<ParticleSystem>(e), ParticleLook::of(*e), {}});
  }
  for (Entry& entry : entries_) {
    ParticleSystem* e = entry.emitter.get();
    bool shown = isLive(e);
    // No emitter is passed, so nothing new is born, while the remaining particles fade with the
    // last look seen.
    if (!shown) {
      entry.pool.update(nullptr, entry.look, {}, Vec3::up(), dt, random_, move);
      continue;
    }
    entry.look = ParticleLook::of(*e);
    // Most emitters wait most of the time (a wreck's fire, an explosion); only a working one needs
    // to know where it is.
    Vec3 origin, along = Vec3::up();
    if (move && (e->isPlaying() || e->hasBursts())) {
      origin = e->object().transform().position();
      along = e->object().transform().transformDirection(e->direction);
    }
    entry.pool.update(e, entry.look, origin, along, dt, random_, move);
    // Added after the pool's step, so burst particles start at age zero and are not moved until
    // the next update. Taking the list empties it, so no burst is born twice.
    for (const ParticleSystem::Burst& b : e->takeBursts()) {
      // Born on a surface, they fly off it: sparks from a wall, dust from the ground.
      Vec3 out = b.atEmitter ? along : b.normal;
      entry.pool.emit(*e, entry.look, b.atEmitter ? origin : b.point, out, b.normal, b.count, random_);
    }
  }
  // A playing emitter keeps its pool even when empty, because the pool holds what is owed. At 0.5
  // per second, dropping it would lose the count before it ever reached 1.
  std::erase_if(entries_, [&](const Entry& x) {
    const ParticleSystem* e = x.emitter.get();
    return !(isLive(e) && e->isPlaying()) && x.pool.particles().empty();
  });
}

void ParticleWorld::clear() {
  entries_.clear();
  emitters_.clear();
  // Forces a new search even if the next scene reports the same version.
  emittersKnown_ = false;
  random_.reseed(kSeed);
}

std::size_t ParticleWorld::particleCount() const {
  std::size_t n = 0;
  for (const Entry& e : entries_) n += e.pool.particles().size();
  return n;
}

// Goes by the stored look, so particles whose emitter has gone still count.
std::size_t ParticleWorld::particleCount(ParticleEffect effect) const {
  std::size_t n = 0;
  for (const Entry& e : entries_)
    if (e.look.effect == effect) n += e.pool.particles().size();
  return n;
}

// After a stall of 2 s the particles age by 0.25 s only, and emitters owe births for no more than
// that.
void ParticleSimulation::onTweens(World& world) {
  particles_.update(world, std::min(static_cast<float>(world.deltaTime()), kLongestStep), !world.headless());
}

} // namespace rb::engine
