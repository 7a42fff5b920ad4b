/*
 * Plays the real game from the menu into a fight, drives for 240 frames and compares the physics
 * state hashes of separate runs. Each run builds its own GameApp with the same arguments and an
 * empty memory store, so nothing carries over from one to the next. Equal steering must match
 * frame by frame; slightly different steering must end elsewhere.
 */
#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "platform/physics/physics_system.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rb::content {
namespace {

// Plays into the first fight and drives with the given steering, recording the physics state hash
// after every frame.
std::vector<std::uint64_t> driveAndRecord(float steer) {
  app::GameApp game(std::make_unique<engine::MemoryStore>(), 7, 1280, 720);
  std::string error;
  EXPECT_TRUE(game.start("game", error)) << error;
  std::ostringstream out, err;
  harness::ScenarioRunner runner(game, out, err);
  auto script = harness::parseScript("menu", "frames 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\n"
                                             "frames 1\nwait-game 2.2\ntap \"Got it\"\n");
  EXPECT_EQ(runner.run(std::get<harness::Script>(script)), 0) << err.str();
  auto& input = game.world().input();
  input.setAxis("Accelerate", 1);
  std::vector<std::uint64_t> hashes;
  for (int frame = 0; frame < 240; ++frame) {
    // Steering lasts for the first 60 frames only. After that both runs get the same input, so a
    // different last hash comes from the state the early steering left behind.
    input.setAcceleration({frame < 60 ? steer : 0.0f, 0, 0});
    game.frame();
    hashes.push_back(game.world().system<engine::PhysicsSystem>()->stateHash());
  }
  return hashes;
}

TEST(Determinism, SameInputsGiveTheSameStateAtEveryFrameAndAChangedOneDoesNot) {
  auto first = driveAndRecord(0.3f);
  auto second = driveAndRecord(0.3f);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
  auto changed = driveAndRecord(0.31f);
  EXPECT_NE(changed.back(), first.back());
  EXPECT_NE(first.front(), first.back()) << "the car moved at all";
}

} // namespace
} // namespace rb::content
