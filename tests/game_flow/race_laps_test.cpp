/*
 * Checks lap racing at three levels: LapCounter fed with scripted events and made-up times, the
 * strings of the HUD, and a race between two cars in a scene. For the scene tests RaceScene builds
 * the course, and RaceFixture puts the cars at the checkpoints, runs frames so that the tracker
 * can notice them, and hands each line crossing to the finish as a trigger event. The outcome is
 * then read from the game status, the screens and the tracker.
 */
#include "game_flow/lap_counter.h"
#include "game_flow/player.h"
#include "game_flow/race_hud.h"
#include "game_flow/race_level_complete.h"
#include "game_flow/race_tracker.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::test {
namespace {

using Crossing = LapCounter::Crossing;

// One event on the course: "0".."9" reach that checkpoint, "+" crosses the line forwards, "-"
// against the driving direction.
Crossing play(LapCounter& c, const std::vector<std::string>& events) {
  // Only a crossing sets the result: checkpoints after the last crossing leave it as it was, and a
  // script without a crossing returns Ignored.
  Crossing last = Crossing::Ignored;
  double t = 0;
  for (const std::string& e : events) {
    t += 1;
    if (e == "+" || e == "-") {
      last = c.crossLine(e == "+", t);
    } else {
      c.reach(std::stoi(e), t);
    }
  }
  return last;
}

TEST(LapCounter, ALapCountsOnlyAfterEveryCheckpointInOrder) {
  struct Case {
    const char* what;
    int laps;
    std::vector<std::string> events;
    Crossing last;
    int lap;
    bool finished;
  };
  // The expected crossing is the result of the final one alone, while lap and finished are the
  // state after the whole script. In "0", "2", "1", "2", "+" the early "2" does not count because
  // 1 is due; the later "1" and "2" complete the course, and the crossing moves lap from 1 to 2.
  const Case cases[] = {
      {"the first crossing off the grid", 2, {"+"}, Crossing::Ignored, 1, false},
      {"an in-order lap", 2, {"+", "0", "1", "2", "+"}, Crossing::Lap, 2, false},
      {"a skipped checkpoint", 2, {"0", "2", "+"}, Crossing::Ignored, 1, false},
      {"the skipped one made up, then the rest", 2, {"0", "2", "1", "2", "+"}, Crossing::Lap, 2, false},
      {"checkpoints backwards", 2, {"2", "1", "0", "+"}, Crossing::Ignored, 1, false},
      {"a backwards crossing after a full lap", 2, {"0", "1", "2", "-"}, Crossing::Ignored, 1, false},
      {"back over the line and forwards again", 2, {"0", "1", "2", "+", "-", "+"}, Crossing::Ignored, 2, false},
      {"the last lap finishes", 2, {"0", "1", "2", "+", "0", "1", "2", "+"}, Crossing::Finish, 2, true},
      {"a one-lap race", 1, {"+", "0", "1", "2", "+"}, Crossing::Finish, 1, true},
      {"the last lap without its last checkpoint", 2, {"0", "1", "2", "+", "0", "1", "+"}, Crossing::Ignored, 2, false},
      {"nothing counts after the finish", 1, {"0", "1", "2", "+", "0", "1", "2", "+"}, Crossing::Ignored, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LapCounter counter(3, c.laps);
    EXPECT_EQ(play(counter, c.events), c.last);
    EXPECT_EQ(counter.lap(), c.lap);
    EXPECT_EQ(counter.finished(), c.finished);
  }
}

// The gap is positive when a leads. If both have passed the leader's latest split, it is the
// difference between their times there; if the other car has yet to reach it, it is the time since
// the leader did, and so grows with now. In the last case a passes split 1 at t = 2 and b is still
// missing at now = 5, which gives 3.
TEST(LapCounter, TheGapIsTakenAtTheLastSplitBothHavePassed) {
  struct Case {
    const char* what;
    std::vector<std::string> a, b; // one event a second from t = 1 (a) and from t = 1 + bLate (b)
    double bLate;
    double now;
    double gap;
  };
  const Case cases[] = {
      {"no split yet", {}, {}, 0, 5, 0},
      {"level at every split", {"0", "1"}, {"0", "1"}, 0, 2, 0},
      {"b passed each split 1.5 s later", {"0", "1"}, {"0", "1"}, 1.5, 3.5, 1.5},
      {"a is on its way to b's latest split, 4 s behind there", {"0"}, {"0", "1"}, -1, 5, -4},
      {"a leads, b not at a's latest split for 3 s", {"0", "1"}, {"0"}, 0, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LapCounter a(3, 2), b(3, 2);
    double t = 0;
    for (const std::string& e : c.a) a.reach(std::stoi(e), t += 1);
    t = c.bLate;
    for (const std::string& e : c.b) b.reach(std::stoi(e), t += 1);
    EXPECT_NEAR(gapSeconds(a, b, c.now), c.gap, 1e-9);
    // Swapping the cars must change nothing but the sign.
    EXPECT_NEAR(gapSeconds(b, a, c.now), -c.gap, 1e-9);
  }
}

// At one decimal -0.04 rounds to zero, and a zero gap takes the plus sign, so the caption must not
// come out as "-0.0 s".
TEST(RaceHudCaptions, LapPositionAndGap) {
  EXPECT_EQ(RaceHud::lapCaption(2, 3), "LAP 2/3");
  EXPECT_EQ(RaceHud::positionCaption(1), "1st");
  EXPECT_EQ(RaceHud::positionCaption(2), "2nd");
  EXPECT_EQ(RaceHud::gapCaption(1.44), "+1.4 s");
  EXPECT_EQ(RaceHud::gapCaption(-2.0), "-2.0 s");
  EXPECT_EQ(RaceHud::gapCaption(-0.04), "+0.0 s");
}

// ---------------------------------------------------------------- the race in a scene

// A square course of four checkpoints round the origin, the line at (0, 0, -40) facing +Z, a
// player's car and a rival that the test moves by hand.
struct RaceScene {
  engine::SceneObject* finish = nullptr;
  engine::SceneObject* player = nullptr;
  engine::SceneObject* rival = nullptr;
  engine::Collider* playerZone = nullptr;
  engine::Collider* rivalBody = nullptr;

  // The player's crossings are delivered with the collider of its DamageZone child, the rival's
  // with the one on the car itself, so both pointers are kept for the tests. The cars start on the
  // same spot behind the line, which makes them level until one reaches a checkpoint.
  void build(engine::World& w, int laps) {
    finish = &w.createObject("RaceFinish");
    finish->transform().setPosition({0, 0, -40});
    finish->addComponent<engine::BoxCollider>().isTrigger = true;
    finish->addComponent<RaceLevelComplete>();
    auto& tracker = finish->addComponent<RaceTracker>();
    tracker.laps = laps;
    for (engine::Vec3 p : {engine::Vec3{0, 0, -20}, {40, 0, 0}, {0, 0, 40}, {-40, 0, 0}}) {
      tracker.checkpoints.push_back({p, 8});
    }
    player = &w.createObject("Car");
    player->setTag("Player");
    player->addComponent<engine::RigidBody>();
    player->addComponent<Player>();
    auto& zone = w.createObject("DamageZone", player);
    zone.setTag("Damage");
    playerZone = &zone.addComponent<engine::BoxCollider>();
    rival = &w.createObject("Rival");
    rival->setTag("RaceCar");
    rival->addComponent<engine::RigidBody>();
    rivalBody = &rival->addComponent<engine::BoxCollider>();
    for (engine::SceneObject* car : {player, rival}) car->transform().setPosition({0, 0, -50});
  }
};

struct RaceFixture {
  // Must stay declared before f: members are initialised in this order, and the builder passed to
  // f writes into scene. The other way round, the null initialisers would run after a build in f's
  // constructor and wipe its pointers.
  RaceScene scene;
  GameFixture f;
  explicit RaceFixture(int laps) : f([this, laps](engine::World& w) { scene.build(w, laps); }) {
    f.frames(1);
    f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
  }
  // Puts the car at each checkpoint for a frame, in order, then across the line forwards.
  void driveLap(engine::SceneObject& car, engine::Collider& collider) {
    // These points repeat the tracker's checkpoints from RaceScene::build in the same order;
    // change both lists together or the lap no longer counts.
    for (engine::Vec3 p : {engine::Vec3{0, 0, -20}, {40, 0, 0}, {0, 0, 40}, {-40, 0, 0}}) {
      car.transform().setPosition(p);
      f.frames(2);
    }
    cross(car, collider, 1);
  }
  // The car is put at the same place for either direction, one unit short of the line on the grid
  // side, so only the sign of its velocity along Z tells forwards (1) from backwards (-1). The
  // trigger event is delivered directly, without waiting for the physics to find an overlap.
  void cross(engine::SceneObject& car, engine::Collider& collider, float direction) {
    car.transform().setPosition({0, 0, -41});
    car.getComponent<engine::RigidBody>()->velocity = {0, 0, 20 * direction};
    f.world().deliverTriggerEnter(*scene.finish, collider);
  }
  RaceTracker& tracker() { return *scene.finish->getComponent<RaceTracker>(); }
  GAME_STATUS status() { return f.gm().gameStatus; }
};

// With two laps each, "prp" gives the player its second lap while the rival has one, so the level
// is won; "prr" lets the rival get there first and the level is lost. In "rrpp" the race is
// already over when the player sets off, so its counter stays on lap 1.
TEST(RaceLaps, OnlyTheLastLapFinishesAndTheFirstToFinishDecides) {
  struct Case {
    const char* what;
    const char* order; // p: the player drives a lap, r: the rival does
    GAME_STATUS after;
    int playerLap;
  };
  const Case cases[] = {
      {"the player's first of two laps", "p", GAME_STATUS::GAME_PLAY, 2},
      {"the player finishes its last lap first", "prp", GAME_STATUS::SUCCESS, 2},
      {"the rival finishes its last lap first", "prr", GAME_STATUS::GAME_OVER, 2},
      // Once the race is over the line counts nothing more.
      {"the player finishing after the rival changes nothing", "rrpp", GAME_STATUS::GAME_OVER, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceFixture x(2);
    for (const char* k = c.order; *k; ++k) {
      if (*k == 'p') x.driveLap(*x.scene.player, *x.scene.playerZone);
      else x.driveLap(*x.scene.rival, *x.scene.rivalBody);
    }
    EXPECT_EQ(x.status(), c.after);
    EXPECT_EQ(x.f.shown(SCREEN_NAME::LEVEL_COMPLETE), c.after == GAME_STATUS::SUCCESS);
    EXPECT_EQ(x.f.shown(SCREEN_NAME::GAME_OVER), c.after == GAME_STATUS::GAME_OVER);
    // lap() is the lap being driven, not the number completed: it starts at 1 and stays at 2 when
    // the second of two laps is finished.
    EXPECT_EQ(x.tracker().counter(RaceTracker::Car::Player).lap(), c.playerLap);
  }
}

TEST(RaceLaps, CuttingAcrossOrDrivingBackwardsWinsNothing) {
  RaceFixture x(1);
  // Straight from the first checkpoint to the line, the rest of the lap cut out.
  x.scene.player->transform().setPosition({0, 0, -20});
  x.f.frames(2);
  x.cross(*x.scene.player, *x.scene.playerZone, 1);
  EXPECT_EQ(x.status(), GAME_STATUS::GAME_PLAY) << "a cut lap";
  // Back round to drive the checkpoints it left out: then the crossing wins.
  x.driveLap(*x.scene.player, *x.scene.playerZone);
  EXPECT_EQ(x.status(), GAME_STATUS::SUCCESS);

  // A fresh one-lap race with all four checkpoints taken in order, so that the direction is the
  // only thing left to refuse the win.
  RaceFixture y(1);
  for (engine::Vec3 p : {engine::Vec3{0, 0, -20}, {40, 0, 0}, {0, 0, 40}, {-40, 0, 0}}) {
    y.scene.player->transform().setPosition(p);
    y.f.frames(2);
  }
  y.cross(*y.scene.player, *y.scene.playerZone, -1);
  EXPECT_EQ(y.status(), GAME_STATUS::GAME_PLAY) << "a backwards crossing";
}

TEST(RaceLaps, PositionAndGapFollowTheSplits) {
  RaceFixture x(2);
  EXPECT_EQ(x.tracker().playerPosition(), 1) << "level on the grid";
  x.scene.rival->transform().setPosition({0, 0, -20});
  x.f.frames(2);
  EXPECT_EQ(x.tracker().playerPosition(), 2);
  EXPECT_LT(x.tracker().gap(), 0);
  x.scene.player->transform().setPosition({0, 0, -20});
  x.scene.rival->transform().setPosition({40, 0, 0});
  // The player now has the first checkpoint and the rival the second, so the rival still leads.
  x.f.frames(2);
  x.scene.player->transform().setPosition({40, 0, 0});
  x.f.frames(30);
  // The rival stays at the second checkpoint while the player, having caught up there, is first to
  // the third. That turns both the position and the sign of the gap.
  x.scene.player->transform().setPosition({0, 0, 40});
  x.f.frames(2);
  EXPECT_EQ(x.tracker().playerPosition(), 1);
  EXPECT_GT(x.tracker().gap(), 0);
}

} // namespace
} // namespace rb::test
