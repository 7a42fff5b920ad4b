/*
 * Turns a parsed level document into a LevelSpec and collects faults about what could not be
 * built, driven or raced. readLevelSpec wraps the document in a Node and hands sub-nodes to a
 * reader per section; these add to one shared fault list and mostly carry on, so a single pass can
 * report many mistakes. The ground comes first because later sections are placed against it. The
 * race is checked last against itself: once its waypoints form a loop, start, rival and finish are
 * projected onto that loop, and distances and the time limit are judged from the projections.
 */
#include "content/level_layout.h"

#include "content/level_scenery.h"
#include "platform/data/data_reader.h"
#include "platform/data/data_value.h"
#include "platform/render/terrain_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace rb::content {

namespace {

using engine::DataReader;
using engine::DataValue;
using engine::Vec3;

// A car on the course at a brisk but clean pace, and what the three-star rating asks to have left.
constexpr float kBriskSpeed = 25;  // (m/s) a good driver's average on an open course
constexpr float kStartSeconds = 5; // the timer runs behind the loading screen and the countdown
constexpr int kMaxLaps = 10;
// Measured along the course by distanceToLine, not as a straight line.
constexpr float kMaxGridToLine = 30; // (m)
constexpr float kThreeStarSeconds = 50;
constexpr float kMinRaceDistance = 50;              // (m)
constexpr float kOnCourse = 12;                     // (m) a start this far off the course line is off it
constexpr float kFinishNearWaypoint = 25;           // (m)
constexpr float kMinSegment = 5, kMaxSegment = 400; // (m) between consecutive waypoints
constexpr float kMinCourseArea = 400;               // (m²) below it the course runs out and back on one line
constexpr float kMaxTurnAway = 45;                  // (deg) between a start or finish and the course direction
// Far above what the shipped levels use (about 400 solids and 75 waypoints at most), and low enough
// that a level's physics world stays quick to build and to step.
constexpr std::size_t kMaxSolids = 2000; // walls, obstacles, ramps and barriers of all modes together
constexpr std::size_t kMaxWaypoints = 500;
constexpr std::size_t kMaxTerrain = 60;
constexpr std::size_t kMaxScenery = 800;
// Counts points; the data holds two numbers per point, so readRoad doubles it when it limits the
// list.
constexpr std::size_t kMaxRoadPoints = 2000;
constexpr float kMaxTerrainSlope = 20; // (deg) what every car climbs without a run-up
constexpr float kLevelGround = 0.05f;  // (m) of terrain under a start that still counts as level
constexpr float kSceneryReach = 800;   // (m) beyond the ground's edges, where scenery is still seen

std::string oneDecimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}

// Leaves height out, so waypoints or starts at different heights are compared as seen from above.
float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Gives an unsigned angle from 0 to 180 degrees, so left and right turns count alike. The floor
// under the divisor keeps a zero vector from dividing by zero; its cosine becomes 0 and the angle
// 90. The clamp is needed because rounding can push the cosine slightly past 1, where acos returns
// NaN.
float angleBetweenFlat(Vec3 a, Vec3 b) {
  float c = (a.x * b.x + a.z * b.z) / std::max(1e-6f, std::hypot(a.x, a.z) * std::hypot(b.x, b.z));
  return std::acos(std::clamp(c, -1.0f, 1.0f)) * engine::kRadToDeg;
}

// A reader paired with the value it reads, so that fields the game does not know are reported
// instead of being ignored: a misspelt key would otherwise leave a level silently incomplete.
struct Node {
  DataReader r;
  const DataValue* v; // null where the field is missing

  // Reader and value step down by the same key, so they stay on the same field; once v is null it
  // stays null further down.
  Node object(std::string_view key) { return {r.object(key), v ? v->find(key) : nullptr}; }
  // Entry i of the readers is paired with item i of the raw list, which relies on r.list giving
  // its readers in list order and no more of them than the list has items.
  std::vector<Node> list(std::string_view key, std::size_t minCount = 0) {
    std::vector<Node> out;
    auto readers = r.list(key, minCount);
    const DataValue* member = v ? v->find(key) : nullptr;
    const DataValue::Array* items = member ? member->asArray() : nullptr;
    for (std::size_t i = 0; i < readers.size(); ++i) out.push_back({readers[i], items ? &(*items)[i] : nullptr});
    return out;
  }
  // A missing key gives an empty list before r.list is asked, which is what makes walls, ramps,
  // scenery and the like optional.
  std::vector<Node> optionalList(std::string_view key) {
    return r.isObject() && r.has(key) ? list(key) : std::vector<Node>{};
  }
  // The number of entries under `key` when it is a list, else 0.
  std::size_t count(std::string_view key) const {
    const DataValue* member = v ? v->find(key) : nullptr;
    const DataValue::Array* items = member ? member->asArray() : nullptr;
    return items ? items->size() : 0;
  }
  // False, with one fault naming the count, when the list under `key` is longer than `max`: its
  // entries are then not read, so that a huge list neither takes long nor floods the report.
  bool withinLimit(std::string_view key, std::size_t max, std::string_view what) {
    // A missing key or a value that is no list counts as 0 and passes here, leaving it to the read
    // that follows. A list of exactly `max` entries still passes.
    const std::size_t n = count(key);
    if (n <= max) return true;
    r.fault(std::string(key) + ": " + std::to_string(n) + " entries; a level holds at most " + std::to_string(max) +
            " " + std::string(what));
    return false;
  }
  // Compares the raw keys exactly and adds one fault per unknown key. A value that is no object is
  // passed over, as it has no keys to compare.
  void onlyKeys(std::initializer_list<std::string_view> known) {
    const DataValue::Object* o = v ? v->asObject() : nullptr;
    if (!o) return;
    for (const auto& [key, value] : *o) {
      bool ok = false;
      for (auto k : known) ok = ok || k == key;
      if (ok) continue;
      std::string expected;
      for (auto k : known) expected += (expected.empty() ? "" : ", ") + std::string(k);
      r.fault(key + ": unknown field (expected " + expected + ")");
    }
  }
};

