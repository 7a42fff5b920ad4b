/*
 * Checks the start countdown frame by frame: three displays come up a second apart, then the cars
 * are released, the race view and the countdown hide, and a short Go view appears. Each test fills
 * a CountDownScene through the builder given to TestWorld, then runs frames and reads the scene
 * through the stored pointers. A frame is 1/60 s and the sequence starts in the first one, so a
 * moment n seconds into the count falls in frame 60 n + 1: the second display in frame 61, the
 * release in frame 181.
 */
#include "flow_scene.h"
#include "game_flow/brief_display.h"
#include "game_flow/count_down.h"
#include "game_flow/game_manager.h"
#include "game_flow/player.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_root.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

// A countdown with its three displays, the race view and a kinematic race car.
struct CountDownScene {
  engine::SceneObject* countdown = nullptr;
  engine::SceneObject* view = nullptr;
  engine::SceneObject* go = nullptr; // outside the countdown, which hides itself
  engine::RigidBody* car = nullptr;
  // Holds the three displays and a fourth child that must stay hidden. build() appends without
  // clearing, so one scene value serves one build.
  std::vector<engine::SceneObject*> displays;
  // This flag and the next are read by build(), so a test has to set them before it creates its
  // TestWorld.
  bool startActive = true;
  bool carHasBody = true;

  void build(engine::World& w) {
    view = &w.createObject("RaceView");
    auto& carObject = w.createObject("RaceCar");
    if (carHasBody) {
      car = &carObject.addComponent<engine::RigidBody>();
      // Kinematic is how the race car is held; the tests read its release from this turning false.
      car->isKinematic = true;
    }
    countdown = &w.createObject("CountDown");
    // Comes before the component is added, so that with startActive false CountDown is put on an
    // object that is already inactive.
    countdown->setActive(startActive);
    auto& c = countdown->addComponent<CountDown>();
    c.RaceCar = carObject;
    c.RaceView = *view;
    go = &w.createObject("Go");
    go->addComponent<BriefDisplay>().seconds = 0.8;
    go->setActive(false);
    c.GoView = *go;
    for (const char* name : {"Three", "Two", "One", "Extra"}) {
      auto& d = w.createObject(name, countdown);
      d.setActive(false);
      displays.push_back(&d);
    }
  }
  // Counts each display's own flag, which stays set when the parent is hidden, so the result is
  // still 3 after the countdown has hidden itself.
  int shownDisplays() const {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += displays[static_cast<std::size_t>(i)]->activeSelf();
    return n;
  }
};

TEST(CountDown, ThreeDisplaysOneSecondApartThenTheCarIsReleased) {
  CountDownScene s;
  TestWorld t([&](engine::World& w) { s.build(w); });
  EXPECT_EQ(s.shownDisplays(), 0);
  t.frames(1); // first frame: the sequence starts
  EXPECT_TRUE(s.displays[0]->activeSelf());
  EXPECT_EQ(s.shownDisplays(), 1);
  // 60 frames have now run, 59/60 s after the start, so the second display is one frame away.
  t.frames(59);
  EXPECT_EQ(s.shownDisplays(), 1);
  t.frames(1);
  EXPECT_EQ(s.shownDisplays(), 2) << "the earlier display stays up";
  t.frames(60);
  EXPECT_EQ(s.shownDisplays(), 3);
  EXPECT_FALSE(s.displays[3]->activeSelf()) << "only the first three children are displays";
  t.frames(59);
  EXPECT_TRUE(s.car->isKinematic) << "held until 3 s";
  EXPECT_TRUE(s.view->activeSelf());
  EXPECT_TRUE(s.countdown->activeSelf());
  t.frames(1);
  EXPECT_FALSE(s.car->isKinematic);
  EXPECT_FALSE(s.view->activeSelf());
  EXPECT_FALSE(s.countdown->activeSelf());
  EXPECT_EQ(s.shownDisplays(), 3) << "hidden with the countdown's object, not one by one";
  EXPECT_FALSE(s.displays[0]->activeInHierarchy());
}

