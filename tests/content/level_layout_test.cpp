/*
 * Tests the reading and checking of level files, first on a made-up level held as text, then on
 * the levels that ship with the game. The text tests swap one snippet of a good level for a bad
 * one, parse it, hand it to readLevelSpec and look for the expected wording among the faults it
 * collects. The GameData test goes one layer up: it breaks a file in a temporary copy of the
 * assets and expects loadGameData to return null and name that file. The shipped-level tests load
 * the real assets and measure them, for rising difficulty, for clear starts and courses, and for
 * places that differ from one another.
 */
#include "content/game_data.h"
#include "content/level_layout.h"
#include "platform/data/data_value.h"
#include "platform/resources/resource_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace rb::content {
namespace {

using engine::Vec3;

// A small level that passes every check: two laps of a 800 m square course, whose line lies 8 m
// ahead of the grid, between the last waypoint and the first.
const std::string kWaypoints = R"([
      {"position": [20, 0, -100], "radius": 8, "speed": 1},
      {"position": [100, 0, -100], "radius": 8, "speed": 0.7},
      {"position": [100, 0, 100], "radius": 8, "speed": 0.7},
      {"position": [-100, 0, 100], "radius": 8, "speed": 0.7},
      {"position": [-100, 0, -100], "radius": 8, "speed": 0.7}
    ])";

// The replacements in the tests match this text character by character, spaces and line breaks
// included, so reformatting it makes cases fail to find their snippet. It is joined from
// kWaypoints while the program starts, and globals of one source file are built in the order they
// are defined, so kWaypoints has to stay above it.
const std::string kGood = R"({
  "name": "Test Yard",
  "timeLimit": 120,
  "theme": {"ground": [0.2, 0.2, 0.2], "walls": [0.8, 0.1, 0.1], "obstacles": [0.9, 0.8, 0.1],
            "ramps": [0.5, 0.5, 0.5], "sky": [0.5, 0.7, 0.9], "fog": [0.7, 0.7, 0.8], "fogDistance": 400,
            "surfaces": {"ground": "dirt", "walls": "concrete"}},
  "ground": {"position": [0, -0.5, 0], "size": [300, 1, 300],
             "terrain": [{"type": "hill", "position": [-40, 0, 40], "size": [40, 3, 40]},
                         {"type": "bank", "position": [40, 0, -40], "size": [20, 2, 60], "heading": 45}]},
  "scenery": [{"kind": "tree", "position": [60, 0, 60]},
              {"kind": "crowd", "position": [400, 0, 0], "heading": 90, "size": [20, 5, 6], "color": [0.5, 0.5, 0.5],
               "surface": "concrete"}],
  "walls": [{"position": [0, 1.5, 140], "size": [300, 3, 2]}],
  "obstacles": [{"type": "sphere", "position": [-120, 1, -130], "radius": 2}],
  "fight": {
    "bounds": {"min": [-80, 0, -80], "max": [80, 0, 80]},
    "start": {"position": [0, 1, -40], "heading": 0},
    "enemy": {"position": [0, 1, 40], "heading": 180},
    "obstacles": [{"type": "capsule", "position": [30, 3, 0], "radius": 1, "height": 6}],
    "ramps": [{"type": "wedge", "position": [-30, 1, 0], "size": [7, 2, 10], "rotation": [0, 90, 0]},
              {"type": "box", "position": [-30, 1, 30], "size": [6, 0.6, 10], "rotation": [-12, 0, 0]}]
  },
  "race": {
    "start": {"position": [-3, 1, -100], "heading": 90},
    "rival": {"position": [-3, 1, -106], "heading": 90},
    "laps": 2,
    "waypoints": )" + kWaypoints +
                          R"(,
    "finish": {"position": [5, 2, -100], "size": [16, 4, 3], "heading": 90},
    "walls": [{"position": [-18, 1, -100], "size": [2, 2, 18]}],
    "road": {"width": 14, "color": [0.2, 0.2, 0.2], "surface": "asphalt", "lines": true,
             "line": [20, -100, 60, -100, 100, -100, 100, -50, 100, 0, 100, 50, 100, 100, 50, 100, 0, 100, -50, 100,
                      -100, 100, -100, 50, -100, 0, -100, -50, -100, -100, -40, -100]}
  },
  "freePlay": {"spawn": {"position": [50, 1, 50], "heading": 45}}
})";