// However many channels are out of range, one fault is added, and the colour is returned as read.
// Alpha is fixed at 1, since the data gives just three numbers.
engine::Color readColor(Node& n, std::string_view key) {
  Vec3 c = n.r.vec3(key);
  if (c.x < 0 || c.y < 0 || c.z < 0 || c.x > 1 || c.y > 1 || c.z > 1) {
    n.r.fault(std::string(key) + ": expected three numbers from 0 to 1 [red, green, blue]");
  }
  return {c.x, c.y, c.z, 1};
}

// An absent key quietly gives the fallback; an unknown name gives it too, but with a fault that
// lists the accepted names.
engine::Surface readSurface(Node& n, std::string_view key, engine::Surface fallback) {
  if (!n.r.isObject() || !n.r.has(key)) return fallback;
  std::string name = n.r.text(key);
  if (auto s = surfaceNamed(name)) return *s;
  n.r.fault(std::string(key) + ": unknown surface \"" + name + "\" (expected " + surfaceNames() + ")");
  return fallback;
}

// Passing the member's own value as the fallback keeps the default set by LevelSurfaces for every
// field the data leaves out.
LevelSurfaces readSurfaces(Node n) {
  n.onlyKeys({"ground", "walls", "obstacles", "ramps"});
  LevelSurfaces s;
  s.ground = readSurface(n, "ground", s.ground);
  s.walls = readSurface(n, "walls", s.walls);
  s.obstacles = readSurface(n, "obstacles", s.obstacles);
  s.ramps = readSurface(n, "ramps", s.ramps);
  return s;
}

LevelTheme readTheme(Node n) {
  n.onlyKeys({"ground", "walls", "obstacles", "ramps", "sky", "fog", "fogDistance", "surfaces"});
  LevelTheme t;
  t.ground = readColor(n, "ground");
  t.walls = readColor(n, "walls");
  t.obstacles = readColor(n, "obstacles");
  t.ramps = readColor(n, "ramps");
  t.sky = readColor(n, "sky");
  t.fog = readColor(n, "fog");
  t.fogDistance = n.r.number("fogDistance", 50, 5000);
  if (n.r.isObject() && n.r.has("surfaces")) t.surfaces = readSurfaces(n.object("surfaces"));
  return t;
}

// `faults` is the list the reader adds to: a value that could not be read is not checked further.
// `sound` tells whether the ground's place and size can be built on.
TerrainSpec readTerrain(Node n, const GroundSpec& ground) {
  TerrainSpec t;
  std::string type = n.r.text("type");
  // The type is settled before the keys are checked because the two shapes accept different
  // fields: a heading on a hill is reported as unknown.
  if (type == "hill") {
    n.onlyKeys({"type", "position", "size"});
  } else if (type == "bank") {
    n.onlyKeys({"type", "position", "size", "heading"});
    t.shape = TerrainShape::Bank;
    t.heading = n.r.number("heading", -360, 360);
  } else {
    // Without a known shape neither the accepted keys nor the slope formula is settled, so reading
    // stops at this one fault.
    n.r.fault("type: unknown terrain \"" + type + "\" (expected hill or bank)");
    return t;
  }
  t.position = n.r.vec3("position");
  t.size = n.r.vec3("size");
  // The order matters: steepest() divides by the size, so the size must be in range before the
  // slope is worked out. The chain stops at its first fault.
  if (t.size.x < 8 || t.size.z < 8 || t.size.x > 600 || t.size.z > 600 || t.size.y < 0.3f || t.size.y > 40) {
    n.r.fault("size: expected 8 to 600 m across and along, 0.3 to 40 m high [across, height, along]");
  } else if (float slope = t.steepest(); slope > kMaxTerrainSlope) {
    n.r.fault("size: slopes of " + oneDecimal(slope) + " degrees; a car climbs at most " +
              oneDecimal(kMaxTerrainSlope) + ", so make it lower or wider");
  } else if (!ground.covers(t.position, 0.5f * std::max(t.size.x, t.size.z))) {
    // The margin is half the longer side whatever the heading, so a bank of 100 by 20 m must stand
    // 50 m inside every edge of the ground, even across its short side.
    n.r.fault("position: its foot reaches beyond the ground");
  } else if (std::abs(t.position.y - ground.top()) > 0.01f) {
    // GroundSpec::heightAt adds a shape's rise to top() and does not look at position.y, so a foot
    // at another height would contradict the heights the starts are checked against.
    n.r.fault("position: its foot stands on the ground's top (height " + oneDecimal(ground.top()) + " m)");
  }
  return t;
}