TEST(CountDown, ThePlayersCarIsLetGoTogetherWithTheRaceCar) {
  CountDownScene s;
  engine::VehicleRoot* player = nullptr;
  TestWorld t([&](engine::World& w) {
    s.build(w);
    auto& car = w.createObject("PlayerCar");
    player = &car.addComponent<engine::VehicleRoot>();
    player->held = true;
    car.addComponent<Player>();
  });
  // The scene hands CountDown only the race car, so the player's car must already be registered
  // with GameManager for the rest of the test to mean anything.
  ASSERT_EQ(GameManager::player.get(), t.world.findByName("PlayerCar")->getComponent<Player>());
  t.frames(180);
  EXPECT_TRUE(player->held) << "held through the count";
  EXPECT_TRUE(s.car->isKinematic);
  t.frames(1);
  EXPECT_FALSE(player->held);
  EXPECT_FALSE(s.car->isKinematic) << "both go at once";
}

TEST(CountDown, GoComesWithTheReleaseAndGoesByItself) {
  CountDownScene s;
  TestWorld t([&](engine::World& w) { s.build(w); });
  t.frames(180);
  EXPECT_FALSE(s.go->activeSelf()) << "not during the count";
  t.frames(1);
  EXPECT_FALSE(s.car->isKinematic);
  EXPECT_TRUE(s.go->activeSelf()) << "in the frame the car is released";
  EXPECT_FALSE(s.countdown->activeSelf());
  // 46/60 is 0.77 s, just short of Go's 0.8 s; the 4 frames after it reach 0.83 s. The exact frame
  // of hiding is left open.
  t.frames(46);
  EXPECT_TRUE(s.go->activeSelf());
  t.frames(4); // 0.8 s
  EXPECT_FALSE(s.go->activeSelf());
  t.frames(120);
  EXPECT_FALSE(s.go->activeSelf()) << "once";
}

TEST(CountDown, WaitsInGameTime) {
  CountDownScene s;
  TestWorld t([&](engine::World& w) { s.build(w); });
  // At half speed a frame brings 1/120 s of game time, so the second display needs 120 frames
  // after the first instead of 60.
  t.world.setTimeScale(0.5);
  t.frames(1);
  t.frames(119);
  EXPECT_EQ(s.shownDisplays(), 1);
  t.frames(1);
  EXPECT_EQ(s.shownDisplays(), 2);
}

TEST(CountDown, StartsWhenTheSceneFirstMakesItActive) {
  CountDownScene s;
  s.startActive = false;
  TestWorld t([&](engine::World& w) { s.build(w); });
  // Five seconds, longer than the whole count, so time spent inactive would show if it were
  // counted.
  t.frames(300);
  EXPECT_EQ(s.shownDisplays(), 0);
  EXPECT_TRUE(s.car->isKinematic);
  s.countdown->setActive(true);
  t.frames(1);
  EXPECT_EQ(s.shownDisplays(), 1);
  runGameTime(t.world, 3);
  EXPECT_FALSE(s.car->isKinematic);
  s.countdown->setActive(true);
  // Longer than a full count: a second run would have hidden the countdown again by now, so its
  // still being active proves that none took place.
  runGameTime(t.world, 4);
  EXPECT_EQ(s.shownDisplays(), 3) << "once per load: shown again, it does not run again";
  EXPECT_TRUE(s.countdown->activeSelf());
}

TEST(CountDown, ACarWithoutARigidBodyIsAWarning) {
  CountDownScene s;
  s.carHasBody = false;
  TestWorld t([&](engine::World& w) { s.build(w); });
  // The count begins one frame in, so its 3 s end slightly after 3 s of game time; the extra 0.1 s
  // covers that.
  runGameTime(t.world, 3.1);
  EXPECT_TRUE(warned(t.world, "no race car with a rigid body"));
  EXPECT_FALSE(s.view->activeSelf());
  EXPECT_FALSE(s.countdown->activeSelf());
}

} // namespace
} // namespace rb::test