// Only the first match is replaced, so a snippet must be long enough to hit the intended place:
// "heading": 45} occurs in the bank and again in the free-play spawn, and the bank wins because it
// comes first. A snippet that is not found fails the test but lets it go on with the unchanged
// text. The text is taken by value, so the shared good level stays as it is.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
  auto at = text.find(what);
  EXPECT_NE(at, std::string::npos) << "the good file has no " << what;
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// Text that does not parse fails the test and yields a single made-up fault, so a caller expecting
// a clean level does not mistake it for one. Faults in a level that parses are returned to the
// caller rather than failing here.
std::vector<std::string> faultsOf(const std::string& text, LevelSpec* out = nullptr) {
  auto parsed = engine::parseData(text);
  EXPECT_TRUE(parsed.value) << parsed.error;
  std::vector<std::string> faults;
  if (!parsed.value) return {"unparsed"};
  LevelSpec spec = readLevelSpec(*parsed.value, faults);
  // The spec is handed out even when there are faults, so a caller that reads it should check the
  // list first.
  if (out) *out = spec;
  return faults;
}

TEST(LevelSpec, AGoodFileIsReadWhole) {
  LevelSpec s;
  auto faults = faultsOf(kGood, &s);
  ASSERT_TRUE(faults.empty()) << faults.front();
  EXPECT_EQ(s.name, "Test Yard");
  EXPECT_EQ(s.timeLimit, 120);
  EXPECT_FLOAT_EQ(s.theme.walls.r, 0.8f);
  // The ground is a box 1 m thick centred at height -0.5, so its top is -0.5 + 0.5 = 0.
  EXPECT_FLOAT_EQ(s.ground.top(), 0);
  ASSERT_EQ(s.solids.obstacles.size(), 1u);
  EXPECT_EQ(s.solids.obstacles[0].shape, SolidShape::Sphere);
  EXPECT_EQ(s.solids.obstacles[0].size, (Vec3{4, 4, 4})) << "a sphere's size is its diameter";
  ASSERT_EQ(s.fight.solids.obstacles.size(), 1u);
  // Radius 1 and height 6 become a box of 2 by 6 by 2: the diameter across, and the height taken
  // as the whole length with the round ends included.
  EXPECT_EQ(s.fight.solids.obstacles[0].size, (Vec3{2, 6, 2}));
  ASSERT_EQ(s.fight.solids.ramps.size(), 2u);
  EXPECT_EQ(s.fight.solids.ramps[0].shape, SolidShape::Wedge);
  EXPECT_EQ(s.fight.solids.ramps[1].rotation, (Vec3{-12, 0, 0}));
  EXPECT_EQ(s.solids.walls[0].shape, SolidShape::Box) << "walls are boxes unless told otherwise";
  EXPECT_EQ(s.race.waypoints.size(), 5u);
  EXPECT_FLOAT_EQ(s.race.waypoints[1].speed, 0.7f);
  EXPECT_EQ(s.race.solids.walls.size(), 1u);
  EXPECT_EQ(s.freePlay.spawn.position, (Vec3{50, 1, 50}));
  // The legs are 80, 200, 200 and 200 m, and the closing one from (-100, -100) back to (20, -100)
  // is 120 m, which makes 800. The course counts as a loop although the file does not repeat its
  // first waypoint.
  EXPECT_NEAR(courseLength(s.race.waypoints), 800, 0.01);
  EXPECT_EQ(s.race.laps, 2);
  EXPECT_EQ(s.raceTimeLimit(), 120) << "without a limit of its own the race has the level's";
  // The grid stands at x = -3 and the finish line at x = 5, both on z = -100.
  EXPECT_NEAR(distanceToLine(s.race), 8, 0.01);
  // The stretch up to the line comes on top of the full laps: 8 + 2 * 800 = 1608 m.
  EXPECT_NEAR(raceDistance(s.race), 1608, 0.01);
  EXPECT_EQ(s.theme.surfaces.ground, engine::Surface::Dirt);
  EXPECT_EQ(s.theme.surfaces.walls, engine::Surface::Concrete);
  EXPECT_EQ(s.theme.surfaces.ramps, engine::Surface::Plain) << "a part without a surface of its own is plain";
  ASSERT_EQ(s.ground.terrain.size(), 2u);
  EXPECT_EQ(s.ground.terrain[1].shape, TerrainShape::Bank);
  EXPECT_FLOAT_EQ(s.ground.terrain[1].heading, 45);
  // The hill is 40 m across and 3 m high, so its foot is 20 m from the centre. The next check
  // stands 10 m out, which is where half the height is left.
  EXPECT_NEAR(s.ground.heightAt({-40, 0, 40}), 3, 1e-4) << "the hill's crest";
  EXPECT_NEAR(s.ground.heightAt({-40, 0, 50}), 1.5f, 1e-4) << "half way down, half its height";
  // A heading of 45 points equally along x and z, so (7, 7) from the centre is 9.9 m along the
  // bank's 60 m length and still on the crest. The next point, (8, -8), is 11.3 m across it,
  // beyond half of its 20 m width.
  EXPECT_NEAR(s.ground.heightAt({40 + 7, 0, -40 + 7}), 2, 1e-4) << "along the bank's crest, heading 45";
  EXPECT_NEAR(s.ground.heightAt({40 + 8, 0, -40 - 8}), 0, 1e-4) << "off the bank's side";
  EXPECT_NEAR(s.ground.heightAt({0, 0, 0}), 0, 1e-6);
  ASSERT_EQ(s.scenery.size(), 2u);
  EXPECT_EQ(s.scenery[0].kind, "tree");
  EXPECT_EQ(s.scenery[0].size, (Vec3{5, 8, 5})) << "the kind's own size";
  EXPECT_EQ(s.scenery[0].surface, engine::Surface::Plain);
  EXPECT_EQ(s.scenery[1].size, (Vec3{20, 5, 6}));
  // The file gives three numbers for a colour; the fourth, alpha, is filled in as 1.
  EXPECT_EQ(s.scenery[1].color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(s.scenery[1].heading, 90);
  EXPECT_FLOAT_EQ(s.race.road.width, 14);
  EXPECT_EQ(s.race.road.surface, engine::Surface::Asphalt);
  EXPECT_TRUE(s.race.road.lines);
  // The road's line is a flat list of x and z pairs, so 32 numbers make 16 points. The fourth
  // pair, 100 and -50, becomes (100, 0, -50).
  ASSERT_EQ(s.race.road.centre.size(), 16u);
  EXPECT_EQ(s.race.road.centre[3], (Vec3{100, 0, -50}));
  // Heading 0 looks along z and 90 along x, which is why the grid, with the course leaving towards
  // larger x, has heading 90.
  Vec3 east = SpawnSpec{{}, 90}.direction();
  EXPECT_NEAR(east.x, 1, 1e-6);
  EXPECT_NEAR(east.z, 0, 1e-6);
}

TEST(LevelSpec, FaultsNameTheFieldAndWhatIsWrong) {
  // Each case replaces the snippet `what` of the good level by `with`, and `fault` is a part of
  // the message that must then appear.
  struct Case {
    std::string what, with, fault;
  };
  const std::string twoWaypoints = R"([{"position": [20, 0, -100], "radius": 8, "speed": 1},
      {"position": [100, 0, -100], "radius": 8, "speed": 1}])";
  // There are enough waypoints here, but they lie on one straight line at z = -100, so the loop
  // they form has no area.
  const std::string outAndBack = R"([{"position": [20, 0, -100], "radius": 8, "speed": 1},
      {"position": [100, 0, -100], "radius": 8, "speed": 1}, {"position": [60, 0, -100], "radius": 8, "speed": 1}])";
  // Cuts the list after its last entry, dropping the closing bracket, and adds the first waypoint
  // again as a sixth. The course closes on its own, so this leaves a closing leg of 0 m.
  const std::string closedByHand =
      kWaypoints.substr(0, kWaypoints.rfind('}') + 1) + R"(, {"position": [20, 0, -100], "radius": 8, "speed": 1}])";
  // Some values pass one check to reach a later one. A limit of 90 s is within 90 to 180, but the
  // 1608 m race takes 69.3 s at the brisk pace, which leaves 20.7; a race limit of 100 leaves 30.7
  // for the same reason. A finish at (-100, 0) is on the course but 100 m from the waypoints at
  // either end of that leg, and one at x = 24 is just past the first waypoint at x = 20. The spawn
  // at x = 149 is inside the edge at 150, yet too close to it.
  const Case cases[] = {
      {R"("timeLimit": 120)", R"("timeLimit": 120.5)", "timeLimit: expected a whole number from 90 to 180"},
      {R"("timeLimit": 120)", R"("timeLimit": 200)", "timeLimit: expected a whole number from 90 to 180"},
      {R"("timeLimit": 120)", R"("timeLimit": 90)", "timeLimit: 90 s leaves 20.7 s after a brisk race of 1608.0 m"},
      {R"("laps": 2)", R"("laps": 2, "timeLimit": 100)", "race: timeLimit: 100 s leaves 30.7 s after a brisk race"},
      {R"("laps": 2)", R"("laps": 2, "timeLimit": 30)", "race.timeLimit: expected a whole number from 60 to 600"},
      {R"("laps": 2)", R"("laps": 0)", "race.laps: expected a whole number from 1 to 10"},
      {R"("laps": 2,)", "", "race.laps: missing"},
      {R"("name": "Test Yard")", R"("name": "")", "name: expected a non-empty text"},
      {R"({"type": "capsule")", R"({"type": "cone")",
       "fight.obstacles[0]: type: unknown type \"cone\" among obstacles"},
      {R"("walls": [{"position": [0, 1.5, 140])", R"("walls": [{"type": "sphere", "position": [0, 1.5, 140])",
       "walls[0]: type: unknown type \"sphere\" among walls (expected box)"},
      {R"("rotation": [-12, 0, 0])", R"("rotation": [0, 0, 0])", "fight.ramps[1]: rotation: a box ramp is tilted"},
      {R"("size": [7, 2, 10])", R"("size": [7, 9, 10])", "fight.ramps[0]: size: a wedge ramp this steep"},
      {R"("size": [7, 2, 10])", R"("size": [7, -2, 10])", "fight.ramps[0]: size: expected three numbers from 0.1"},
      {R"("radius": 1, "height": 6)", R"("radius": 1, "height": 1)",
       "fight.obstacles[0]: height: a capsule is at least"},
      {R"("position": [-120, 1, -130])", R"("position": [-200, 1, -130])",
       "obstacles[0]: position: not over the ground"},
      {R"("enemy": {"position": [0, 1, 40], "heading": 180})", R"("enemy": {"position": [0, 1, 40]})",
       "fight.enemy.heading: missing"},
      {R"("freePlay": {"spawn")", R"("freePlay": {"spwan")", "freePlay: spwan: unknown field (expected spawn, walls"},
      {R"("position": [50, 1, 50])", R"("position": [149, 1, 50])", "freePlay.spawn: position: not on the ground"},
      {R"("position": [50, 1, 50])", R"("position": [50, 8, 50])",
       "freePlay.spawn: position: expected a height 0.3 to 3"},
      {R"("position": [0, 1, -40])", R"("position": [0, 1, -100])",
       "fight.start: position: outside the arena's bounds"},
      {R"("position": [0, 1, 40])", R"("position": [0, 1, -30])", "fight.enemy: position: expected at least 15 m"},
      {R"("min": [-80, 0, -80])", R"("min": [90, 0, -80])", "fight.bounds: max: expected at least 20 m beyond min"},
      {R"("sky": [0.5, 0.7, 0.9])", R"("sky": [0.5, 1.7, 0.9])", "theme: sky: expected three numbers from 0 to 1"},
      {kWaypoints, twoWaypoints, "race.waypoints: expected a list of at least 3 entries"},
      {kWaypoints, outAndBack, "race: waypoints: the course encloses only 0.0 m²"},
      {kWaypoints, closedByHand,
       "race.waypoints[5]: position: the course closes by itself from the last waypoint back to waypoints[0], 0.0 m"},
      {R"("position": [100, 0, 100])", R"("position": [100, 0, -100])",
       "race.waypoints[2]: position: 0.0 m from waypoints[1]"},
      {R"("position": [5, 2, -100])", R"("position": [5, 2, -80])", "race.finish: position: 20.0 m off the course"},
      {R"("position": [5, 2, -100])", R"("position": [-100, 2, 0])",
       "race.finish: position: 100.0 m from the nearest waypoint"},
      {R"("heading": 90},
    "walls")",
       R"("heading": 0},
    "walls")",
       "race.finish: heading: turned 90.0 degrees away"},
      {R"("position": [5, 2, -100])", R"("position": [40, 2, -100])",
       "race.finish: position: 43.0 m along the course from the start"},
      {R"("position": [5, 2, -100])", R"("position": [24, 2, -100])",
       "race.finish: position: the line where a lap starts and ends must lie between the last waypoint and the first"},
      {R"("start": {"position": [-3, 1, -100], "heading": 90})",
       R"("start": {"position": [-3, 1, -100], "heading": 270})", "race.start: heading: faces 180.0 degrees away"},
      {R"("position": [-3, 1, -100])", R"("position": [-3, 1, -125])", "race.start: position: 25.0 m off the course"},
      {R"("position": [-3, 1, -106])", R"("position": [-3, 1, -130])",
       "race.rival: position: 30.0 m from the player's start"},
      {R"("surfaces": {"ground": "dirt")", R"("surfaces": {"ground": "mud")",
       "theme.surfaces: ground: unknown surface \"mud\" (expected plain, asphalt"},
      {R"({"type": "hill")", R"({"type": "crater")",
       "ground.terrain[0]: type: unknown terrain \"crater\" (expected hill or bank)"},
      {R"("size": [40, 3, 40])", R"("size": [40, 20, 40])", "ground.terrain[0]: size: slopes of 57.5 degrees"},
      {R"("position": [-40, 0, 40])", R"("position": [-140, 0, 40])",
       "ground.terrain[0]: position: its foot reaches beyond the ground"},
      {R"("heading": 45})", R"("heading": 45, "slope": 3})",
       "ground.terrain[1]: slope: unknown field (expected type, position, size, heading)"},
      {R"("enemy": {"position": [0, 1, 40])", R"("enemy": {"position": [-40, 1, 40])",
       "fight.enemy: position: on a slope of the terrain, 3.0 m up"},
      {R"({"kind": "tree")", R"({"kind": "windmill")",
       "scenery[0]: kind: unknown scenery \"windmill\" (expected tree, pine"},
      {R"("position": [400, 0, 0])", R"("position": [1400, 0, 0])",
       "scenery[1]: position: more than 800.0 m beyond the ground"},
      {R"("line": [20, -100,)", R"("line": [5, 20, -100,)",
       "race.road: line: expected a list of at least three points"},
      {R"(60, -100, 100, -100, 100, -50)", R"(100, -100, 100, -50)",
       "race.road: line: point 0 (20.0, -100.0) lies 80.0 m from the next"},
      {R"("width": 14)", R"("width": 2)", "race.road.width: expected a number from 4 to 40"},
  };
  for (const Case& c : cases) {
    // Each case starts again from the good level, so a change does not carry over into the next.
    auto faults = faultsOf(replaced(kGood, c.what, c.with));
    bool found = false;
    // One edit may upset several checks, for instance when a moved finish is wrong in two ways, so
    // the wanted message may stand anywhere in the list and further faults are allowed.
    for (const auto& f : faults) found |= f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << "wanted: " << c.fault << "\nfirst fault: " << (faults.empty() ? "none" : faults[0]);
  }
  // This is valid data, so it gets past the parser and tests the reader's own check that the
  // outermost value is an object.
  auto notAnObject = faultsOf("[1, 2]");
  ASSERT_FALSE(notAnObject.empty());
  EXPECT_NE(notAnObject[0].find("the file: expected an object"), std::string::npos) << notAnObject[0];
}

