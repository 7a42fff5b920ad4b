/*
 * Builds levels from their specs and checks the objects, colliders and spawns that result. Most
 * tests use one small hand-made level: smallLevel supplies the data, makeLevel turns it into an
 * inactive object tree, and the tests inspect that tree or activate it. Activation matters,
 * because that is when LevelSpawns places the cars for the current mode. Casts against the terrain
 * need a world with a physics system, which only some tests have. The last test runs the shipped
 * levels through the whole game instead.
 */
#include "app/game_app.h"
#include "content/level_builder.h"
#include "driving/car_placement.h"
#include "driving/follow_ai.h"
#include "driving/vehicle_debug.h"
#include "game_flow/car_root.h"
#include "game_flow/game_manager.h"
#include "game_flow/level.h"
#include "game_flow/level_spawns.h"
#include "game_flow/race_level_complete.h"
#include "platform/backends/bullet/bullet_physics.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/store/memory_store.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_waypoint.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

namespace rb::content {
namespace {

using engine::Vec3;

SolidSpec solid(SolidShape shape, Vec3 position, Vec3 size, Vec3 rotation = {}) {
  return {shape, position, size, rotation};
}

// A small level with something of every kind, in every mode.
LevelSpec smallLevel() {
  // Positions and sizes here are repeated as numbers in some tests, so a change has to be followed
  // there: the hill's middle and height, the bank's heading, the tree's place and size, the
  // building beyond the edge and the free-play heading of 45.
  LevelSpec l;
  l.name = "Test Yard";
  l.timeLimit = 120;
  l.theme = {{0.2f, 0.2f, 0.2f, 1},
             {0.8f, 0.1f, 0.1f, 1},
             {0.9f, 0.8f, 0.1f, 1},
             {0.5f, 0.5f, 0.6f, 1},
             {0.5f, 0.7f, 0.9f, 1},
             {0.7f, 0.7f, 0.8f, 1},
             400,
             {engine::Surface::Dirt, engine::Surface::Concrete, engine::Surface::Metal, engine::Surface::Sand}};
  // A hill off the arena's middle and a bank along its east side.
  l.ground = {{0, -0.5f, 0},
              {300, 1, 300},
              {{TerrainShape::Hill, {-40, 0, -40}, {40, 4, 40}, 0}, {TerrainShape::Bank, {60, 0, 0}, {20, 2, 60}, 90}}};
  l.solids.walls = {solid(SolidShape::Box, {0, 1.5f, 140}, {300, 3, 2})};
  l.solids.obstacles = {solid(SolidShape::Sphere, {-120, 1, -130}, {4, 4, 4})};
  l.fight.boundsMin = {-80, 0, -80};
  l.fight.boundsMax = {80, 0, 80};
  l.fight.start = {{0, 1, -40}, 0};
  l.fight.enemy = {{0, 1, 40}, 180};
  l.fight.solids.obstacles = {solid(SolidShape::Capsule, {30, 3, 0}, {2, 6, 2})};
  // Two kinds of ramp: a wedge, sloped by its own shape, and a flat box sloped by its rotation of
  // -12 degrees about x. The build test checks each in its own way.
  l.fight.solids.ramps = {solid(SolidShape::Wedge, {-30, 1, 0}, {7, 2, 10}, {0, 90, 0}),
                          solid(SolidShape::Box, {-30, 1, 30}, {6, 0.6f, 10}, {-12, 0, 0})};
  // Heading 90 looks along +x, toward the first waypoint. The rival has the same x and heading and
  // stands 6 units away in z, so the two cars start side by side.
  l.race.start = {{-3, 1, -100}, 90};
  l.race.rival = {{-3, 1, -106}, 90};
  l.race.waypoints = {{{20, 0, -100}, 8, 1},
                      {{100, 0, -100}, 6, 0.7f},
                      {{100, 0, 100}, 8, 0.7f},
                      {{-100, 0, 100}, 8, 0.7f},
                      {{-100, 0, -100}, 8, 0.7f}};
  // The line lies after the last waypoint on the way back up the west side. Its heading of 180
  // faces -z.
  l.race.finish = {{-100, 2, -80}, {16, 4, 3}, 180};
  l.race.solids.walls = {solid(SolidShape::Box, {-18, 1, -100}, {2, 2, 18})};
  l.freePlay.spawn = {{50, 1, 50}, 45};
  l.freePlay.solids.ramps = {solid(SolidShape::Wedge, {60, 1, -60}, {7, 2, 11})};
  // The road runs through the same five points as the waypoints, and the flag before the list is
  // set to true.
  l.race.road = {14,
                 {0.2f, 0.2f, 0.2f, 1},
                 engine::Surface::Asphalt,
                 true,
                 {{20, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}, {-100, 0, -100}}};
  // A tree within reach on the hill's slope, and a building far beyond the ground's edge.
  l.scenery = {{"tree", {-40, 0, -35}, 0, {5, 8, 5}, {0.2f, 0.5f, 0.2f, 1}, engine::Surface::Grass},
               {"building", {400, 0, 0}, 30, {14, 10, 12}, {0.6f, 0.6f, 0.6f, 1}, engine::Surface::Concrete}};
  return l;
}

// The root is made inactive before anything is added, so building does not set off placement and
// the caller decides when the level comes alive. Level goes on before buildLevel, which is
// expected to fill in its playerSpawningPoint.
SceneObject& makeLevel(World& w, const LevelSpec& spec) {
  SceneObject& root = w.createObject("Level1");
  root.setActive(false);
  root.addComponent<Level>().LevelTime = static_cast<float>(spec.timeLimit);
  buildLevel(w, spec, root);
  return root;
}

// Needs an object that has a renderer with a material; there is no check for either.
Color colorOf(const SceneObject& o) { return o.getComponent<engine::Renderer>()->material->color; }

TEST(LevelBuilder, BuildsEveryPartOfTheLevelFromItsData) {
  const LevelSpec spec = smallLevel();
  test::TestWorld t([&](World& w) { makeLevel(w, spec); });
  // The level was left inactive, so an ordinary lookup by name would not do.
  SceneObject& root = *t.world.findByNameIncludingInactive("Level1");

  SceneObject* ground = root.findChild("Ground");
  ASSERT_TRUE(ground);
  EXPECT_TRUE(ground->getComponent<engine::BoxCollider>());
  // The ground's size is carried by the object's scale. The finish trigger further down has its
  // size on the collider instead.
  EXPECT_EQ(ground->transform().localScale(), spec.ground.size);
  EXPECT_EQ(colorOf(*ground), spec.theme.ground);
  EXPECT_EQ(colorOf(*root.findChild("Sky")), spec.theme.sky);
  EXPECT_EQ(colorOf(*root.findChild("Wall1")), spec.theme.walls);
  SceneObject* boulder = root.findChild("Obstacle1");
  ASSERT_TRUE(boulder);
  EXPECT_TRUE(boulder->getComponent<engine::SphereCollider>());
  EXPECT_EQ(colorOf(*boulder), spec.theme.obstacles);
  EXPECT_EQ(root.getComponent<Level>()->playerSpawningPoint.get(), root.findChild("PlayerSpawn"));

  // The fight's own parts.
  ASSERT_TRUE(root.findChild("Arena/Obstacle1"));
  auto* pillar = root.findChild("Arena/Obstacle1")->getComponent<engine::CapsuleCollider>();
  ASSERT_TRUE(pillar);
  EXPECT_EQ(pillar->direction, 1) << "upright";
  SceneObject* wedge = root.findChild("Arena/Ramp1");
  ASSERT_TRUE(wedge);
  auto* mesh = wedge->getComponent<engine::MeshCollider>();
  ASSERT_TRUE(mesh);
  // Eight triangles: one for each of the wedge's two ends and two for each of its three
  // rectangular faces.
  EXPECT_EQ(mesh->indices.size(), 24u);
  for (Vec3 v : mesh->vertices) {
    // The vertices are those of a unit shape, centred on nought. The high edge must sit at the
    // front, z = 0.5, which the scale of 10 along z puts 5 units ahead of the middle.
    if (v.y > 0) {
      EXPECT_EQ(v.z, 0.5f) << "the wedge rises toward its front";
    }
  }
  EXPECT_EQ(wedge->transform().localScale(), (Vec3{7, 2, 10}));
  EXPECT_EQ(colorOf(*wedge), spec.theme.ramps);
  SceneObject* tilted = root.findChild("Arena/Ramp2");
  ASSERT_TRUE(tilted && tilted->getComponent<engine::BoxCollider>());
  // A turn of -12 degrees about x lifts the front, so the forward direction climbs by sin 12°,
  // about 0.208.
  EXPECT_NEAR(tilted->transform().forward().y, std::sin(12 * engine::kDegToRad), 1e-5) << "rises along its length";

  // The race's own parts: inactive until the HUD shows them.
  SceneObject* course = root.findChild("RaceCourse");
  ASSERT_TRUE(course);
  EXPECT_FALSE(course->activeSelf());
  // The waypoints hang directly under the level, apart from RaceCourse, so each of the two has its
  // own active flag to check.
  SceneObject* waypoints = root.findChild("Course");
  ASSERT_TRUE(waypoints);
  EXPECT_FALSE(waypoints->activeSelf());
  auto* first = waypoints->findChild("Waypoint1")->getComponent<engine::VehicleWaypoint>();
  const engine::VehicleWaypoint* w = first;
  // Follows the next links instead of looking waypoints up by name, which proves their order as
  // well as their values. After five steps the walk must be back at the first.
  for (std::size_t k = 0; k < spec.race.waypoints.size(); ++k) {
    ASSERT_TRUE(w);
    EXPECT_EQ(w->object().name(), "Waypoint" + std::to_string(k + 1));
    EXPECT_EQ(w->transform().position(), spec.race.waypoints[k].position);
    EXPECT_EQ(w->radius, spec.race.waypoints[k].radius);
    EXPECT_EQ(w->speed, spec.race.waypoints[k].speed);
    w = w->next.get();
  }
  EXPECT_EQ(w, first) << "the last waypoint leads back to the first";
  SceneObject* finish = course->findChild("RaceFinish");
  ASSERT_TRUE(finish);
  auto* trigger = finish->getComponent<engine::BoxCollider>();
  ASSERT_TRUE(trigger);
  EXPECT_TRUE(trigger->isTrigger);
  EXPECT_EQ(trigger->size, spec.race.finish.size);
  EXPECT_TRUE(finish->getComponent<RaceLevelComplete>());
  // Heading 180 turns forward from +z to -z; the tolerance absorbs rounding in the rotation.
  EXPECT_NEAR(finish->transform().forward().z, -1, 1e-5) << "faces the way the cars cross it";
  EXPECT_TRUE(course->findChild("Wall1"));

  SceneObject* extras = root.findChild("FreePlay");
  ASSERT_TRUE(extras);
  EXPECT_FALSE(extras->activeSelf());
  EXPECT_TRUE(extras->findChild("Ramp1"));

  auto* spawns = root.getComponent<LevelSpawns>();
  ASSERT_TRUE(spawns);
  // The spawns hold copies of the level's poses and references to the parts that belong to one
  // mode, which is what activation works from.
  EXPECT_EQ(spawns->raceStart.position, spec.race.start.position);
  EXPECT_EQ(spawns->rivalStart.heading, spec.race.rival.heading);
  EXPECT_EQ(spawns->Arena.get(), root.findChild("Arena"));
  EXPECT_EQ(spawns->FreePlayExtras.get(), extras);
}

// Wheels and rescues go by casts: the terrain must be felt where it is drawn, the scenery within the
// ground's edges must stop a car, and what stands beyond them must cost nothing to step.
TEST(LevelBuilder, TerrainAndSceneryAreMetWhereTheyStand) {
  const LevelSpec spec = smallLevel();
  // Unlike the test above, the level is active and the world has Bullet physics, so its colliders
  // can be hit by casts.
  test::TestWorld t([&](World& w) { makeLevel(w, spec).setActive(true); },
                    [](World& w) { w.addSystem<engine::PhysicsSystem>(engine::makeBulletPhysics()); });
  const auto& physics = *t.world.system<engine::PhysicsSystem>();
  const std::uint32_t all = engine::PhysicsSystem::kDefaultRaycastLayers;
  SceneObject& root = *t.world.findByName("Level1");

  // Down onto the hill and the bank, over their slopes and crests and off their feet. The drawn
  // facets stray a little from the smooth heights the road and scenery are placed by.
  const Vec3 spots[] = {{-40, 0, -40}, {-40, 0, -30}, {-52, 0, -44}, {-40, 0, -15}, {60, 0, 0},
                        {60, 0, 7},    {75, 0, 0},    {60, 0, 15},   {0, 0, 0}};
  for (Vec3 p : spots) {
    SCOPED_TRACE("at " + std::to_string(p.x) + ", " + std::to_string(p.z));
    // Starts 50 above and reaches 50 below nought, enough to meet any height in this level.
    auto hit = physics.raycast(p + Vec3{0, 50, 0}, {0, -1, 0}, 100, all);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, spec.ground.heightAt(p), 0.2f);
    EXPECT_TRUE(hit->collider->object().hasTag(kGroundTag)) << "rescues may set a car down on it";
  }
  // The hill is 4 high, and its middle must come close to that.
  EXPECT_GT(spec.ground.heightAt({-40, 0, -40}), 3.9f);
  // This point is 12 units along x from the bank's middle. The bank is 20 wide and 60 long, so it
  // is still on the crest only if heading 90 lays the length along x; without the turn, 12 would
  // lie outside the half width of 10.
  EXPECT_GT(spec.ground.heightAt({72, 0, 0}), 1.9f) << "the bank runs along x at heading 90";