GroundSpec readGround(Node n, const std::vector<std::string>& faults, bool& sound) {
  n.onlyKeys({"position", "size", "terrain"});
  GroundSpec g;
  // Taken after onlyKeys, so that an unknown field does not make the ground unsound; a rise in the
  // count from here on means position or size could not be read.
  const std::size_t before = faults.size();
  g.position = n.r.vec3("position");
  g.size = n.r.vec3("size");
  // Stays false through the early return below and through each range fault, and turns true just
  // when place and size have passed all tests.
  sound = false;
  if (faults.size() != before) return g;
  if (g.size.x < 40 || g.size.z < 40 || g.size.x > 3000 || g.size.z > 3000 || g.size.y < 0.2f || g.size.y > 20) {
    n.r.fault("size: expected 40 to 3000 m across, 0.2 to 20 m thick [width, thickness, depth]");
  } else if (std::abs(g.top()) > 5) { // a faulty thickness would put the top off as well
    n.r.fault("position: the ground's top must lie within 5 m of height 0");
  } else {
    sound = true;
  }
  // Terrain is checked against the ground's edges and top, so it is read once those are known to
  // be sound. A faulty shape is reported but still added, and does not make the ground unsound.
  if (sound && n.withinLimit("terrain", kMaxTerrain, "terrain shapes")) {
    for (auto& t : n.optionalList("terrain")) g.terrain.push_back(readTerrain(t, g));
  }
  return g;
}

// Both ends count as inside, and all three components must fit.
bool inRange(Vec3 v, float min, float max) {
  return v.x >= min && v.y >= min && v.z >= min && v.x <= max && v.y <= max && v.z <= max;
}

// The shapes each kind of solid may take.
struct SolidKind {
  // The key of the list in the data, quoted in the fault about a wrong type.
  std::string_view list;
  std::vector<SolidShape> shapes;
  bool ramp = false; // must be drivable up
};
// Used in both directions: readSolid finds the shape for a name, shapeName the name for a shape. A
// new shape needs an entry here and a case in readSolid's switch.
constexpr std::pair<std::string_view, SolidShape> kShapeNames[] = {{"box", SolidShape::Box},
                                                                   {"sphere", SolidShape::Sphere},
                                                                   {"capsule", SolidShape::Capsule},
                                                                   {"wedge", SolidShape::Wedge}};

std::string_view shapeName(SolidShape s) {
  for (auto [name, shape] : kShapeNames) {
    if (shape == s) return name;
  }
  return "box";
}

// Reads one solid in three steps: the type against the shapes its kind allows, the fields of that
// shape, then the placing common to all. Sizes end up as full extents whatever the data gives, so
// a sphere of radius 2 is stored as 4, 4, 4.
SolidSpec readSolid(Node n, const SolidKind& kind, const GroundSpec& ground) {
  SolidSpec s;
  // A missing type means a box, so plain walls need not name one.
  std::string type = n.r.text("type", "box");
  bool known = false;
  for (auto [name, shape] : kShapeNames) {
    if (name != type) continue;
    // A real shape that this kind does not allow, such as a sphere among walls, leaves `known`
    // false and is reported just like a misspelt one.
    for (SolidShape allowed : kind.shapes) known = known || allowed == shape;
    s.shape = shape;
  }
  if (!known) {
    std::string expected;
    for (SolidShape allowed : kind.shapes)
      expected += (expected.empty() ? "" : " or ") + std::string(shapeName(allowed));
    n.r.fault("type: unknown type \"" + type + "\" among " + std::string(kind.list) + " (expected " + expected + ")");
    return s;
  }
  // The accepted keys depend on the shape, so a radius on a box or a size on a sphere is reported
  // as an unknown field.
  switch (s.shape) {
  case SolidShape::Box:
  case SolidShape::Wedge:
    n.onlyKeys({"type", "position", "size", "rotation"});
    s.size = n.r.vec3("size");
    if (!inRange(s.size, 0.1f, 3000)) n.r.fault("size: expected three numbers from 0.1 to 3000 m");
    break;
  case SolidShape::Sphere: {
    n.onlyKeys({"type", "position", "radius", "rotation"});
    float d = 2 * n.r.number("radius", 0.2f, 100);
    s.size = {d, d, d};
    break;
  }
  case SolidShape::Capsule: {
    n.onlyKeys({"type", "position", "radius", "height", "rotation"});
    float d = 2 * n.r.number("radius", 0.1f, 50);
    float h = n.r.number("height", 0.2f, 200);
    if (h < d) n.r.fault("height: a capsule is at least as tall as it is wide (" + oneDecimal(d) + " m)");
    // The larger of the two keeps the extents those of a possible capsule after the fault above.
    // Radius 0.5 and height 1.8 give 1, 1.8, 1; a height equal to the width is accepted.
    s.size = {d, std::max(h, d), d};
    break;
  }
  }
  s.position = n.r.vec3("position");
  s.rotation = n.r.vec3("rotation", Vec3{});
  if (!inRange(s.rotation, -360, 360)) n.r.fault("rotation: expected three angles from -360 to 360 degrees");
  // Tests the centre alone. The solid's size plays no part, so a wall standing along the edge may
  // reach past it.
  if (!ground.covers(s.position)) n.r.fault("position: not over the ground");
  if (kind.ramp) {
    if (s.shape == SolidShape::Box) {
      // The steeper of pitch and roll counts, and the turn about y is free: pitch 0 with roll -15
      // gives a tilt of 15 and passes.
      float tilt = std::max(std::abs(s.rotation.x), std::abs(s.rotation.z));
      if (tilt < 3 || tilt > 40) n.r.fault("rotation: a box ramp is tilted 3 to 40 degrees (pitch or roll)");
    } else if (s.size.y > s.size.z * 0.85f) {
      // The slope is taken as height over length, and a ratio of 0.85 is about 40.4 degrees: a
      // wedge 4 m long may be up to 3.4 m high.
      n.r.fault("size: a wedge ramp this steep (over 40 degrees) cannot be driven up");
    }
  }
  return s;
}

