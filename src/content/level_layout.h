#pragma once

#include "platform/engine/math.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_types.h"

#include <string>
#include <vector>

namespace rb::engine {
class DataValue;
}

namespace rb::content {

// The game's levels, one data file each: levels/level01.json … levels/level10.json.
inline constexpr int kLevelCount = 10;
std::string levelFileName(int number);

enum class SolidShape { Box, Sphere, Capsule, Wedge };

// A static piece of the level. `size` is the full extent in the object's own frame: a sphere's
// diameter on every axis, an upright capsule's diameter, height and diameter; a wedge rises along
// its local +Z from the ground at its back end to `size.y` at its front.
struct SolidSpec {
  SolidShape shape = SolidShape::Box;
  engine::Vec3 position; // centre (m)
  engine::Vec3 size{1, 1, 1};
  engine::Vec3 rotation; // pitch, yaw, roll (deg)
};

struct SolidSet {
  std::vector<SolidSpec> walls;
  std::vector<SolidSpec> obstacles;
  std::vector<SolidSpec> ramps; // tilted boxes and wedges
  std::size_t count() const { return walls.size() + obstacles.size() + ramps.size(); }
};

// Where a car is put, standing on its wheels. Heading 0 faces +Z, 90 faces +X.
struct SpawnSpec {
  engine::Vec3 position;
  float heading = 0; // (deg)
  engine::Vec3 direction() const;
};

struct WaypointSpec {
  engine::Vec3 position;
  float radius = 8; // (m) reached within this distance
  float speed = 1;  // throttle factor toward it
};

// The race finish: a trigger box across the course; its width (x) spans the course.
struct FinishSpec {
  engine::Vec3 position;
  engine::Vec3 size{16, 4, 3};
  float heading = 0; // (deg) the direction the cars cross it in
};

// What each part of a level is made of, for how it is drawn.
struct LevelSurfaces {
  engine::Surface ground = engine::Surface::Plain;
  engine::Surface walls = engine::Surface::Plain;
  engine::Surface obstacles = engine::Surface::Plain;
  engine::Surface ramps = engine::Surface::Plain;
};

struct LevelTheme {
  engine::Color ground, walls, obstacles, ramps, sky, fog;
  float fogDistance = 400; // (m) where the fog hides everything
  LevelSurfaces surfaces;
};

enum class TerrainShape { Hill, Bank };

// Ground rising gently out of the floor: a round hill, or a long bank along its heading.
struct TerrainSpec {
  TerrainShape shape = TerrainShape::Hill;
  engine::Vec3 position;        // the middle of its foot, on the floor
  engine::Vec3 size{40, 3, 40}; // across, height, along (m)
  float heading = 0;            // (deg) of a bank's length
  // How far it rises above the floor at `p` (x and z only), 0 off its foot.
  float heightAt(engine::Vec3 p) const;
  // The steepest slope on it (deg).
  float steepest() const;
};

// A flat slab whose top is the level's floor, and the terrain on it.
struct GroundSpec {
  engine::Vec3 position; // centre of the slab
  engine::Vec3 size{200, 1, 200};
  std::vector<TerrainSpec> terrain;
  float top() const { return position.y + size.y * 0.5f; }
  // The height of the ground's surface at `p` (x and z only), terrain and all.
  float heightAt(engine::Vec3 p) const;
  // Whether `p` lies over the slab, at least `margin` inside its edges (x and z only).
  bool covers(engine::Vec3 p, float margin = 0) const;
};

// Something that stands about the level, of a kind the game knows (see level_scenery.h). Within
// the ground's edges, where cars go, it is solid; beyond them it is only seen.
struct SceneryItem {
  std::string kind;
  engine::Vec3 position; // its foot, y above the ground's surface there (m)
  float heading = 0;     // (deg)
  engine::Vec3 size;     // (m) the kind's own unless given
  engine::Color color;
  engine::Surface surface = engine::Surface::Plain;
};

// The road drawn along a course, a little above the ground wherever that rises.
struct RoadSpec {
  float width = 0; // (m); 0 when the course has no road drawn
  engine::Color color{0.2f, 0.2f, 0.22f, 1};
  engine::Surface surface = engine::Surface::Asphalt;
  bool lines = false;               // painted edge lines
  std::vector<engine::Vec3> centre; // the closed centre line, in driving order (y unused)
};

struct FightSpec {
  engine::Vec3 boundsMin, boundsMax; // the arena's floor area (x and z)
  SpawnSpec start;                   // the player's car
  SpawnSpec enemy;                   // the level's enemy car
  SolidSet solids;                   // only while fighting (and in free play)
  bool contains(engine::Vec3 p) const;
};

// A closed course: the waypoints in driving order, the last leading back to the first. The
// waypoints are the race's checkpoints; the finish is the line where a lap starts and ends, just
// ahead of the grid.
struct RaceSpec {
  SpawnSpec start; // the player's car
  SpawnSpec rival; // on the grid beside or behind it, clear of its way to the first waypoint
  int laps = 1;
  int timeLimit = 0; // (s) the race's own limit; 0 when it is the level's
  std::vector<WaypointSpec> waypoints;
  FinishSpec finish;
  SolidSet solids; // the course's walls and kerbs, only while racing
  RoadSpec road;
};

struct FreePlaySpec {
  SpawnSpec spawn; // where a free drive starts and a rescue returns to
  SolidSet solids; // extras for free driving only
};

struct LevelSpec {
  std::string name;
  int timeLimit = 90; // (s)
  LevelTheme theme;
  GroundSpec ground;
  SolidSet solids;   // in every mode
  SolidSet barriers; // walls in fights and races that free play leaves open
  std::vector<SceneryItem> scenery;
  FightSpec fight;
  RaceSpec race;
  FreePlaySpec freePlay;
  int raceTimeLimit() const { return race.timeLimit > 0 ? race.timeLimit : timeLimit; }
};

// The point of a closed course nearest to `p`, on the ground plane.
struct CoursePoint {
  float along = 0;        // (m) from the first waypoint, in driving order
  float offset = 0;       // (m) horizontal distance from the course line
  engine::Vec3 direction; // the course's driving direction there (unit, horizontal)
};
CoursePoint nearestOnCourse(const std::vector<WaypointSpec>& course, engine::Vec3 p);
float courseLength(const std::vector<WaypointSpec>& course);
// How far a car on the grid drives along the course to the finish line (m).
float distanceToLine(const RaceSpec& race);
// How far a car at the race start drives to finish its last lap (m).
float raceDistance(const RaceSpec& race);

// Reads one level file; every fault is added to `faults`, naming its field.
LevelSpec readLevelSpec(const engine::DataValue& file, std::vector<std::string>& faults);

} // namespace rb::content