  // Sideways over the crest into the tree's trunk, which stands on the slope beyond.
  auto trunk = physics.raycast({-40, spec.ground.heightAt({-40, 0, -35}) + 1, -60}, {0, 0, 1}, 40, all);
  ASSERT_TRUE(trunk);
  EXPECT_NEAR(trunk->point.z, -35 - 0.07f * 5, 0.05f);
  // Nothing stops a cast at the building beyond the ground's edge.
  EXPECT_FALSE(physics.raycast({400, 5, -60}, {0, 0, 1}, 120, all));
  // The ground is 300 wide and ends at x = 150, so the building at x = 400 is out of reach. It is
  // still drawn, but has no collider.
  SceneObject* building = root.findChild("Scenery/building");
  ASSERT_TRUE(building);
  EXPECT_FALSE(building->getComponent<engine::MeshCollider>());
  EXPECT_EQ(building->getComponent<engine::Renderer>()->material->surface, engine::Surface::Concrete);
  EXPECT_EQ(root.findChild("Scenery/tree")->getComponent<engine::Renderer>()->material->surface,
            engine::Surface::Grass);

  // What each part is made of comes from the level's data.
  auto surfaceOf = [&](const char* path) {
    // A missing part is reported by its path and stands in as Plain, so the remaining parts are
    // still checked.
    SceneObject* o = root.findChild(path);
    EXPECT_TRUE(o) << path;
    return o ? o->getComponent<engine::Renderer>()->material->surface : engine::Surface::Plain;
  };
  EXPECT_EQ(surfaceOf("Ground"), engine::Surface::Dirt);
  EXPECT_EQ(surfaceOf("Hills"), engine::Surface::Dirt) << "the terrain is of the ground";
  EXPECT_EQ(surfaceOf("Wall1"), engine::Surface::Concrete);
  EXPECT_EQ(surfaceOf("Obstacle1"), engine::Surface::Metal);
  EXPECT_EQ(surfaceOf("Arena/Ramp1"), engine::Surface::Sand);
  EXPECT_EQ(surfaceOf("Road"), engine::Surface::Asphalt);

