/*
 * Tests the particle store first on its own, with update called by hand for a given number of
 * seconds, then as a system that the world runs in its frames. Emitters are components in a test
 * world; an update takes new births from them and ages what is already there, so a request such as
 * a burst shows up only after the next update. Live particles belong to the store, not to the
 * emitter, and so outlast it.
 */
#include "platform/render/particle_world.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace rb::test {
namespace {

using engine::ParticleEffect;
using engine::SceneObject;
using engine::Vec3;

// The members are built in this order: e needs o, and o needs the world in t, so t must stay
// first.
struct Emitter {
  TestWorld t;
  SceneObject& o = t.world.createObject("Smoke");
  engine::ParticleSystem& e = o.addComponent<engine::ParticleSystem>();
  engine::ParticleWorld particles;
};

TEST(ParticleWorld, EmitsAtTheRateAgesAndFadesAfterTheEmitterStops) {
  Emitter f;
  f.e.emissionRate = 50;
  f.e.lifetime = 1;
  f.particles.update(f.t.world, 0.1f); // not playing: nothing
  EXPECT_EQ(f.particles.particleCount(), 0u);
  f.e.play();
  // Five steps of 0.1 s at 50 a second give 25.
  for (int i = 0; i < 5; ++i) f.particles.update(f.t.world, 0.1f);
  EXPECT_EQ(f.particles.particleCount(), 25u);
  f.e.stop();
  f.particles.update(f.t.world, 0.7f); // the first ones are past their second, the last not yet
  EXPECT_GT(f.particles.particleCount(), 0u);
  EXPECT_LT(f.particles.particleCount(), 25u);
  // By now 1.7 s have passed since the stop, so even the youngest is past its lifetime of 1 s. The
  // emptied entry must go too, although its emitter still exists.
  f.particles.update(f.t.world, 1.0f);
  EXPECT_EQ(f.particles.particleCount(), 0u);
  EXPECT_TRUE(f.particles.entries().empty());
}

TEST(ParticleWorld, IsCappedAndOutlivesADestroyedEmitter) {
  Emitter f;
  f.e.emissionRate = 100000;
  f.e.lifetime = 2;
  f.e.play();
  // Asks for 100000 * 0.25 = 25000 births in one step, which the cap cuts off.
  f.particles.update(f.t.world, 0.25f);
  EXPECT_EQ(f.particles.particleCount(), engine::ParticlePool::kMaxParticles);
  f.t.world.destroy(f.o);
  // Lets the world carry out the destroy. From here on f.o and f.e refer to a destroyed object and
  // must not be used.
  f.t.frames(1);
  f.particles.update(f.t.world, 0.1f);
  EXPECT_EQ(f.particles.particleCount(), engine::ParticlePool::kMaxParticles); // still fading
  f.particles.update(f.t.world, 2.0f);
  EXPECT_EQ(f.particles.particleCount(), 0u);
}

TEST(ParticleWorld, BurstsAreBornOnceWhereAskedWithoutPlaying) {
  Emitter f;
  f.e.effect = ParticleEffect::Skid;
  f.e.flat = true;
  f.e.lifetime = 5;
  f.e.burst(3);
  f.e.emitAt({4, 0.02f, -2}, {0, 1, 0}, 2);
  f.particles.update(f.t.world, 0.1f);
  ASSERT_EQ(f.particles.particleCount(), 5u);
  f.particles.update(f.t.world, 0.1f);
  EXPECT_EQ(f.particles.particleCount(), 5u) << "a burst is born once";
  // The pool is read in order of birth: back() is one of the two from emitAt, which was called
  // after the burst.
  const auto& born = f.particles.entries().front().pool.particles();
  // Flat marks lie still where they were put.
  EXPECT_EQ(born.back().position.x, 4);
  EXPECT_EQ(born.back().position.z, -2);
  EXPECT_EQ(born.back().velocity.length(), 0);
}

TEST(ParticleWorld, AFullPoolGivesUpItsOldestForTheNewest) {
  Emitter f;
  f.e.flat = true;
  f.e.lifetime = 10;
  const auto cap = static_cast<int>(engine::ParticlePool::kMaxParticles);
  // Fills the pool to the cap at x = 0, so the 10 marks at x = 5 fit only if 10 older ones go.
  // Flat marks do not move, which allows the exact comparison of x below.
  f.e.emitAt({0, 0, 0}, {0, 1, 0}, cap);
  f.particles.update(f.t.world, 0.1f);
  f.e.emitAt({5, 0, 0}, {0, 1, 0}, 10);
  f.particles.update(f.t.world, 0.1f);
  const auto& kept = f.particles.entries().front().pool.particles();
  ASSERT_EQ(kept.size(), engine::ParticlePool::kMaxParticles);
  EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](const engine::Particle& p) { return p.position.x == 5; }), 10);
}