// The lists sit directly in the section's own node, beside its other fields, so each caller must
// name walls, obstacles and ramps in its own onlyKeys. The limit here is per list; readLevelSpec
// checks the total over all modes.
SolidSet readSolids(Node& n, const GroundSpec& ground) {
  SolidSet set;
  const SolidKind walls{"walls", {SolidShape::Box}};
  const SolidKind obstacles{"obstacles", {SolidShape::Box, SolidShape::Sphere, SolidShape::Capsule, SolidShape::Wedge}};
  // The last value turns on the slope check. That check treats whatever is not a box as a wedge,
  // so another shape added here would need a rule of its own in readSolid.
  const SolidKind ramps{"ramps", {SolidShape::Box, SolidShape::Wedge}, true};
  if (n.withinLimit("walls", kMaxSolids, "solids")) {
    for (auto& w : n.optionalList("walls")) set.walls.push_back(readSolid(w, walls, ground));
  }
  if (n.withinLimit("obstacles", kMaxSolids, "solids")) {
    for (auto& o : n.optionalList("obstacles")) set.obstacles.push_back(readSolid(o, obstacles, ground));
  }
  if (n.withinLimit("ramps", kMaxSolids, "solids")) {
    for (auto& r : n.optionalList("ramps")) set.ramps.push_back(readSolid(r, ramps, ground));
  }
  return set;
}

SpawnSpec readSpawn(Node n, const GroundSpec& ground) {
  n.onlyKeys({"position", "heading"});
  SpawnSpec s;
  s.position = n.r.vec3("position");
  s.heading = n.r.number("heading", -360, 360);
  // Height is measured from the flat top, not from the terrain under the car. That is enough
  // because the last test of the chain lets at most kLevelGround of terrain lie there.
  if (!ground.covers(s.position, 3)) {
    n.r.fault("position: not on the ground (at least 3 m inside its edges)");
  } else if (s.position.y < ground.top() + 0.3f || s.position.y > ground.top() + 3) {
    n.r.fault("position: expected a height 0.3 to 3 m above the ground's top (" + oneDecimal(ground.top()) + " m)");
  } else if (float rise = ground.heightAt(s.position) - ground.top(); rise > kLevelGround) {
    n.r.fault("position: on a slope of the terrain, " + oneDecimal(rise) + " m up; a car starts on level ground");
  }
  return s;
}

// The bounds, start and enemy nodes are kept in variables because readSpawn takes a copy, and the
// checks between them still have to report at the right entry afterwards.
FightSpec readFight(Node n, const GroundSpec& ground) {
  n.onlyKeys({"bounds", "start", "enemy", "walls", "obstacles", "ramps"});
  FightSpec f;
  Node bounds = n.object("bounds");
  bounds.onlyKeys({"min", "max"});
  f.boundsMin = bounds.r.vec3("min");
  f.boundsMax = bounds.r.vec3("max");
  // Height plays no part in the arena. A swapped min and max gives a negative difference and fails
  // here too. Two opposite corners are enough for the ground test that follows, since both
  // rectangles lie along the axes.
  if (f.boundsMax.x - f.boundsMin.x < 20 || f.boundsMax.z - f.boundsMin.z < 20) {
    bounds.r.fault("max: expected at least 20 m beyond min in x and z");
  } else if (!ground.covers(f.boundsMin) || !ground.covers(f.boundsMax)) {
    bounds.r.fault("the arena reaches beyond the ground");
  }
  Node start = n.object("start");
  Node enemy = n.object("enemy");
  f.start = readSpawn(start, ground);
  f.enemy = readSpawn(enemy, ground);
  if (!f.contains(f.start.position)) start.r.fault("position: outside the arena's bounds");
  if (!f.contains(f.enemy.position)) enemy.r.fault("position: outside the arena's bounds");
  if (distance(f.start.position, f.enemy.position) < 15) {
    enemy.r.fault("position: expected at least 15 m from the player's start, so the fight does not begin in contact");
  }
  f.solids = readSolids(n, ground);
  return f;
}

WaypointSpec readWaypoint(Node n, const GroundSpec& ground) {
  n.onlyKeys({"position", "radius", "speed"});
  WaypointSpec w;
  w.position = n.r.vec3("position");
  w.radius = n.r.number("radius", 1, 40);
  w.speed = n.r.number("speed", 0.1f, 1);
  if (!ground.covers(w.position)) n.r.fault("position: not over the ground");
  return w;
}