// Everything in a level stands on its ground, so a faulty ground alone must not make every piece
// look misplaced.
TEST(LevelSpec, AFaultyGroundIsReportedOnce) {
  const std::string ground = R"("ground": {"position": [0, -0.5, 0], "size": [300, 1, 300])";
  // In turn: too narrow, too thick, too high up, and a size with a number missing. The pieces of
  // the good level would no longer fit on such a ground, so without special care they would add
  // faults of their own.
  const std::string cases[] = {
      R"("ground": {"position": [0, -0.5, 0], "size": [30, 1, 300])",
      R"("ground": {"position": [0, -0.5, 0], "size": [300, 50, 300])",
      R"("ground": {"position": [0, 20, 0], "size": [300, 1, 300])",
      R"("ground": {"position": [0, -0.5, 0], "size": [300, 1])",
  };
  for (const std::string& bad : cases) {
    auto faults = faultsOf(replaced(kGood, ground, bad));
    ASSERT_EQ(faults.size(), 1u) << bad << "\nfirst: " << faults.front() << "\nlast: " << faults.back();
    // Searching backwards from position 0 can only match at the very beginning, so this asks
    // whether the fault starts with "ground".
    EXPECT_EQ(faults[0].rfind("ground", 0), 0u) << faults[0];
  }
}

