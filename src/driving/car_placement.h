#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace rb::engine {
class SceneObject;
class VehicleRoot;
class World;
} // namespace rb::engine

namespace rb {

// The tag of the level's floor: a car is only ever put down on it.
inline constexpr const char* kGroundTag = "Ground";

// Counts the times a car was put down somewhere by a rule rather than driven there, so that a
// check of how far cars move in a frame can tell such a jump from a fault.
class PlacementRecord : public engine::Component {
public:
  std::uint64_t count() const { return count_; }
  void note() { ++count_; }
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<PlacementRecord>(); }

private:
  std::uint64_t count_ = 0;
};

// Where a car last stood with at least half its wheels on the ground: where a car that has fallen
// off the level is brought back to.
class Footing {
public:
  // Notes the car's pose if it stands on its wheels now; returns whether it does.
  bool note(const engine::SceneObject& car, const engine::VehicleRoot& root);
  void forget() { known_ = false; }
  bool known() const { return known_; }
  engine::Vec3 position() const { return position_; }
  engine::Vec3 heading() const { return rotation_ * engine::Vec3::forward(); }

private:
  bool known_ = false;
  engine::Vec3 position_{};
  engine::Quat rotation_{};
};

// How far from `aim` a spot is looked for, and how finely (m).
struct SpotSearch {
  float reach = 120;
  float step = 1.5f;
};

// The free spot nearest to `aim` where `car` can stand on its wheels: on the ground (a flat
// surface of an object tagged Ground), with no wall, obstacle or ramp within the car's own
// footprint, at least one car length clear of every other car, and in sight of `anchor` at the
// height of a car, so that a car is never put behind a wall from where it was heading. The spot
// returned is where the car's origin goes, at the height it rides at. None when nothing within
// the search's reach qualifies.
std::optional<engine::Vec3> findFreeSpot(const engine::World& world, const engine::SceneObject& car, engine::Vec3 aim,
                                         engine::Vec3 anchor, SpotSearch search = {});

// Puts `car` at `spot` upright, facing along `facing` on the ground plane (its heading kept when
// that is vertical or zero), at rest, and notes it in the car's PlacementRecord.
void putCarDown(engine::SceneObject& car, engine::Vec3 spot, engine::Vec3 facing);

// Which way a car faces once put down: along a direction, or toward a point.
struct Facing {
  engine::Vec3 value;
  bool toward = false;
  static Facing along(engine::Vec3 direction) { return {direction, false}; }
  static Facing at(engine::Vec3 point) { return {point, true}; }
};

// Puts `car` down at the free spot nearest to `aim` seen from `anchor`; where there is none (no
// ground anywhere near), upright at `fallback`, and says so in the log. Returns whether a free spot
// was found.
bool rescueCar(engine::SceneObject& car, engine::Vec3 aim, engine::Vec3 anchor, Facing facing, engine::Vec3 fallback);

} // namespace rb