// Closed and not degenerate: no two consecutive waypoints at one place or absurdly far apart,
// including the closing step from the last back to the first, and an enclosed area.
bool checkChain(Node& race, std::vector<Node>& nodes, const std::vector<WaypointSpec>& course) {
  const std::size_t n = course.size();
  // No fault is added here; readRace has already asked for at least three entries when it read the
  // list.
  if (n < 3) return false;
  bool ok = true;
  for (std::size_t i = 0; i < n; ++i) {
    // Wraps round, so with four waypoints the last pass compares number 3 with number 0, the step
    // that closes the course.
    std::size_t j = (i + 1) % n;
    float len = flatDistance(course[i].position, course[j].position);
    if (len >= kMinSegment && len <= kMaxSegment) continue;
    ok = false;
    std::string range = "; expected " + oneDecimal(kMinSegment) + " to " + oneDecimal(kMaxSegment) + " m";
    // The closing step is reported at the last waypoint, any other at the later of its two, with a
    // text that explains why waypoints[0] is involved.
    if (j == 0) {
      nodes[i].r.fault("position: the course closes by itself from the last waypoint back to waypoints[0], " +
                       oneDecimal(len) + " m away" + range);
    } else {
      nodes[j].r.fault("position: " + oneDecimal(len) + " m from waypoints[" + std::to_string(i) + "]" + range);
    }
  }
  // Sums cross products of neighbouring points, which gives twice the enclosed area, signed by the
  // direction of travel; hence the abs and the half below. A square of 20 m sides sums to 800, so
  // 400 m², which just passes. Loops driven in opposite senses subtract from each other. Doubles
  // keep the large products from losing the small differences.
  double area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Vec3 a = course[i].position, b = course[(i + 1) % n].position;
    area += static_cast<double>(a.x) * b.z - static_cast<double>(b.x) * a.z;
  }
  area = std::abs(area) * 0.5;
  if (area < kMinCourseArea) {
    race.r.fault("waypoints: the course encloses only " + oneDecimal(static_cast<float>(area)) +
                 " m²; it must go round, not out and back along one line");
    ok = false;
  }
  return ok;
}

// Projects the start onto the course and judges it by the nearest segment. The heading is compared
// just when the position is close enough, since the direction of a far-off segment would say
// little. The rival skips it because readRace already holds its heading to within 30 degrees of
// the player's.
void checkOnCourse(Node& spawn, const SpawnSpec& s, const std::vector<WaypointSpec>& course, bool checkHeading) {
  CoursePoint p = nearestOnCourse(course, s.position);
  if (p.offset > kOnCourse) {
    spawn.r.fault("position: " + oneDecimal(p.offset) + " m off the course (expected within " + oneDecimal(kOnCourse) +
                  " m)");
  } else if (checkHeading && angleBetweenFlat(s.direction(), p.direction) > kMaxTurnAway) {
    spawn.r.fault("heading: faces " + oneDecimal(angleBetweenFlat(s.direction(), p.direction)) +
                  " degrees away from the course's driving direction");
  }
}

// The centre line is a closed loop given as one flat list of numbers. When that list is too long
// or malformed the road comes back with its width and colours but without centre points.
RoadSpec readRoad(Node n, const GroundSpec& ground) {
  n.onlyKeys({"width", "color", "surface", "lines", "line"});
  RoadSpec road;
  road.width = n.r.number("width", 4, 40);
  road.color = readColor(n, "color");
  road.surface = readSurface(n, "surface", road.surface);
  road.lines = n.r.flag("lines", false);
  if (!n.withinLimit("line", 2 * kMaxRoadPoints, "numbers in a road's line")) return road;
  // Goes to the raw value, as the entries are bare numbers that need no reader each.
  const DataValue* line = n.v ? n.v->find("line") : nullptr;
  const DataValue::Array* numbers = line ? line->asArray() : nullptr;
  std::vector<float> xz;
  for (std::size_t i = 0; numbers && i < numbers->size(); ++i) {
    const double* d = (*numbers)[i].asNumber();
    if (!d || !std::isfinite(*d) || std::abs(*d) > 1e6) {
      // Clearing the pointer marks the whole list as bad, so the test below adds a single fault
      // however many entries are wrong.
      numbers = nullptr;
      break;
    }
    xz.push_back(static_cast<float>(*d));
  }
  // A missing list, a bad entry, an odd count and fewer than three points all end here. Six
  // numbers make the smallest road, seven are refused.
  if (!numbers || xz.size() % 2 != 0 || xz.size() < 6) {
    n.r.fault("line: expected a list of at least three points as numbers x, z, x, z, …");
    return road;
  }
  for (std::size_t i = 0; i < xz.size(); i += 2) road.centre.push_back({xz[i], 0, xz[i + 1]});
  // Stops at the first bad point, because one shifted stretch could otherwise add a fault for each
  // of up to 2000 points.
  for (std::size_t i = 0; i < road.centre.size(); ++i) {
    Vec3 p = road.centre[i], q = road.centre[(i + 1) % road.centre.size()];
    // A lambda, so that the text is put together just for a point that fails.
    auto which = [&] {
      return "line: point " + std::to_string(i) + " (" + oneDecimal(p.x) + ", " + oneDecimal(p.z) + ")";
    };
    if (!ground.covers(p, road.width * 0.5f)) {
      n.r.fault(which() + " is not over the ground with the road's width");
      break;
    }
    // The step from the last point to the first is tested too, so the first point must not be
    // repeated at the end: that step would be 0 m.
    if (float step = flatDistance(p, q); step < 0.5f || step > 60) {
      n.r.fault(which() + " lies " + oneDecimal(step) +
                " m from the next; expected 0.5 to 60 m, the last leading back to the first");
      break;
    }
  }
  return road;
}