// A list one past its limit, and lists within their limits that are too many together.
TEST(LevelSpec, ListsBeyondTheirLimitsAreRefusedNamingTheCount) {
  // Writes a list of n copies of one entry, with a comma before every copy but the first.
  auto repeated = [](const std::string& entry, int n) {
    std::string list = "[";
    for (int i = 0; i < n; ++i) list += (i ? ", " : "") + entry;
    return list + "]";
  };
  const std::string wall = R"({"position": [0, 1.5, 140], "size": [300, 3, 2]})";
  const std::string waypoint = R"({"position": [20, 0, -100], "radius": 8, "speed": 1})";
  const std::string walls = R"("walls": [{"position": [0, 1.5, 140], "size": [300, 3, 2]}])";
  struct Case {
    std::string what, with, fault;
  };
  // The last case keeps each list below 2000 and breaks only the sum: 1500 walls and 501 barriers,
  // plus the five solids left in the good level (one obstacle outside the modes, one obstacle and
  // two ramps in the fight, one wall in the race), make 2006.
  const Case cases[] = {
      {walls, "\"walls\": " + repeated(wall, 2001), "walls: 2001 entries; a level holds at most 2000 solids"},
      {"\"freePlay\": {", "\"freePlay\": {\"obstacles\": " + repeated(wall, 100000) + ", ",
       "freePlay: obstacles: 100000 entries; a level holds at most 2000 solids"},
      {kWaypoints, repeated(waypoint, 501), "race: waypoints: 501 entries; a level holds at most 500 waypoints"},
      {walls, "\"walls\": " + repeated(wall, 1500) + ", \"barriers\": " + repeated(wall, 501),
       "walls, obstacles, ramps and barriers: 2006 in all modes together; a level holds at most 2000 solids"},
  };
  for (const Case& c : cases) {
    auto faults = faultsOf(replaced(kGood, c.what, c.with));
    bool found = false;
    for (const auto& f : faults) found |= f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << "wanted: " << c.fault << "\nfirst fault: " << (faults.empty() ? "none" : faults[0]);
    // A list that is too long has to be refused by its count. Checking its entries as well could
    // give a fault for each of the 100000 copies.
    EXPECT_LE(faults.size(), 3u) << c.fault;
  }
  // The 1990 walls and the five other solids make 1995, which is within the limit.
  EXPECT_TRUE(faultsOf(replaced(kGood, walls, "\"walls\": " + repeated(wall, 1990))).empty())
      << "a level may hold 2000 solids";
}