TEST(ParticleWorld, CountsEachEffectApart) {
  TestWorld t;
  struct Case {
    ParticleEffect effect;
    int count;
  };
  const std::vector<Case> cases = {
      {ParticleEffect::Smoke, 3}, {ParticleEffect::Sparks, 7}, {ParticleEffect::Fire, 2}, {ParticleEffect::Smoke, 4}};
  for (const Case& c : cases) {
    auto& e = t.world.createObject("E").addComponent<engine::ParticleSystem>();
    e.effect = c.effect;
    e.burst(c.count);
  }
  engine::ParticleWorld particles;
  particles.update(t.world, 0.05f);
  EXPECT_EQ(particles.particleCount(ParticleEffect::Smoke), 7u);
  EXPECT_EQ(particles.particleCount(ParticleEffect::Sparks), 7u);
  EXPECT_EQ(particles.particleCount(ParticleEffect::Fire), 2u);
  EXPECT_EQ(particles.particleCount(ParticleEffect::Skid), 0u);
  EXPECT_EQ(particles.particleCount(), 16u);
}

// Emitters are looked up again when the scene changes, and a switched-off one emits no more.
TEST(ParticleWorld, SeesEmittersThatComeGoOrAreSwitchedOff) {
  Emitter f;
  f.e.emissionRate = 10;
  // Long enough that nothing dies during the test, so a count that stays at 10 shows that nothing
  // was born.
  f.e.lifetime = 100;
  f.e.play();
  f.particles.update(f.t.world, 1);
  ASSERT_EQ(f.particles.particleCount(), 10u);
  auto& later = f.t.world.createObject("Later").addComponent<engine::ParticleSystem>();
  later.effect = ParticleEffect::Dust;
  later.burst(4);
  f.e.setEnabled(false);
  f.particles.update(f.t.world, 1);
  EXPECT_EQ(f.particles.particleCount(ParticleEffect::Dust), 4u);
  EXPECT_EQ(f.particles.particleCount(ParticleEffect::Smoke), 10u);
  // Now the component is on but its object is not; either one switched off must silence the
  // emitter. Emitting would have made 20.
  f.o.setActive(false);
  f.e.setEnabled(true);
  f.particles.update(f.t.world, 1);
  EXPECT_EQ(f.particles.particleCount(ParticleEffect::Smoke), 10u) << "an inactive object's emitter is still";
}

TEST(ParticleWorld, FallsWithGravity) {
  Emitter f;
  f.e.gravity = 10;
  f.e.drag = 0;
  f.e.speed = 0;
  f.e.lifetime = 10;
  f.e.burst(1);
  f.particles.update(f.t.world, 0.01f);
  // Ten steps of 0.1 s make one second. If each step adds gravity before moving, the fall is 5.5,
  // if after, 4.5; the limits of 4 and 6 accept either.
  for (int i = 0; i < 10; ++i) f.particles.update(f.t.world, 0.1f);
  float y = f.particles.entries().front().pool.particles().front().position.y;
  EXPECT_LT(y, -4); // about half of g t² after a second
  EXPECT_GT(y, -6);
}