// Reads all parts of the race before comparing them. `root` is passed along for one case: a time
// limit that is too short may belong to the level instead of the race.
RaceSpec readRace(Node n, const GroundSpec& ground, Node& root, int levelTimeLimit) {
  n.onlyKeys({"start", "rival", "laps", "timeLimit", "waypoints", "finish", "walls", "obstacles", "ramps", "road"});
  RaceSpec race;
  race.laps = n.r.whole("laps", 1, kMaxLaps);
  // 0 stands for a race without a limit of its own, and the level's is then used for the check at
  // the end.
  race.timeLimit = n.r.isObject() && n.r.has("timeLimit") ? n.r.whole("timeLimit", 60, 600) : 0;
  const int timeLimit = race.timeLimit > 0 ? race.timeLimit : levelTimeLimit;
  Node start = n.object("start");
  Node rival = n.object("rival");
  race.start = readSpawn(start, ground);
  race.rival = readSpawn(rival, ground);
  // Too many waypoints end the reading here, so finish, solids and road are left at their
  // defaults.
  if (!n.withinLimit("waypoints", kMaxWaypoints, "waypoints")) return race;
  auto nodes = n.list("waypoints", 3);
  for (auto& w : nodes) race.waypoints.push_back(readWaypoint(w, ground));

  Node finish = n.object("finish");
  finish.onlyKeys({"position", "size", "heading"});
  race.finish.position = finish.r.vec3("position");
  race.finish.size = finish.r.vec3("size");
  race.finish.heading = finish.r.number("heading", -360, 360);
  const Vec3 fs = race.finish.size;
  if (fs.x < 4 || fs.x > 80 || fs.y < 1 || fs.y > 20 || fs.z < 0.5f || fs.z > 20) {
    finish.r.fault("size: expected 4 to 80 m across, 1 to 20 m high and 0.5 to 20 m deep");
  }
  race.solids = readSolids(n, ground);
  if (n.r.isObject() && n.r.has("road")) race.road = readRoad(n.object("road"), ground);

  float gap = distance(race.start.position, race.rival.position);
  if (gap < 3 || gap > 15)
    rival.r.fault("position: " + oneDecimal(gap) + " m from the player's start; expected on the grid, 3 to 15 m away");
  if (angleBetweenFlat(race.start.direction(), race.rival.direction()) > 30) {
    rival.r.fault("heading: expected within 30 degrees of the player's start heading");
  }
  // The checks below project points onto the course, which means little unless it is a proper
  // loop. Solids and road are read before this point, so their faults are reported either way.
  if (!checkChain(n, nodes, race.waypoints)) return race;

  checkOnCourse(start, race.start, race.waypoints, true);
  checkOnCourse(rival, race.rival, race.waypoints, false);
  CoursePoint f = nearestOnCourse(race.waypoints, race.finish.position);
  float nearest = std::numeric_limits<float>::max();
  for (const auto& w : race.waypoints) nearest = std::min(nearest, flatDistance(w.position, race.finish.position));
  // The allowed offset is half the finish's width, but at most kOnCourse: a finish 10 m wide may
  // lie 5 m off, one 40 m wide 12 m. The tests after it use the position along the course, so they
  // wait until the finish is known to lie on it; the first failure ends the chain.
  if (f.offset > std::min(fs.x * 0.5f, kOnCourse)) {
    finish.r.fault("position: " + oneDecimal(f.offset) + " m off the course; the course must pass through the finish");
  } else if (nearest > kFinishNearWaypoint) {
    finish.r.fault("position: " + oneDecimal(nearest) + " m from the nearest waypoint (expected within " +
                   oneDecimal(kFinishNearWaypoint) + " m)");
  } else if (float turn = angleBetweenFlat(SpawnSpec{{}, race.finish.heading}.direction(), f.direction);
             turn > kMaxTurnAway) {
    finish.r.fault("heading: turned " + oneDecimal(turn) + " degrees away from the course's driving direction");
  } else if (float line = distanceToLine(race); line > kMaxGridToLine) {
    finish.r.fault("position: " + oneDecimal(line) + " m along the course from the start; the line where a lap " +
                   "starts and ends must be at most " + oneDecimal(kMaxGridToLine) + " m ahead of the grid");
  } else if (f.along < courseLength(race.waypoints) -
                           flatDistance(race.waypoints.back().position, race.waypoints.front().position)) {
    // Positions along the course start at waypoints[0], so the closing stretch is the top end of
    // the range. On a 400 m course whose last stretch is 30 m, the finish must lie at 370 m or
    // beyond.
    finish.r.fault("position: the line where a lap starts and ends must lie between the last waypoint and the first");
  } else if (float d = raceDistance(race); d < kMinRaceDistance) {
    n.r.fault("laps: " + std::to_string(race.laps) + " laps make only " + oneDecimal(d) + " m (expected at least " +
              oneDecimal(kMinRaceDistance) + " m)");
  } else if (float left = static_cast<float>(timeLimit) - kStartSeconds - d / kBriskSpeed; left < kThreeStarSeconds) {
    // The fault goes to whichever node set the limit in force. With 120 s, a race of 1500 m takes
    // 60 s at the brisk pace and leaves 55 s after the start allowance, which passes; 1750 m
    // leaves 45 s and fails.
    Node& limit = race.timeLimit > 0 ? n : root;
    limit.r.fault("timeLimit: " + std::to_string(timeLimit) + " s leaves " + oneDecimal(left) +
                  " s after a brisk race of " + oneDecimal(d) + " m at " + oneDecimal(kBriskSpeed) +
                  " m/s; three stars need " + oneDecimal(kThreeStarSeconds) + " s left");
  }
  return race;
}