// A copy of the shipped assets in which the test may break files.
struct AssetCopy {
  std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "level_layout_assets";
  // The directory has a fixed name, so whatever an interrupted run left there is removed before
  // copying. For the same reason two of these objects must not exist at once in the same temporary
  // directory: the second would delete the first one's files.
  AssetCopy() {
    std::filesystem::remove_all(root);
    std::filesystem::copy(engine::defaultAssetRoot(), root, std::filesystem::copy_options::recursive);
  }
  ~AssetCopy() { std::filesystem::remove_all(root); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before anything reads it.
  void write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
};

TEST(GameData, AFaultyLevelFileStopsTheStartNamingTheFileAndTheField) {
  struct Case {
    std::string file, text, fault;
  };
  // The number 1e400 is too large for a double, so it is refused while parsing and the message
  // gives a line, the third, instead of a field. In the file before it the third line holds a
  // bracket that closes nothing.
  const Case cases[] = {
      {"levels/level03.json", replaced(kGood, R"("timeLimit": 120)", R"("timeLimit": 30)"),
       "levels/level03.json: timeLimit: expected a whole number"},
      {"levels/level07.json", "{\n  \"name\": \"x\",\n  ]", "levels/level07.json: line 3"},
      {"levels/level08.json", replaced(kGood, R"("timeLimit": 120)", R"("timeLimit": 1e400)"),
       "levels/level08.json: line 3"},
      {"levels/level10.json", "", "levels/level10.json: "},
      {"levels/level09.json", "/", "levels/level09.json: "},
  };
  for (const Case& c : cases) {
    // Made anew for each case and deleted at the end of the round, so just one file is broken at a
    // time.
    AssetCopy assets;
    assets.write(c.file, c.text);
    // An empty text stands for a file that is absent.
    if (c.text.empty() || c.text == "/") std::filesystem::remove(assets.root / c.file);
    // "/" stands for a directory in the file's place.
    if (c.text == "/") std::filesystem::create_directory(assets.root / c.file);
    engine::ResourceSystem resources(assets.root);
    std::vector<std::string> faults;
    EXPECT_EQ(loadGameData(resources, faults), nullptr) << c.file;
    bool found = false;
    // The message must begin with the file's path, so that someone reading it knows where to look.
    for (const auto& f : faults) found |= f.rfind(c.fault, 0) == 0;
    EXPECT_TRUE(found) << "wanted: " << c.fault << "\nfirst fault: " << (faults.empty() ? "none" : faults[0]);
    if (c.text == "/") {
      bool said = false;
      for (const auto& f : faults) said |= f.find("level09.json is a directory, not a file") != std::string::npos;
      EXPECT_TRUE(said) << (faults.empty() ? "none" : faults[0]);
    }
  }
}

// A failed load fails the calling test and returns an empty list. Loops over the levels then do
// nothing, while a test that takes the first or last level has to check the size before.
std::vector<LevelSpec> shippedLevels() {
  engine::ResourceSystem resources(engine::defaultAssetRoot());
  std::vector<std::string> faults;
  auto data = loadGameData(resources, faults);
  EXPECT_TRUE(data) << (faults.empty() ? "" : faults.front());
  return data ? data->levels : std::vector<LevelSpec>{};
}

// Counts the obstacles and ramps of the shared, fight and free-play sets. Walls and the race's own
// solids are left out, so adding those does not make a level count as fuller.
std::size_t solidCount(const LevelSpec& l) {
  auto obstaclesAndRamps = [](const SolidSet& s) { return s.obstacles.size() + s.ramps.size(); };
  return obstaclesAndRamps(l.solids) + obstaclesAndRamps(l.fight.solids) + obstaclesAndRamps(l.freePlay.solids);
}

float arenaArea(const LevelSpec& l) {
  return (l.fight.boundsMax.x - l.fight.boundsMin.x) * (l.fight.boundsMax.z - l.fight.boundsMin.z);
}

// The course's total change of direction over one lap (deg).
float turning(const std::vector<WaypointSpec>& course) {
  float total = 0;
  const std::size_t n = course.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Adding n before taking the remainder keeps the unsigned index from wrapping below zero at
    // the first waypoint, whose predecessor is the last.
    Vec3 a = course[(i + n - 1) % n].position, b = course[i].position, c = course[(i + 1) % n].position;
    float h1 = std::atan2(b.x - a.x, b.z - a.z), h2 = std::atan2(c.x - b.x, c.z - b.z);
    // Brings the difference into the range from minus to plus half a turn. From heading 170 to
    // -170 the plain difference is -340 degrees, but the bend is 20.
    total += std::abs(std::remainder(h2 - h1, 2 * engine::kPi));
  }
  return total * engine::kRadToDeg;
}