  // The road is drawn in every mode; the gantry over the line and the arches only in a race.
  auto* road = root.findChild("Road")->getComponent<engine::Renderer>();
  // Builds the mesh again from the name and size the renderer holds, to show that they describe a
  // road with triangles in it.
  auto roadMesh = engine::buildMesh({road->mesh, road->meshSize});
  ASSERT_TRUE(roadMesh);
  EXPECT_GT(roadMesh->indices.size(), 0u);
  SceneObject* gantry = root.findChild("RaceCourse/Gantry");
  ASSERT_TRUE(gantry);
  // Inactive through its parent: RaceCourse is off until a race shows it.
  EXPECT_FALSE(gantry->activeInHierarchy());
  EXPECT_EQ(gantry->transform().position().x, spec.race.finish.position.x);
  EXPECT_EQ(gantry->getComponents<engine::BoxCollider>().size(), 2u) << "a pillar either side of the course";
}

TEST(LevelBuilder, AModeWithoutPartsOfItsOwnGetsNoChild) {
  LevelSpec spec = smallLevel();
  // Only the fight's and free play's solids are emptied. LevelSpawns must still be there, holding
  // no arena.
  spec.fight.solids = {};
  spec.freePlay.solids = {};
  test::TestWorld t([&](World& w) { makeLevel(w, spec); });
  SceneObject& root = *t.world.findByNameIncludingInactive("Level1");
  EXPECT_FALSE(root.findChild("Arena"));
  EXPECT_FALSE(root.findChild("FreePlay"));
  EXPECT_FALSE(root.getComponent<LevelSpawns>()->Arena);
}

// The cars as level setup leaves them: the player's car and the enemy active and moving, the rival
// inactive (the HUD brings it in later).
struct SpawnScene {
  // These pointers must stay declared before f. Members are initialised in the order of
  // declaration, and f's constructor fills them through the function passed to it; if they came
  // after f, their nullptr initialisers would run later and wipe what it stored.
  SceneObject *player = nullptr, *enemy = nullptr, *rival = nullptr, *level = nullptr;
  VehicleDebug* rescue = nullptr;
  test::GameFixture f;

