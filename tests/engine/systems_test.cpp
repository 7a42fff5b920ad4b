/*
 * Checks that a world calls its systems hook by hook in a steady order, that a reserved place is
 * held for a system added later, and that a missing or doubled system stops the program. The
 * systems here append "name:hook" entries to one shared list, which is compared as a whole after a
 * frame.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::World;
using Calls = std::vector<std::string>;

// Notes each hook it is called at, under its own name.
class Noting : public engine::System {
public:
  Noting(Calls& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
  void onInput(World&) override { note("input"); }
  void onPhysicsStep(World&) override { note("physics"); }
  void onTweens(World&) override { note("tweens"); }
  void onRealTime(World&) override { note("real time"); }
  void onSceneUnloaded(World&) override { note("unloaded"); }

private:
  void note(const char* hook) { calls_.push_back(name_ + ":" + hook); }
  // Only a reference, so the list has to outlive the world that owns the systems; the tests
  // declare it first.
  Calls& calls_;
  std::string name_;
};

// The world finds a system by its type, so several that behave alike still need a type each.
struct First : Noting {
  using Noting::Noting;
};
struct Later : Noting {
  using Noting::Noting;
};
struct Last : Noting {
  using Noting::Noting;
};
struct Absent : engine::System {};

TEST(Systems, EachHookCallsTheSystemsInTheirOrderAndAReservedPlaceHoldsForALaterSystem) {
  Calls calls;
  TestWorld t;
  World& w = t.world;
  w.addSystem(std::make_unique<First>(calls, "first"));
  w.reserveSystem<Later>();
  w.addSystem(std::make_unique<Last>(calls, "last"));
  EXPECT_EQ(w.system<Later>(), nullptr) << "a kept place is no system yet";
  t.frames(1, 0.02);
  // One hook goes through all systems before the next hook begins. A frame of 0.02 s holds one
  // fixed step, hence one physics entry for each system.
  EXPECT_EQ(calls, (Calls{"first:input", "last:input", "first:physics", "last:physics", "first:tweens", "last:tweens",
                          "first:real time", "last:real time"}));
  calls.clear();
  Later& later = w.addSystem(std::make_unique<Later>(calls, "later"));
  EXPECT_EQ(w.system<Later>(), &later);
  EXPECT_EQ(&w.require<Later>(), &later);
  // The reload is only requested here and carried out at the end of the frame, so the unloaded
  // entries come last.
  w.reloadScene();
  t.frames(1, 0.02);
  EXPECT_EQ(calls, (Calls{"first:input", "later:input", "last:input", "first:physics", "later:physics", "last:physics",
                          "first:tweens", "later:tweens", "last:tweens", "first:real time", "later:real time",
                          "last:real time", "first:unloaded", "later:unloaded", "last:unloaded"}))
      << "the later system runs at its place, not at the end";
}

TEST(SystemsDeathTest, AskingForAMissingSystemStopsWithAMessageNamingIt) {
  TestWorld t;
  t.world.reserveSystem<Absent>();
  EXPECT_DEATH(t.world.require<Absent>(), "the world has no .*Absent system");
  EXPECT_DEATH(TestWorld().world.require<Absent>(), "the world has no .*Absent system");
}

#ifndef NDEBUG
TEST(SystemsDeathTest, AddingASystemTwiceFailsInDebugBuilds) {
  Calls calls;
  TestWorld t;
  t.world.addSystem(std::make_unique<First>(calls, "one"));
  EXPECT_DEATH(t.world.addSystem(std::make_unique<First>(calls, "two")), "each system is added once");
}
#endif

} // namespace
} // namespace rb::test