TEST(ShippedLevels, TenDifferentPlacesThatGetHarder) {
  auto levels = shippedLevels();
  // Stops the test here when levels are missing, since the comparisons below use the first and
  // last entry.
  ASSERT_EQ(levels.size(), 10u);
  std::set<std::string> names;
  for (const auto& l : levels) names.insert(l.name);
  EXPECT_EQ(names.size(), 10u);
  for (std::size_t a = 0; a < levels.size(); ++a) {
    for (std::size_t b = a + 1; b < levels.size(); ++b) {
      EXPECT_NE(levels[a].race.waypoints.front().position, levels[b].race.waypoints.front().position)
          << "courses of levels " << a + 1 << " and " << b + 1;
      // Two levels count as alike only when both the ground's size and the arena's area are equal,
      // so one of the two may repeat.
      EXPECT_FALSE(levels[a].ground.size == levels[b].ground.size && arenaArea(levels[a]) == arenaArea(levels[b]))
          << "layouts of levels " << a + 1 << " and " << b + 1;
    }
  }
  // Compares each level with the one before it, so changing one level's numbers can break the
  // check on either side of it. The turning alone has a slack of 1 degree, which lets two courses
  // with the same sum pass despite rounding.
  for (std::size_t i = 1; i < levels.size(); ++i) {
    const LevelSpec &before = levels[i - 1], &l = levels[i];
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_GT(l.timeLimit, before.timeLimit);
    EXPECT_GT(arenaArea(l), arenaArea(before)) << "a bigger arena";
    EXPECT_GT(solidCount(l), solidCount(before)) << "more obstacles and ramps";
    EXPECT_GT(courseLength(l.race.waypoints), courseLength(before.race.waypoints)) << "a longer course";
    EXPECT_GE(turning(l.race.waypoints), turning(before.race.waypoints) - 1) << "a course at least as twisty";
    EXPECT_LT(l.timeLimit / courseLength(l.race.waypoints), before.timeLimit / courseLength(before.race.waypoints))
        << "less time per metre";
  }
  EXPECT_GT(turning(levels.back().race.waypoints), 3 * turning(levels.front().race.waypoints));
}