  explicit SpawnScene(const LevelSpec& spec)
      : f([this, &spec](World& w) {
          // Every car starts away from all the level's spawns and with speed and spin, so a car
          // that was placed and stopped can be told from one left alone.
          auto car = [&](const char* name, const char* tag, bool active) {
            SceneObject& o = w.createObject(name);
            o.setTag(tag);
            o.transform().setPosition({7, 3, 7});
            auto& body = o.addComponent<engine::RigidBody>();
            body.velocity = {5, 0, 5};
            body.angularVelocity = {0, 2, 0};
            o.setActive(active);
            return &o;
          };
          player = car("Car1", "Player", true);
          rescue = &player->addComponent<VehicleDebug>();
          enemy = car("Enemy3", "Enemy3", true);
          // The rival is created inactive, and the tests check that placing it does not switch it
          // on.
          rival = car("Rival", "RaceCar", false);
          rival->addComponent<FollowAI>();
          // The level stays inactive here, which leaves the test time to choose the mode first.
          level = &makeLevel(w, spec);
        }) {}
};

// Checks a car's position, heading and rest against a spawn. The position must match exactly, so
// call it before any physics step moves the car; the car needs a RigidBody.
void expectAt(const SceneObject& car, const SpawnSpec& s) {
  EXPECT_EQ(car.transform().position(), s.position) << car.name();
  EXPECT_NEAR(engine::angleBetween(car.transform().rotation(), engine::Quat::euler(0, s.heading, 0)), 0, 0.01)
      << car.name();
  auto* body = car.getComponent<engine::RigidBody>();
  EXPECT_EQ(body->velocity, Vec3::zero()) << car.name() << " at rest";
  EXPECT_EQ(body->angularVelocity, Vec3::zero()) << car.name() << " at rest";
}

TEST(LevelSpawns, PutsTheCarsOfTheModeAtTheLevelsStartsAtRest) {
  const LevelSpec spec = smallLevel();
  // What one mode should do: where the player goes, which opponent is placed, and which parts
  // show. The arena serves both the fight and free play, the extras free play alone.
  struct Case {
    GAME_MODE mode;
    SpawnSpec player;
    bool enemyPlaced, rivalPlaced, arena, extras;
  };
  const Case cases[] = {
      {GAME_MODE::FightMode, spec.fight.start, true, false, true, false},
      {GAME_MODE::RaceMode, spec.race.start, false, true, false, false},
      {GAME_MODE::FreePlay, spec.freePlay.spawn, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SpawnScene s(spec);
    // The mode has to be set before the level is activated. No frame runs between activation and
    // the checks, so activation alone must do the placing.
    s.f.gm().gameMode = c.mode;
    s.level->setActive(true);
    expectAt(*s.player, c.player);
    if (c.enemyPlaced) {
      expectAt(*s.enemy, spec.fight.enemy);
    } else {
      EXPECT_EQ(s.enemy->transform().position(), (Vec3{7, 3, 7})) << "only a fight places the enemy";
    }
    if (c.rivalPlaced) {
      expectAt(*s.rival, spec.race.rival);
      EXPECT_FALSE(s.rival->activeSelf()) << "left for the HUD to bring in";
      EXPECT_EQ(s.rival->getComponent<FollowAI>()->target.get(), s.level->findChild("Course/Waypoint1"))
          << "its driver follows the course from the first waypoint";
    } else {
      EXPECT_EQ(s.rival->transform().position(), (Vec3{7, 3, 7})) << "only a race places the rival";
      EXPECT_FALSE(s.rival->getComponent<FollowAI>()->target);
    }
    EXPECT_EQ(s.rescue->spawnPos, spec.freePlay.spawn.position) << "the rescue returns to the free-play spawn";
    // The rescue keeps its heading as a direction, (sin, cos) in x and z; at 45 degrees both are
    // about 0.707. It is the free-play spawn in all three modes.
    EXPECT_NEAR(s.rescue->spawnRot.x, std::sin(45 * engine::kDegToRad), 1e-6);
    EXPECT_NEAR(s.rescue->spawnRot.z, std::cos(45 * engine::kDegToRad), 1e-6);
    EXPECT_EQ(s.level->findChild("Arena")->activeInHierarchy(), c.arena);
    EXPECT_EQ(s.level->findChild("FreePlay")->activeInHierarchy(), c.extras);
  }
}

TEST(LevelSpawns, WithoutAGameStateNothingMoves) {
  const LevelSpec spec = smallLevel();
  // This world has no GameManager and so no mode to place cars for. The level is activated all the
  // same, and the car must stay put.
  test::TestWorld t([&](World& w) {
    SceneObject& car = w.createObject("Car1");
    car.setTag("Player");
    car.transform().setPosition({7, 3, 7});
    makeLevel(w, spec).setActive(true);
  });
  EXPECT_EQ(t.world.findWithTag("Player")->transform().position(), (Vec3{7, 3, 7}));
}

// Every shipped level in every mode, through the real game: level setup puts the cars on their
// starts, and there they stand on four wheels, untouched, until the loading screen gives way.
TEST(ShippedLevels, EveryModeStartsOnItsSpawnStandingClearOfEverything) {
  // One game serves all 30 combinations of level and mode, so each pass starts from whatever the
  // last one left and has to set its own state.
  app::GameApp game(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
  std::string error;
  ASSERT_TRUE(game.start("game", error)) << error;
  for (int level = 1; level <= 10; ++level) {
    for (GAME_MODE mode : {GAME_MODE::FightMode, GAME_MODE::RaceMode, GAME_MODE::FreePlay}) {
      SCOPED_TRACE("level " + std::to_string(level) + ", mode " + std::to_string(static_cast<int>(mode)));
      // Looked up afresh on each pass, since the scene was reloaded in the one before. The fields
      // below must be set before the reload, which sets the level up from them.
      GameManager& gm = *GameManager::Instance(game.world());
      gm.currentLevel = level;
      gm.gameMode = mode;
      gm.gameStatus = GAME_STATUS::GAME_PLAY;
      // The first fight's instructions slow the game down; the buttons that leave a level undo that.
      game.world().setTimeScale(1);
      game.world().reloadScene();
      game.frame();
      game.frame();
      auto* spawns = game.world().findByName("Level" + std::to_string(level))->getComponent<LevelSpawns>();
      ASSERT_TRUE(spawns);
      // Refers into the level's component, so it is good only until the next reload.
      const LevelSpawns::Pose& start = mode == GAME_MODE::FightMode  ? spawns->fightStart
                                       : mode == GAME_MODE::RaceMode ? spawns->raceStart
                                                                     : spawns->freePlayStart;
      SceneObject* player = game.world().findWithTag("Player");
      ASSERT_TRUE(player);
      // Two frames have already run, so the car may have moved a little from the exact start.
      EXPECT_LT(distance(player->transform().position(), start.position), 0.3f);
      if (mode != GAME_MODE::RaceMode) {
        // A start is a free spot: on the ground, clear of walls, obstacles and, by a car length and
        // more, of the enemy. (The race grid puts the rival beside the player.)
        auto spot = findFreeSpot(game.world(), *player, start.position, start.position + Vec3{0, 0.5f, 0});
        ASSERT_TRUE(spot);
        EXPECT_LT(std::hypot(spot->x - start.position.x, spot->z - start.position.z), 0.01f);
      }
      for (int f = 0; f < 130; ++f) game.frame();
      auto* car = player->getComponent<CarRoot>();
      Vec3 p = player->transform().position();
      // Only x and z are compared, because the car may settle on its wheels and change height.
      EXPECT_LT(std::hypot(p.x - start.position.x, p.z - start.position.z), 0.5f) << "still where it was put";
      EXPECT_EQ(car->groundedWheels(), 4);
      EXPECT_EQ(car->engine()->health, 1) << "nothing hit it";
      if (mode == GAME_MODE::RaceMode) {
        SceneObject* rival = game.world().findWithTag("RaceCar");
        EXPECT_TRUE(rival) << "the HUD has brought the rival in";
        // A missing rival is reported above without ending the test, so the other levels and modes
        // still run; this guards the dereference.
        if (rival) {
          Vec3 r = rival->transform().position();
          EXPECT_LT(std::hypot(r.x - spawns->rivalStart.position.x, r.z - spawns->rivalStart.position.z), 0.5f);
        }
      }
    }
  }
}

} // namespace
} // namespace rb::content
