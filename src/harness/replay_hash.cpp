/*
 * Folds the state of a running world into one 64-bit number, so that two runs can be compared by
 * comparing numbers. stateHash feeds a single StateHasher with the scene index and clocks, then
 * with what hashObject takes from the visited objects, then with physics and the stored entries;
 * an object that carries a GameManager adds its fields through hashGame. Recorder and player both
 * call it, so what is fed, and in which order, has to be the same on both sides.
 */
#include "harness/replay_hash.h"

#include "game_flow/game_manager.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_system.h"

#include <cstdio>

namespace rb::harness {

namespace {

void hashGame(StateHasher& h, const GameManager& g) {
  h.i32(g.currentLevel);
  h.boolean(g.showAdOnLevelSelection);
  h.i32(static_cast<std::int32_t>(g.gameStatus));
  h.i32(static_cast<std::int32_t>(g.gameMode));
  h.i32(g.selectedVehicle);
  h.boolean(g.isSound);
  h.i32(g.controlsType);
  h.i32(g.levelStars);
  h.i32(g.levelScore);
  h.i32(g.mode);
  for (bool defeated : {g.Enemy1, g.Enemy2, g.Enemy3, g.Enemy4}) h.boolean(defeated);
}

void hashObject(StateHasher& h, const engine::SceneObject& o) {
  h.text(o.name());
  h.boolean(o.activeSelf());
  const engine::Transform& t = o.transform();
  engine::Vec3 p = t.localPosition(), s = t.localScale();
  engine::Quat q = t.localRotation();
  for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) h.f32(f);
  // Tells apart trees that list the same objects in the same order but nest them differently.
  h.u64(o.childCount());
  if (const auto* g = o.getComponent<GameManager>()) hashGame(h, *g);
}

} // namespace

std::uint64_t stateHash(engine::World& world) {
  StateHasher h;
  h.i32(world.currentSceneIndex());
  h.u64(world.frameCount());
  h.f64(world.gameTime());
  h.f64(world.realTime());
  h.f64(world.timeScale());
  world.visitAll([&](engine::SceneObject& o) {
    hashObject(h, o);
    return true;
  });
  if (const auto* physics = world.system<engine::PhysicsSystem>()) h.u64(physics->stateHash());
  for (const auto& [key, value] : world.store().entries()) {
    h.text(key);
    h.i32(value);
  }
  return h.value();
}

std::string hashText(std::uint64_t hash) {
  // Sixteen digits and the terminating zero. The format pads with zeros, so 255 becomes
  // 00000000000000ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

} // namespace rb::harness