// Whether `p` lies within `margin` of the solid, seen from above.
bool near(const SolidSpec& s, Vec3 p, float margin) {
  // The point is lifted to the solid's own height, so height plays no part, and then turned into
  // the solid's frame, where its sides run along the axes.
  Vec3 local = engine::Quat::euler(s.rotation).inverse() * (Vec3{p.x, s.position.y, p.z} - s.position);
  if (s.shape == SolidShape::Sphere || s.shape == SolidShape::Capsule) {
    return std::hypot(local.x, local.z) <= s.size.x * 0.5f + margin;
  }
  // The margin widens each side by itself. A wall 2 m thick with a margin of 3 reaches 1 + 3 = 4 m
  // from its middle, and corners stay square, so a point off a corner can count as near although
  // it is a little further away than the margin.
  return std::abs(local.x) <= s.size.x * 0.5f + margin && std::abs(local.z) <= s.size.z * 0.5f + margin;
}

// Returns an empty text when the point is clear, otherwise the place of the first solid found.
// Comparing the result with "" therefore prints the culprit's position when a check fails.
std::string clearOf(std::initializer_list<const SolidSet*> sets, Vec3 p, float margin) {
  for (const SolidSet* set : sets) {
    for (const auto* list : {&set->walls, &set->obstacles, &set->ramps}) {
      for (const SolidSpec& s : *list) {
        if (near(s, p, margin)) {
          return "a solid at (" + std::to_string(s.position.x) + ", " + std::to_string(s.position.z) + ")";
        }
      }
    }
  }
  return "";
}

TEST(ShippedLevels, StartsAndTheCourseStandClearOfEverySolidOfTheirMode) {
  auto levels = shippedLevels();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const LevelSpec& l = levels[i];
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const SolidSet *shared = &l.solids, *fight = &l.fight.solids, *race = &l.race.solids, *free = &l.freePlay.solids;
    EXPECT_EQ(clearOf({shared, fight}, l.fight.start.position, 4), "") << "fight start";
    EXPECT_EQ(clearOf({shared, fight}, l.fight.enemy.position, 4), "") << "enemy start";
    EXPECT_EQ(clearOf({shared, race}, l.race.start.position, 3), "") << "race start";
    EXPECT_EQ(clearOf({shared, race}, l.race.rival.position, 3), "") << "rival start";
    // The free-play spawn is held clear of the fight's solids as well as the shared ones and its
    // own.
    EXPECT_EQ(clearOf({shared, fight, free}, l.freePlay.spawn.position, 4), "") << "free-play spawn";
    // Only the way from the start to the finish: past the finish the chain leads back through the
    // barrier that closes the grid off from behind.
    const auto& course = l.race.waypoints;
    const float length = courseLength(course), start = nearestOnCourse(course, l.race.start.position).along;
    auto raced = [&](Vec3 p) {
      // std::fmod keeps the sign of its first argument, so one course length is added to avoid a
      // negative distance. With the start 777 m along an 800 m course, a waypoint at 0 gives 0 -
      // 777 + 800 = 23 m ahead.
      return std::fmod(nearestOnCourse(course, p).along - start + length, length) <= raceDistance(l.race);
    };
    for (std::size_t k = 0; k < course.size(); ++k) {
      // The waypoint after the last is the first, so the closing leg has a middle too.
      Vec3 mid = lerp(course[k].position, course[(k + 1) % course.size()].position, 0.5f);
      if (raced(course[k].position)) {
        EXPECT_EQ(clearOf({shared, race}, course[k].position, 3), "") << "waypoint " << k;
      }
      if (raced(mid)) {
        EXPECT_EQ(clearOf({shared, race}, mid, 3), "") << "after waypoint " << k;
      }
    }
  }
}

