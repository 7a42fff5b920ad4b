#include "content/level_builder.h"

#include "content/level_scenery.h"
#include "driving/car_placement.h"
#include "driving/follow_ai.h"
#include "driving/vehicle_debug.h"
#include "game_flow/level.h"
#include "game_flow/level_spawns.h"
#include "game_flow/race_level_complete.h"
#include "game_flow/race_tracker.h"
#include "platform/physics/collider.h"
#include "platform/render/environment.h"
#include "platform/render/mesh_copies.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain_shapes.h"
#include "platform/vehicle/vehicle_waypoint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rb::content {

namespace {

using engine::Vec3;
using Look = std::shared_ptr<const engine::Material>;

Look material(const std::string& name, Color color, engine::Surface surface = engine::Surface::Plain) {
  return std::make_shared<const engine::Material>(engine::Material{name, color, surface});
}

// One material for each colour and surface the scenery uses, shared by all that use it.
class SceneryLooks {
public:
  explicit SceneryLooks(std::string level) : level_(std::move(level)) {}
  Look get(const SceneryKind& kind, Color color, engine::Surface surface) {
    for (const Look& l : looks_) {
      if (l->color == color && l->surface == surface) return l;
    }
    looks_.push_back(material(level_ + " " + std::string(kind.name), color, surface));
    return looks_.back();
  }

private:
  std::string level_;
  std::vector<Look> looks_;
};

struct Looks {
  Look walls, obstacles, ramps;
};

// A wedge of unit size about its centre: the floor at y -0.5, rising from its back edge (z -0.5)
// to its full height at the front (z 0.5); the object's scale gives it its size.
void addWedgeCollider(SceneObject& o) {
  auto& mesh = o.addComponent<engine::MeshCollider>();
  mesh.vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
                   {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
  mesh.indices = {0, 4, 5, 0, 5, 1,  // slope
                  2, 3, 5, 2, 5, 4,  // front face
                  0, 1, 3, 0, 3, 2,  // floor
                  0, 2, 4, 1, 5, 3}; // sides
}

SceneObject& makeSolid(World& world, SceneObject& parent, const std::string& name, const SolidSpec& spec, Look look) {
  SceneObject& o = world.createObject(name, &parent);
  o.transform().setLocalPosition(spec.position);
  o.transform().setLocalEulerAngles(spec.rotation);
  o.transform().setLocalScale(spec.size);
  auto& r = o.addComponent<engine::Renderer>();
  r.material = std::move(look);
  switch (spec.shape) {
  case SolidShape::Box:
    r.mesh = "box";
    o.addComponent<engine::BoxCollider>();
    break;
  case SolidShape::Sphere:
    r.mesh = "sphere";
    r.meshSize = spec.size; // round ends stay round however the object is stretched
    o.addComponent<engine::SphereCollider>().radius = 0.5f;
    break;
  case SolidShape::Capsule: {
    r.mesh = "capsule";
    r.meshSize = spec.size;
    auto& c = o.addComponent<engine::CapsuleCollider>();
    c.radius = 0.5f;
    c.height = 1;
    c.direction = 1;
    break;
  }
  case SolidShape::Wedge:
    r.mesh = "wedge";
    addWedgeCollider(o);
    break;
  }
  return o;
}

// A full-height wall goes on, unseen, well above what is drawn, so that a car thrown off a ramp
// cannot fly over it and out of the level. It is on the layer that casts pass through, so that
// cameras and wheels see only the wall itself.
constexpr float kFullWallHeight = 2.5f; // (m) lower walls are kerbs, which cars may jump
constexpr float kFenceHeight = 10;      // (m) above the wall's top
constexpr int kIgnoreCastsLayer = 2;

void addFence(World& world, SceneObject& wall, const SolidSpec& spec) {
  if (spec.shape != SolidShape::Box || spec.size.y < kFullWallHeight) return;
  SceneObject& fence = world.createObject("Fence", &wall);
  fence.setLayer(kIgnoreCastsLayer);
  auto& box = fence.addComponent<engine::BoxCollider>();
  // In the wall's own units: its scale is its size.
  float height = kFenceHeight / spec.size.y;
  box.size = {1, height, 1};
  box.center = {0, 0.5f + 0.5f * height, 0};
}

void makeSolids(World& world, SceneObject& parent, const SolidSet& set, const Looks& looks) {
  auto each = [&](const std::vector<SolidSpec>& list, const char* name, const Look& look) {
    for (std::size_t i = 0; i < list.size(); ++i) makeSolid(world, parent, name + std::to_string(i + 1), list[i], look);
  };
  for (std::size_t i = 0; i < set.walls.size(); ++i) {
    addFence(world, makeSolid(world, parent, "Wall" + std::to_string(i + 1), set.walls[i], looks.walls), set.walls[i]);
  }
  each(set.obstacles, "Obstacle", looks.obstacles);
  each(set.ramps, "Ramp", looks.ramps);
}

// Only where a mode has parts of its own, so that an empty child does not clutter the level.
SceneObject* makeModePart(World& world, SceneObject& root, const char* name, const SolidSet& set, const Looks& looks,
                          bool active) {
  if (set.count() == 0) return nullptr;
  SceneObject& part = world.createObject(name, &root);
  part.setActive(active);
  makeSolids(world, part, set, looks);
  return &part;
}

// Stands `kind` with its foot at `foot`; solid only where a car can reach it.
SceneObject& makeScenery(World& world, SceneObject& parent, const std::string& name, const SceneryKind& kind, Vec3 foot,
                         float heading, Vec3 size, Look look, bool solid) {
  SceneObject& o = world.createObject(name, &parent);
  o.transform().setLocalPosition(foot + Vec3{0, size.y * 0.5f, 0});
  o.transform().setLocalEulerAngles({0, heading, 0});
  o.transform().setLocalScale(size);
  auto& r = o.addComponent<engine::Renderer>();
  r.mesh = std::string(kind.mesh);
  r.material = std::move(look);
  if (!solid) return o;
  for (const UnitBox& b : kind.solid) {
    auto& box = o.addComponent<engine::BoxCollider>();
    box.center = b.center;
    box.size = b.size;
  }
  return o;
}

float headingOf(Vec3 direction) { return std::atan2(direction.x, direction.z) * engine::kRadToDeg; }

// Static triangles (world corners, three to a face) as colliders of some tens of metres each: one
// collider over a whole level would lie under every ray a wheel casts.
constexpr float kColliderCell = 60; // (m)

void addCellColliders(World& world, SceneObject& parent, const std::string& name, const std::vector<Vec3>& solid,
                      bool ground) {
  std::map<std::pair<int, int>, std::vector<Vec3>> cells; // ordered, so the build is the same every time
  for (std::size_t i = 0; i + 2 < solid.size(); i += 3) {
    const Vec3 middle = (solid[i] + solid[i + 1] + solid[i + 2]) / 3;
    auto& cell = cells[{static_cast<int>(std::floor(middle.x / kColliderCell)),
                        static_cast<int>(std::floor(middle.z / kColliderCell))}];
    cell.insert(cell.end(), {solid[i], solid[i + 1], solid[i + 2]});
  }
  for (const auto& [at, triangles] : cells) {
    SceneObject& o = world.createObject(name, &parent);
    if (ground) o.setTag(kGroundTag);
    auto& collider = o.addComponent<engine::MeshCollider>();
    collider.vertices = triangles;
    for (std::size_t i = 0; i < triangles.size(); ++i) collider.indices.push_back(static_cast<std::uint32_t>(i));
  }
}

// Copies of one shape drawn as one object, and what of them cars meet as the colliders above.
SceneObject& makeCopies(World& world, SceneObject& parent, const std::string& name, std::string_view mesh,
                        const std::vector<engine::Placement>& placements, Look look, const std::vector<Vec3>& solid,
                        bool shadows, bool ground = false) {
  engine::CopiesShape shape = engine::copiesShape(mesh, placements);
  SceneObject& o = world.createObject(name, &parent);
  if (ground) o.setTag(kGroundTag);
  o.transform().setLocalPosition(shape.origin);
  auto& r = o.addComponent<engine::Renderer>();
  r.mesh = shape.key.name;
  r.meshSize = shape.key.size;
  r.material = std::move(look);
  r.castsShadows = shadows;
  addCellColliders(world, parent, name + "Solid", solid, ground);
  return o;
}

// The corners of a shape's boxes in a copy, three to a triangle.
void addBoxes(std::vector<Vec3>& out, const engine::MeshData& box, const engine::Placement& placed,
              std::span<const UnitBox> boxes) {
  for (const UnitBox& b : boxes) {
    for (const engine::MeshVertex& v : box.vertices) {
      out.push_back(engine::placePoint(placed, b.center + engine::scale(v.position, b.size)));
    }
  }
}

// The start and finish gantry over the line, and an arch over every few waypoints, the way the
// course goes.
constexpr std::size_t kArchEvery = 3;
constexpr float kArchClearOfLine = 40; // (m) the gantry stands alone
constexpr float kPostRoom = 5;         // (m) wider than the road, so the posts stand beyond its walls

void buildCourseFurniture(World& world, const LevelSpec& spec, SceneObject& course, SceneryLooks& looks) {
  const RaceSpec& race = spec.race;
  const float width = std::max(race.road.width, race.finish.size.x);
  const SceneryKind& gantry = gantryKind();
  const Vec3 line{race.finish.position.x, spec.ground.heightAt(race.finish.position), race.finish.position.z};
  makeScenery(world, course, "Gantry", gantry, line, race.finish.heading,
              {width + kPostRoom, gantry.size.y, gantry.size.z}, looks.get(gantry, gantry.color, gantry.surface), true);
  const SceneryKind& arch = archKind();
  const auto& w = race.waypoints;
  std::vector<engine::Placement> arches;
  std::vector<Vec3> posts;
  const engine::MeshData box = engine::buildBox();
  for (std::size_t i = 0; i < w.size(); i += kArchEvery) {
    Vec3 p = w[i].position;
    if (std::hypot(p.x - line.x, p.z - line.z) < kArchClearOfLine) continue;
    Vec3 along = w[(i + 1) % w.size()].position - w[(i + w.size() - 1) % w.size()].position;
    const Vec3 size{width + kPostRoom, arch.size.y, arch.size.z};
    arches.push_back({{p.x, spec.ground.heightAt(p) + size.y * 0.5f, p.z}, headingOf(along), size});
    addBoxes(posts, box, arches.back(), arch.solid);
  }
  if (arches.empty()) return;
  makeCopies(world, course, "Arches", arch.mesh, arches, looks.get(arch, spec.theme.walls, arch.surface), posts, true);
}

// The level's scenery drawn as one mesh for each kind and look, and what of it stands within the
// ground's edges as one static collider for each: a level of hundreds of trees stays a handful of
// objects to step and draw.
void buildScenery(World& world, const LevelSpec& spec, SceneObject& root, SceneryLooks& looks) {
  struct Batch {
    const SceneryKind* kind;
    Look look;
    bool near;
    std::vector<engine::Placement> placements;
    std::vector<Vec3> solid; // corners of the boxes cars meet, three to a triangle
  };
  std::vector<Batch> batches;
  const engine::MeshData box = engine::buildBox();
  for (const SceneryItem& item : spec.scenery) {
    const SceneryKind* kind = findSceneryKind(item.kind);
    if (!kind) continue;
    Look look = looks.get(*kind, item.color, item.surface);
    // What stands beyond the ground's edges is far from every car: not worth its shadow.
    const bool near = spec.ground.covers(item.position);
    auto batch = std::find_if(batches.begin(), batches.end(),
                              [&](const Batch& b) { return b.kind == kind && b.look == look && b.near == near; });
    if (batch == batches.end()) batch = batches.insert(batches.end(), Batch{kind, look, near, {}, {}});
    const float foot = spec.ground.heightAt(item.position) + item.position.y;
    const engine::Placement placed{
        {item.position.x, foot + item.size.y * 0.5f, item.position.z}, item.heading, item.size};
    batch->placements.push_back(placed);
    if (near) addBoxes(batch->solid, box, placed, kind->solid);
  }
  if (batches.empty()) return;
  SceneObject& scenery = world.createObject("Scenery", &root);
  // All kinds together in each cell: fewer colliders for the physics to look through every step.
  std::vector<Vec3> solid;
  for (const Batch& b : batches) {
    makeCopies(world, scenery, std::string(b.kind->name), b.kind->mesh, b.placements, b.look, {}, b.near);
    solid.insert(solid.end(), b.solid.begin(), b.solid.end());
  }
  addCellColliders(world, scenery, "Solid", solid, false);
}

// The road a little above the ground under it, so that it follows the terrain.
constexpr float kRoadLift = 0.05f; // (m)

void buildRoad(World& world, const LevelSpec& spec, SceneObject& root) {
  const RoadSpec& road = spec.race.road;
  if (road.width <= 0 || road.centre.size() < 3) return;
  std::vector<Vec3> line;
  line.reserve(road.centre.size());
  for (Vec3 p : road.centre) line.push_back({p.x, spec.ground.heightAt(p) + kRoadLift, p.z});
  engine::RoadShape shape = engine::roadShape(line, road.width, road.lines);
  SceneObject& o = world.createObject("Road", &root);
  o.transform().setLocalPosition(shape.origin);
  auto& r = o.addComponent<engine::Renderer>();
  r.mesh = shape.key.name;
  r.meshSize = shape.key.size;
  r.castsShadows = false;
  r.material = material(spec.name + " road", road.color, road.surface);
}

// Returns the first waypoint.
SceneObject* buildRaceCourse(World& world, const LevelSpec& spec, SceneObject& root, const Looks& looks,
                             SceneryLooks& furniture) {
  SceneObject& course = world.createObject("RaceCourse", &root);
  course.setActive(false);
  // The waypoints apart from the finish: the HUD switches them on in free play too, where the
  // autopilot drives the course without a finish to end the drive.
  SceneObject& waypoints = world.createObject("Course", &root);
  waypoints.setActive(false);
  std::vector<engine::VehicleWaypoint*> chain;
  for (std::size_t i = 0; i < spec.race.waypoints.size(); ++i) {
    const WaypointSpec& w = spec.race.waypoints[i];
    SceneObject& o = world.createObject("Waypoint" + std::to_string(i + 1), &waypoints);
    o.transform().setLocalPosition(w.position);
    auto& waypoint = o.addComponent<engine::VehicleWaypoint>();
    waypoint.radius = w.radius;
    waypoint.speed = w.speed;
    chain.push_back(&waypoint);
  }
  for (std::size_t i = 0; i < chain.size(); ++i) chain[i]->next = chain[(i + 1) % chain.size()];

  const FinishSpec& f = spec.race.finish;
  SceneObject& finish = world.createObject("RaceFinish", &course);
  finish.transform().setLocalPosition(f.position);
  finish.transform().setLocalEulerAngles({0, f.heading, 0});
  auto& trigger = finish.addComponent<engine::BoxCollider>();
  trigger.size = f.size;
  trigger.isTrigger = true;
  finish.addComponent<RaceLevelComplete>();
  auto& tracker = finish.addComponent<RaceTracker>();
  tracker.laps = spec.race.laps;
  tracker.lineDirection = SpawnSpec{{}, f.heading}.direction();
  // The waypoints are where the rival's driver turns, so a racer who passes each one as closely
  // as the rival does keeps its checkpoints; a little more room forgives a wide line.
  constexpr float kCheckpointSlack = 1.5f;
  for (const WaypointSpec& w : spec.race.waypoints) {
    tracker.checkpoints.push_back({root.transform().position() + w.position, w.radius * kCheckpointSlack});
  }
  // The painted line, flush with the ground; it has no collider of its own.
  SceneObject& line = world.createObject("FinishLine", &finish);
  line.transform().setLocalPosition({0, spec.ground.heightAt(f.position) - f.position.y + kRoadLift + 0.03f, 0});
  line.transform().setLocalScale({f.size.x, 0.04f, 1.5f});
  auto& paint = line.addComponent<engine::Renderer>();
  paint.mesh = "box";
  paint.material = material(spec.name + " finish line", {1, 1, 1, 1});

  makeSolids(world, course, spec.race.solids, looks);
  buildCourseFurniture(world, spec, course, furniture);
  return chain.empty() ? nullptr : &chain.front()->object();
}

// The physics' ray casts lose precision on very large boxes, which the wheels feel as jitter, so
// the ground's collision is laid as tiles no larger than this; it is drawn as one slab.
constexpr float kGroundTile = 200; // (m)
// The ground's collision reaches this far below the drawn slab, so that a car pressed into the
// floor by a heavy landing or another car is pushed back up instead of falling through.
constexpr float kGroundDepth = 20; // (m)

// Hills and banks in the ground's own look, each its own static mesh collider, so wheels ride them.
void buildTerrain(World& world, const LevelSpec& spec, SceneObject& root, const Look& look) {
  for (TerrainShape kind : {TerrainShape::Hill, TerrainShape::Bank}) {
    const bool isHill = kind == TerrainShape::Hill;
    const engine::MeshData shape = isHill ? engine::buildHill() : engine::buildBank();
    std::vector<engine::Placement> placements;
    std::vector<Vec3> solid;
    for (const TerrainSpec& t : spec.ground.terrain) {
      if (t.shape != kind) continue;
      placements.push_back({t.position + Vec3{0, t.size.y * 0.5f, 0}, t.heading, t.size});
      for (std::uint32_t i : shape.indices)
        solid.push_back(engine::placePoint(placements.back(), shape.vertices[i].position));
    }
    if (placements.empty()) continue;
    makeCopies(world, root, isHill ? "Hills" : "Banks", isHill ? "hill" : "bank", placements, look, solid, true, true);
  }
}

void buildGround(World& world, const LevelSpec& spec, SceneObject& root) {
  const GroundSpec& g = spec.ground;
  SceneObject& ground = world.createObject("Ground", &root);
  ground.setTag(kGroundTag);
  ground.transform().setLocalPosition(g.position);
  ground.transform().setLocalScale(g.size);
  auto& r = ground.addComponent<engine::Renderer>();
  r.mesh = "box";
  r.material = material(spec.name + " ground", spec.theme.ground, spec.theme.surfaces.ground);
  buildTerrain(world, spec, root, r.material);
  const int nx = static_cast<int>(std::ceil(g.size.x / kGroundTile));
  const int nz = static_cast<int>(std::ceil(g.size.z / kGroundTile));
  for (int i = 0; i < nx; ++i) {
    for (int k = 0; k < nz; ++k) {
      // In the slab's own units: its scale is the ground's size.
      auto& tile = ground.addComponent<engine::BoxCollider>();
      const float depth = kGroundDepth / g.size.y;
      tile.size = {1.0f / static_cast<float>(nx), 1 + depth, 1.0f / static_cast<float>(nz)};
      tile.center = {(static_cast<float>(i) + 0.5f) / static_cast<float>(nx) - 0.5f, -0.5f * depth,
                     (static_cast<float>(k) + 0.5f) / static_cast<float>(nz) - 0.5f};
    }
  }
}

// Unseen walls round the ground's edges: whatever the level leaves open, no car drives or is thrown
// off the world.
void buildEdgeFences(World& world, const LevelSpec& spec, SceneObject& root) {
  const GroundSpec& g = spec.ground;
  const float top = g.top();
  const float height = kFenceHeight + 3;
  const float thick = 2;
  struct Side {
    Vec3 centre, size;
  };
  const Side sides[] = {
      {{g.position.x, top + height / 2, g.position.z + g.size.z / 2 + thick / 2},
       {g.size.x + 2 * thick, height, thick}},
      {{g.position.x, top + height / 2, g.position.z - g.size.z / 2 - thick / 2},
       {g.size.x + 2 * thick, height, thick}},
      {{g.position.x + g.size.x / 2 + thick / 2, top + height / 2, g.position.z}, {thick, height, g.size.z}},
      {{g.position.x - g.size.x / 2 - thick / 2, top + height / 2, g.position.z}, {thick, height, g.size.z}},
  };
  for (const Side& side : sides) {
    SceneObject& fence = world.createObject("EdgeFence", &root);
    fence.setLayer(kIgnoreCastsLayer);
    fence.transform().setLocalPosition(side.centre);
    fence.addComponent<engine::BoxCollider>().size = side.size;
  }
}

LevelSpawns::Pose pose(const SpawnSpec& s) { return {s.position, s.heading}; }

constexpr float kPassWidth = 3.5f; // (m)

} // namespace

void buildLevel(World& world, const LevelSpec& spec, SceneObject& root) {
  const LevelTheme& theme = spec.theme;
  const Looks looks{material(spec.name + " walls", theme.walls, theme.surfaces.walls),
                    material(spec.name + " obstacles", theme.obstacles, theme.surfaces.obstacles),
                    material(spec.name + " ramps", theme.ramps, theme.surfaces.ramps)};
  SceneryLooks sceneryLooks(spec.name);

  buildGround(world, spec, root);
  buildEdgeFences(world, spec, root);
  auto& air = root.addComponent<engine::Environment>();
  air.sky = theme.sky;
  air.fog = theme.fog;
  air.fogDistance = theme.fogDistance;
  // The dome around the level in the sky's colour.
  SceneObject& sky = world.createObject("Sky", &root);
  sky.transform().setLocalPosition(spec.ground.position);
  float reach = std::max(spec.ground.size.x, spec.ground.size.z) * 2;
  sky.transform().setLocalScale({reach, reach, reach});
  auto& dome = sky.addComponent<engine::Renderer>();
  dome.mesh = "sky";
  dome.material = material(spec.name + " sky", theme.sky);

  makeSolids(world, root, spec.solids, looks);
  buildRoad(world, spec, root);
  buildScenery(world, spec, root, sceneryLooks);

  SceneObject& playerSpawn = world.createObject("PlayerSpawn", &root);
  playerSpawn.transform().setLocalPosition(spec.fight.start.position);
  playerSpawn.transform().setLocalEulerAngles({0, spec.fight.start.heading, 0});
  if (Level* level = root.getComponent<Level>()) level->playerSpawningPoint = playerSpawn;

  SceneObject* arena = makeModePart(world, root, "Arena", spec.fight.solids, looks, true);
  SceneObject* firstWaypoint = buildRaceCourse(world, spec, root, looks, sceneryLooks);
  SceneObject* extras = makeModePart(world, root, "FreePlay", spec.freePlay.solids, looks, false);
  SceneObject* barriers = makeModePart(world, root, "Barriers", spec.barriers, looks, true);

  auto& spawns = root.addComponent<LevelSpawns>();
  spawns.fightStart = pose(spec.fight.start);
  spawns.enemyStart = pose(spec.fight.enemy);
  spawns.raceStart = pose(spec.race.start);
  spawns.rivalStart = pose(spec.race.rival);
  spawns.freePlayStart = pose(spec.freePlay.spawn);
  spawns.Arena = arena;
  spawns.FreePlayExtras = extras;
  spawns.Barriers = barriers;
  spawns.firstWaypoint = firstWaypoint;
  spawns.setRescuePoint = [](SceneObject& car, Vec3 position, Vec3 direction) {
    if (auto* rescue = car.getComponent<VehicleDebug>()) {
      rescue->spawnPos = position;
      rescue->spawnRot = direction;
    }
  };
  spawns.setRivalCourse = [](SceneObject& rival, SceneObject& first) {
    if (auto* driver = rival.getComponent<FollowAI>()) {
      driver->target = first;
      // Round the player's car rather than into it: on one line the one behind could never pass.
      driver->passing = rival.world().findWithTag("Player");
      driver->passWidth = kPassWidth;
    }
  };
}

} // namespace rb::content