SceneryItem readSceneryItem(Node n, const GroundSpec& ground) {
  n.onlyKeys({"kind", "position", "heading", "size", "color", "surface"});
  SceneryItem item;
  item.kind = n.r.text("kind");
  const SceneryKind* kind = findSceneryKind(item.kind);
  if (!kind) {
    n.r.fault("kind: unknown scenery \"" + item.kind + "\" (expected " + sceneryKindNames() + ")");
    // Size, colour and surface fall back to those of the kind, so without a kind nothing further
    // can be read.
    return item;
  }
  item.position = n.r.vec3("position");
  item.heading = n.r.number("heading", -360, 360, 0.0f);
  item.size = n.r.vec3("size", kind->size);
  item.color = kind->color;
  if (n.r.isObject() && n.r.has("color")) item.color = readColor(n, "color");
  item.surface = readSurface(n, "surface", kind->surface);
  if (!inRange(item.size, 0.2f, 300)) n.r.fault("size: expected three numbers from 0.2 to 300 m");
  if (item.position.y < -5 || item.position.y > 100) {
    n.r.fault("position: expected a height from -5 to 100 m above the ground under it");
  }
  // A negative margin widens the area instead of shrinking it: on ground 400 m across, a piece may
  // stand up to 1000 m from the centre.
  if (!ground.covers(item.position, -kSceneryReach)) {
    n.r.fault("position: more than " + oneDecimal(kSceneryReach) + " m beyond the ground, where nobody sees it");
  }
  return item;
}

FreePlaySpec readFreePlay(Node n, const GroundSpec& ground) {
  n.onlyKeys({"spawn", "walls", "obstacles", "ramps"});
  FreePlaySpec f;
  f.spawn = readSpawn(n.object("spawn"), ground);
  f.solids = readSolids(n, ground);
  return f;
}

} // namespace

// Pads to two digits: 3 gives levels/level03.json, while 100 keeps its three. Even the longest int
// fits the buffer, with 29 characters including the end mark.
std::string levelFileName(int number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "levels/level%02d.json", number);
  return buf;
}

// Moves the point into the shape's own frame by shifting, turning back by the heading and dividing
// by the size, then asks the unit profile. At heading 90 a point 10 m towards +x gives u = 0 and w
// = 10 / size.z, so the length follows the heading as SpawnSpec::direction does. The result is the
// rise above the foot, not a world height.
float TerrainSpec::heightAt(Vec3 p) const {
  // A shape without extent adds no height, and the divisions below would otherwise be by zero.
  if (size.x <= 0 || size.z <= 0) return 0;
  const float h = heading * engine::kDegToRad;
  const float dx = p.x - position.x, dz = p.z - position.z;
  const float u = (dx * std::cos(h) - dz * std::sin(h)) / size.x;
  const float w = (dx * std::sin(h) + dz * std::cos(h)) / size.z;
  const float unit = shape == TerrainShape::Hill ? engine::hillHeight(u, w) : engine::bankHeight(u, w);
  // Shifts the unit height so that -0.5 becomes 0 m and 0.5 becomes the full size.y.
  return (unit + 0.5f) * size.y;
}

float TerrainSpec::steepest() const {
  // The profile's steepest gradient is pi/2 of its height over its run.
  float across = size.y * engine::kPi / std::min(size.x, size.z);
  if (shape == TerrainShape::Bank) {
    // A bank has two slopes to compare: across it the run is half the width, at its ends the share
    // kBankEndShare of its length. The steeper one counts.
    across = std::max(size.y * engine::kPi / size.x, size.y * engine::kPi / (2 * engine::kBankEndShare * size.z));
  }
  return std::atan(across) * engine::kRadToDeg;
}

float GroundSpec::heightAt(Vec3 p) const {
  float rise = 0;
  // Overlapping shapes do not add up; the highest wins, so rises of 2 m and 3 m give 3 m. Starting
  // from 0 keeps the result from falling below top().
  for (const TerrainSpec& t : terrain) rise = std::max(rise, t.heightAt(p));
  return top() + rise;
}

// Heading 0 faces +z and 90 faces +x; the result is level and of length 1.
Vec3 SpawnSpec::direction() const {
  float h = heading * engine::kDegToRad;
  return {std::sin(h), 0, std::cos(h)};
}

// The edge itself counts as covered and height is ignored. A positive margin shrinks the
// rectangle, a negative one widens it.
bool GroundSpec::covers(Vec3 p, float margin) const {
  return std::abs(p.x - position.x) <= size.x * 0.5f - margin && std::abs(p.z - position.z) <= size.z * 0.5f - margin;
}

bool FightSpec::contains(Vec3 p) const {
  return p.x >= boundsMin.x && p.x <= boundsMax.x && p.z >= boundsMin.z && p.z <= boundsMax.z;
}

