/*
 * Simulates particles on the CPU, one pool for each emitter. ParticleWorld::update gathers the
 * enabled emitters of active objects, opens an entry for those newly playing, refreshes each
 * visible emitter's look and steps its pool. A pool whose emitter is gone or hidden is stepped
 * with a null emitter, so it only ages under the last look. Entries are dropped last, once they
 * neither emit nor hold particles.
 */
#include "platform/backends/gl/particles.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>

namespace rb::gl {

ParticleLook ParticleLook::of(const engine::ParticleSystem& e) {
  // The floor on lifetime keeps size() and color() from dividing by zero.
  return {std::max(e.lifetime, 0.01f), e.startSize, e.endSize, e.startColor, e.endColor, e.additive};
}

float ParticleLook::size(float age) const {
  float t = std::clamp(age / lifetime, 0.0f, 1.0f);
  return startSize + (endSize - startSize) * t;
}

engine::Color ParticleLook::color(float age) const {
  float t = std::clamp(age / lifetime, 0.0f, 1.0f);
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  return {mix(startColor.r, endColor.r), mix(startColor.g, endColor.g), mix(startColor.b, endColor.b),
          mix(startColor.a, endColor.a)};
}

void ParticlePool::update(const engine::ParticleSystem* emitter, const ParticleLook& look, Vec3 origin, Vec3 up,
                          float dt, engine::Random& random) {
  // Older particles move before new ones are born, so that a newborn is not aged twice in one
  // update.
  for (Particle& p : particles_) {
    p.age += dt;
    p.position = p.position + p.velocity * dt;
    // Above 1.25 s the factor would turn negative and throw particles backwards, hence the floor
    // at zero.
    p.velocity = p.velocity * std::max(0.0f, 1 - 0.8f * dt); // air slows them
  }
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= look.lifetime; });
  if (!emitter || !emitter->isPlaying() || dt <= 0) {
    owed_ = 0;
    return;
  }
  // At 10 a second and a dt of 0.25 s, 2.5 are owed: two are born and 0.5 carries over.
  owed_ += std::max(emitter->emissionRate, 0.0f) * dt;
  auto jitter = [&random] { return static_cast<float>(random.unit() * 2 - 1); };
  while (owed_ >= 1) {
    owed_ -= 1;
    // A full pool still pays off what is owed, so no burst follows when room appears.
    if (particles_.size() >= kMaxParticles) continue;
    Vec3 side{jitter(), jitter(), jitter()};
    Vec3 v = up * emitter->speed + side * (emitter->speed * emitter->spread);
    // Spread the births over the frame so that a slow frame does not emit in clumps.
    float born = static_cast<float>(random.unit()) * dt;
    particles_.push_back({origin + v * born, v, born});
  }
}

void ParticleWorld::update(const engine::World& world, float dt) {
  std::vector<engine::ParticleSystem*> live;
  world.visitActive([&](engine::SceneObject& o) {
    for (auto* e : o.getComponents<engine::ParticleSystem>())
      if (e->enabled()) live.push_back(e);
    return true;
  });
  for (auto* e : live) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [e](const Entry& x) { return x.emitter.get() == e; });
    if (it == entries_.end() && e->isPlaying()) entries_.push_back({engine::Ref<engine::ParticleSystem>(e), {}, {}});
  }
  for (Entry& entry : entries_) {
    engine::ParticleSystem* e = entry.emitter.get();
    // A disabled emitter, or one on an inactive object, counts as not shown even though it still
    // exists.
    bool shown = e && std::find(live.begin(), live.end(), e) != live.end();
    if (shown) entry.look = ParticleLook::of(*e);
    Vec3 origin = shown ? e->object().transform().position() : Vec3{};
    Vec3 up = shown ? e->object().transform().transformDirection(e->direction) : Vec3::up();
    entry.pool.update(shown ? e : nullptr, entry.look, origin, up, dt, random_);
  }
  std::erase_if(entries_, [&](const Entry& x) {
    const engine::ParticleSystem* e = x.emitter.get();
    // An emitting entry stays even when empty, as its pool holds the fraction owed; a slow emitter
    // would otherwise never reach a whole particle.
    bool emitting = e && e->isPlaying() && std::find(live.begin(), live.end(), e) != live.end();
    return !emitting && x.pool.particles().empty();
  });
}

std::size_t ParticleWorld::particleCount() const {
  std::size_t n = 0;
  for (const Entry& e : entries_) n += e.pool.particles().size();
  return n;
}

} // namespace rb::gl