std::vector<Vec3> positionsAfter(int frames) {
  Emitter f;
  f.e.emissionRate = 40;
  f.e.speed = 3;
  f.e.spread = 1;
  f.e.play();
  for (int i = 0; i < frames; ++i) f.particles.update(f.t.world, 1.0f / 60);
  std::vector<Vec3> out;
  for (const auto& p : f.particles.entries().front().pool.particles()) out.push_back(p.position);
  return out;
}

TEST(ParticleWorld, TheSameFramesGiveTheSameParticles) {
  auto a = positionsAfter(90);
  auto b = positionsAfter(90);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
    EXPECT_EQ(a[i].z, b[i].z);
  }
}

// Run by the world itself, the particles follow game time: a paused game holds them still, its
// bursts wait, and the world's own random numbers stay untouched.
TEST(ParticleSimulation, RunsInGameTimeAndLeavesTheWorldsRandomNumbersAlone) {
  TestWorld t({}, [](engine::World& w) { w.addSystem(std::make_unique<engine::ParticleSimulation>()); });
  auto& e = t.world.createObject("Smoke").addComponent<engine::ParticleSystem>();
  e.emissionRate = 30;
  e.lifetime = 5;
  e.play();
  // Numbers from seed 1, which the test world is expected to start from too. The two agree below
  // only if the simulation drew none from the world.
  engine::Random untouched(1);
  const auto& sim = t.world.require<engine::ParticleSimulation>();
  t.frames(30);
  std::size_t running = sim.particles().particleCount();
  // Half a second at 30 a second makes 15, give or take one for rounding.
  EXPECT_GE(running, 14u);
  EXPECT_LE(running, 16u);
  EXPECT_EQ(t.world.random().next(), untouched.next());

  t.world.setTimeScale(0);
  Vec3 before = sim.particles().entries().front().pool.particles().front().position;
  e.burst(10);
  t.frames(30);
  EXPECT_EQ(sim.particles().particleCount(), running);
  Vec3 after = sim.particles().entries().front().pool.particles().front().position;
  EXPECT_EQ(before.y, after.y);

  t.world.setTimeScale(1);
  t.frames(1);
  // At least, because the emitter is running again and may add one of its own in the same frame.
  EXPECT_GE(sim.particles().particleCount(), running + 10);
}

// With nothing to draw them the particles are counted as they would be drawn, but left unmoved.
TEST(ParticleSimulation, WithoutAScreenCountsTheSameAndMovesNothing) {
  auto run = [](bool drawn) {
    TestWorld t({}, [](engine::World& w) { w.addSystem(std::make_unique<engine::ParticleSimulation>()); });
    t.world.setHeadless(!drawn);
    auto& e = t.world.createObject("Smoke").addComponent<engine::ParticleSystem>();
    e.emissionRate = 30;
    e.speed = 2;
    e.lifetime = 1;
    e.play();
    std::vector<std::size_t> counts;
    // The 80 frames run past the lifetime of 1 s, so the counts compared cover deaths as well as
    // births.
    for (int i = 0; i < 8; ++i) {
      t.frames(10);
      counts.push_back(t.world.require<engine::ParticleSimulation>().particles().particleCount());
    }
    const auto& pool = t.world.require<engine::ParticleSimulation>().particles().entries().front().pool;
    float farthest = 0;
    for (const auto& p : pool.particles()) farthest = std::max(farthest, p.position.length());
    return std::make_pair(counts, farthest);
  };
  const auto [drawnCounts, drawnReach] = run(true);
  const auto [countedOnly, stillReach] = run(false);
  EXPECT_EQ(drawnCounts, countedOnly);
  EXPECT_GT(drawnReach, 0.5f);
  // The emitter stands at the origin, so a distance of exactly 0 means that no particle left its
  // birthplace.
  EXPECT_EQ(stillReach, 0.0f);
}

} // namespace
} // namespace rb::test