// Includes the stretch from the last waypoint back to the first. An empty course gives 0, as the
// loop holding the modulo does not run.
float courseLength(const std::vector<WaypointSpec>& course) {
  float total = 0;
  for (std::size_t i = 0; i < course.size(); ++i) {
    total += flatDistance(course[i].position, course[(i + 1) % course.size()].position);
  }
  return total;
}

CoursePoint nearestOnCourse(const std::vector<WaypointSpec>& course, Vec3 p) {
  // An empty course returns this value unchanged, with an offset larger than any limit it is
  // compared with.
  CoursePoint best{0, std::numeric_limits<float>::max(), Vec3::forward()};
  float along = 0;
  for (std::size_t i = 0; i < course.size(); ++i) {
    Vec3 a = course[i].position, b = course[(i + 1) % course.size()].position;
    Vec3 ab{b.x - a.x, 0, b.z - a.z};
    float len = ab.length();
    // Two waypoints at one place have no direction, and dividing by their distance would spoil the
    // result.
    if (len < 1e-4f) continue;
    Vec3 dir = ab / len;
    // Projects the point onto the segment and holds it between the ends; unclamped, it would be
    // measured to the endless line. From (0, 0) to (100, 0), a point at (30, 5) gives t = 30 and
    // an offset of 5.
    float t = std::clamp((p.x - a.x) * dir.x + (p.z - a.z) * dir.z, 0.0f, len);
    float off = flatDistance(p, a + dir * t);
    // The strict comparison lets the earlier segment win a tie, so a point as near to two segments
    // takes the direction of the first.
    if (off < best.offset) best = {along + t, off, dir};
    along += len;
  }
  return best;
}

// Measured in the driving direction, so a negative difference means the line lies past
// waypoints[0] and a lap is added. On a 400 m course, a start at 390 and a finish at 5 give 15 m;
// a finish at 385, just behind the start, gives 395 m.
float distanceToLine(const RaceSpec& race) {
  float length = courseLength(race.waypoints);
  if (length <= 0) return 0;
  float d = nearestOnCourse(race.waypoints, race.finish.position).along -
            nearestOnCourse(race.waypoints, race.start.position).along;
  return d < 0 ? d + length : d;
}

// The way from the grid to the line comes on top of the full laps: 20 m and three laps of 400 m
// make 1220 m.
float raceDistance(const RaceSpec& race) {
  return distanceToLine(race) + static_cast<float>(race.laps) * courseLength(race.waypoints);
}

// The level is returned even when faults were found, with the faulty pieces still in it, so it is
// complete just when `faults` has gained no entry.
LevelSpec readLevelSpec(const DataValue& file, std::vector<std::string>& faults) {
  Node root{DataReader(file, "", faults), &file};
  root.onlyKeys({"name", "timeLimit", "theme", "ground", "walls", "obstacles", "ramps", "barriers", "fight", "race",
                 "freePlay", "scenery"});
  LevelSpec level;
  level.name = root.r.text("name");
  const DataValue* name = file.find("name");
  // Limited to a name that really is a text but empty; a missing or wrongly typed one is left to
  // the read above.
  if (name && name->asString() && level.name.empty()) root.r.fault("name: expected a non-empty text");
  level.timeLimit = root.r.whole("timeLimit", 90, 180);
  level.theme = readTheme(root.object("theme"));
  bool groundSound = false;
  level.ground = readGround(root.object("ground"), faults, groundSound);
  // Everything else is placed relative to the ground; a faulty ground would make every piece look
  // misplaced, so the rest is checked against a boundless floor at height 0 and the ground's own
  // fault is reported once.
  GroundSpec placing = level.ground;
  // Changes the copy alone; level.ground keeps what was read. Its top is -0.5 + 1 / 2 = 0, and its
  // empty terrain list keeps starts from being refused for a slope.
  if (!groundSound) placing = {{0, -0.5f, 0}, {1e9f, 1, 1e9f}, {}};
  level.solids = readSolids(root, placing);
  const SolidKind barrier{"barriers", {SolidShape::Box}};
  if (root.withinLimit("barriers", kMaxSolids, "solids")) {
    // Barriers take boxes alone and are kept as the walls of their own set, so they count towards
    // the total below.
    for (auto& b : root.optionalList("barriers")) level.barriers.walls.push_back(readSolid(b, barrier, placing));
  }
  level.fight = readFight(root.object("fight"), placing);
  level.race = readRace(root.object("race"), placing, root, level.timeLimit);
  level.freePlay = readFreePlay(root.object("freePlay"), placing);
  if (root.withinLimit("scenery", kMaxScenery, "pieces of scenery")) {
    for (auto& item : root.optionalList("scenery")) level.scenery.push_back(readSceneryItem(item, placing));
  }
  // The limits on single lists do not bound their sum: 1200 walls and 900 barriers pass one by
  // one, but their 2100 solids together are refused here.
  const std::size_t solids = level.solids.count() + level.barriers.count() + level.fight.solids.count() +
                             level.race.solids.count() + level.freePlay.solids.count();
  if (solids > kMaxSolids) {
    root.r.fault("walls, obstacles, ramps and barriers: " + std::to_string(solids) +
                 " in all modes together; a level holds at most " + std::to_string(kMaxSolids) + " solids");
  }
  return level;
}

} // namespace rb::content