// Where a car can be, the scenery is solid: none of it may stand on a start or on the course, and
// the terrain keeps off them too, so the AI's straight lines between waypoints stay on the flat.
TEST(ShippedLevels, ScenerySurfacesAndTheRoadMakeEachAPlace) {
  auto levels = shippedLevels();
  std::set<std::string> looks;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const LevelSpec& l = levels[i];
    SCOPED_TRACE("level " + std::to_string(i + 1));
    std::set<std::string> kinds;
    // Despite its name this list also takes the waypoints and the middles of the legs between
    // them, added in the loop below.
    std::vector<Vec3> starts = {l.fight.start.position, l.fight.enemy.position, l.race.start.position,
                                l.race.rival.position, l.freePlay.spawn.position};
    const auto& course = l.race.waypoints;
    for (std::size_t k = 0; k < course.size(); ++k) {
      starts.push_back(lerp(course[k].position, course[(k + 1) % course.size()].position, 0.5f));
      starts.push_back(course[k].position);
    }
    for (const SceneryItem& s : l.scenery) {
      // The kind is noted before the check for the ground, so scenery that stands beyond the edge
      // still counts towards the variety of the place.
      kinds.insert(s.kind);
      if (!l.ground.covers(s.position)) continue;
      // Half the diagonal of the item's footprint is a circle that holds it at any heading, so the
      // heading need not be looked at. A stand of 20 by 6 m reaches 10.4 m and must be more than
      // 13.4 m from each point.
      const float reach = 0.5f * std::hypot(s.size.x, s.size.z);
      for (Vec3 p : starts) {
        ASSERT_GT(std::hypot(p.x - s.position.x, p.z - s.position.z), reach + 3)
            << s.kind << " at (" << s.position.x << ", " << s.position.z << ")";
      }
    }
    // Measured from the ground's top, so the level may have its ground at another height than 0.
    // Less than 5 cm of terrain is allowed.
    for (Vec3 p : starts) EXPECT_LT(l.ground.heightAt(p) - l.ground.top(), 0.05f) << "(" << p.x << ", " << p.z << ")";
    EXPECT_GE(kinds.size(), 3u) << "scenery of a few kinds";
    // The road runs along the course: every waypoint lies on it.
    const RoadSpec& road = l.race.road;
    ASSERT_GE(road.centre.size(), 3u);
    for (const WaypointSpec& w : course) {
      float nearest = 1e9f;
      for (std::size_t k = 0; k < road.centre.size(); ++k) {
        Vec3 a = road.centre[k], b = road.centre[(k + 1) % road.centre.size()];
        Vec3 ab = b - a;
        // Finds how far along this piece of road the waypoint's nearest point lies, from 0 at one
        // end to 1 at the other. The clamp keeps it on the piece, and the lower bound on the
        // squared length prevents a division by zero when two road points coincide.
        float t = std::clamp(((w.position.x - a.x) * ab.x + (w.position.z - a.z) * ab.z) /
                                 std::max(1e-6f, ab.x * ab.x + ab.z * ab.z),
                             0.0f, 1.0f);
        nearest = std::min(nearest, std::hypot(w.position.x - a.x - ab.x * t, w.position.z - a.z - ab.z * t));
      }
      // The line is the middle of the road, so a waypoint may be up to half the width from it: 7 m
      // for a road of 14.
      EXPECT_LT(nearest, road.width * 0.5f) << "waypoint at (" << w.position.x << ", " << w.position.z << ")";
    }
    std::string look = std::to_string(static_cast<int>(l.theme.surfaces.ground)) + "/" +
                       std::to_string(static_cast<int>(road.surface)) + "/" + std::to_string(l.ground.terrain.size());
    // The set keeps the kinds sorted and without repeats, so the order and number of the items do
    // not matter. The small level above would end in "/2/crowd/tree", for two pieces of terrain
    // and two kinds.
    for (const std::string& k : kinds) look += "/" + k;
    looks.insert(look);
  }
  EXPECT_EQ(looks.size(), levels.size()) << "no two places alike in ground, road, terrain and scenery";
}

} // namespace
} // namespace rb::content
