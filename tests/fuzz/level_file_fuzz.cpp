// One level file's text, read as the game reads levels/levelNN.json: it is refused with at least one
// fault, or it gives a level that the level builder can rely on. Any text the data reader takes
// reads back the same after being written out again.
#include "content/level_layout.h"
#include "platform/data/data_value.h"

#include "data_value_json.h"
#include "fuzz_check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace rb::content;
using rb::engine::Vec3;
using rb::fuzz::require;

// NaN and infinity both fail. The range tests below do not all catch infinity: an infinite size is
// still greater than 0.
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Runs the same three tests on walls, obstacles and ramps; where only prefixes the message, to
// tell which set of the level broke.
void checkSolids(const SolidSet& set, const GroundSpec& ground, std::string_view where) {
  for (const auto* list : {&set.walls, &set.obstacles, &set.ramps}) {
    for (const SolidSpec& s : *list) {
      require(finite(s.position) && finite(s.size) && finite(s.rotation), std::string(where) + ": a solid not finite");
      require(s.size.x > 0 && s.size.y > 0 && s.size.z > 0, std::string(where) + ": a solid of no size");
      // Only the position is tested, so nothing here limits how far the size of a solid reaches
      // from it.
      require(ground.covers(s.position), std::string(where) + ": a solid beyond the ground");
    }
  }
}

void checkSpawn(const SpawnSpec& s, const GroundSpec& ground, std::string_view where) {
  require(finite(s.position) && std::isfinite(s.heading), std::string(where) + ": not finite");
  require(ground.covers(s.position, 3), std::string(where) + ": not on the ground");
  // With the top of the ground at 1, y may run from 1.3 to 4.
  require(s.position.y >= ground.top() + 0.3f && s.position.y <= ground.top() + 3,
          std::string(where) + ": not standing just above the ground");
}

// Expects a level that was read without faults, so a failure here means readLevelSpec let a bad
// value through unreported. The ground comes before the solids and spawns because those are
// measured against it.
void checkLevel(const LevelSpec& level) {
  require(!level.name.empty(), "a level with no name");
  require(level.timeLimit >= 90 && level.timeLimit <= 180, "time limit out of range");
  require(level.theme.fogDistance >= 50 && level.theme.fogDistance <= 5000, "fog distance out of range");
  const GroundSpec& g = level.ground;
  require(finite(g.position) && finite(g.size), "ground not finite");
  require(g.size.x >= 40 && g.size.z >= 40 && g.size.y >= 0.2f && std::abs(g.top()) <= 5, "ground out of range");
  checkSolids(level.solids, g, "solids");
  checkSolids(level.barriers, g, "barriers");

  const FightSpec& f = level.fight;
  checkSpawn(f.start, g, "fight.start");
  checkSpawn(f.enemy, g, "fight.enemy");
  require(f.contains(f.start.position) && f.contains(f.enemy.position), "a fight start outside the arena");
  require(distance(f.start.position, f.enemy.position) >= 15, "the fight starts in contact");
  checkSolids(f.solids, g, "fight");

  const RaceSpec& r = level.race;
  checkSpawn(r.start, g, "race.start");
  checkSpawn(r.rival, g, "race.rival");
  // Asked before the course is measured, so courseLength and nearestOnCourse get at least three
  // waypoints.
  require(r.waypoints.size() >= 3, "a course of fewer than three waypoints");
  for (const auto& w : r.waypoints) {
    // A NaN radius or speed fails as well, since comparing NaN with these limits gives false.
    require(finite(w.position) && w.radius >= 1 && w.speed > 0 && w.speed <= 1, "a waypoint out of range");
  }
  const float length = courseLength(r.waypoints);
  const float along = raceDistance(r);
  require(std::isfinite(length) && length > 0, "a course of no length");
  // The two limits together also set a least course length: on a course of 40, no distance can be
  // both at least 50 and at most 40.
  require(std::isfinite(along) && along >= 50 && along <= length, "a race distance out of range");
  require(nearestOnCourse(r.waypoints, r.start.position).offset <= 12, "the race starts off the course");
  checkSolids(r.solids, g, "race");

  checkSpawn(level.freePlay.spawn, g, "freePlay.spawn");
  checkSolids(level.freePlay.solids, g, "freePlay");
}

} // namespace

// The bytes carry no terminator, so the view takes its length from size. Text the reader refuses
// ends the run early and counts as a pass, provided there is a message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = rb::engine::parseData(text);
  if (!parsed.value) {
    require(!parsed.error.empty(), "refused with no message");
    return 0;
  }
  require(parsed.error.empty(), "parsed with an error message");
  const std::string written = rb::fuzz::toJson(*parsed.value);
  auto reread = rb::engine::parseData(written);
  require(reread.value.has_value(), "the data written back does not parse: " + reread.error);
  require(rb::fuzz::sameValue(*parsed.value, *reread.value), "the data written back reads otherwise");

  std::vector<std::string> faults;
  // A level comes back even when faults were added, so it goes to checkLevel only if the list
  // stayed empty.
  const LevelSpec level = readLevelSpec(*parsed.value, faults);
  for (const auto& f : faults) require(!f.empty(), "an empty fault");
  std::vector<std::string> again;
  // The second level is dropped; only its faults matter. They must match in number, text and
  // order, which would show a reading that depends on something left over from the one before.
  readLevelSpec(*parsed.value, again);
  require(again == faults, "a second reading reports other faults");
  if (faults.empty()) checkLevel(level);
  return 0;
}
