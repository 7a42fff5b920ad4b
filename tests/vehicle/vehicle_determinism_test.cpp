/*
 * Checks that the simulation is deterministic by comparing the physics state hashes that `replay`
 * returns, one per step. Equal inputs must give equal hashes within a process and across
 * processes, and a changed input must show from its own step on.
 */
#include "replay_scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace rb::test {
namespace {

constexpr int kSteps = 400;

std::string hex(std::uint64_t h) {
  // Sixteen hex digits and the terminator; zero padding keeps every hash the same length as the
  // helper's lines.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

TEST(VehicleDeterminism, SameInputsSameStateAtEveryStep) {
  auto log = scriptedDrive(kSteps);
  auto first = replay(log);
  auto second = replay(log);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
  EXPECT_NE(first.front(), first.back()) << "the cars moved";
}

TEST(VehicleDeterminism, OneChangedInputChangesTheState) {
  auto log = scriptedDrive(kSteps);
  auto base = replay(log);
  // The steer at step 150 is 0.8 × sin(5.1), about -0.74, so flipping its sign is a real change.
  constexpr std::size_t kChanged = 150;
  log[kChanged].steer = -log[kChanged].steer;
  auto changed = replay(log);
  for (std::size_t i = 0; i < kChanged; ++i) ASSERT_EQ(base[i], changed[i]) << "step " << i;
  EXPECT_NE(base[kChanged], changed[kChanged]) << "the step that read the changed input";
  EXPECT_NE(base.back(), changed.back());
}

// Separate processes can expose dependence on memory addresses or other per-process state, which
// two runs in one process may share.
TEST(VehicleDeterminism, SameStateInSeparateProcesses) {
  auto expected = replay(scriptedDrive(kSteps));
  auto runHelper = [] {
    std::vector<std::string> lines;
    std::string cmd = std::string("\"") + VEHICLE_REPLAY_PATH + "\" " + std::to_string(kSteps);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    // An empty result fails the size checks below instead of passing unnoticed.
    if (!pipe) return lines;
    // Room for a line of 16 digits; the cut to 16 drops the line break.
    char buf[64];
    while (std::fgets(buf, sizeof buf, pipe.get())) lines.emplace_back(std::string(buf).substr(0, 16));
    return lines;
  };
  auto one = runHelper();
  auto two = runHelper();
  ASSERT_EQ(one.size(), expected.size());
  ASSERT_EQ(two.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(one[i], two[i]) << "step " << i;
    ASSERT_EQ(one[i], hex(expected[i])) << "step " << i;
  }
}

} // namespace
} // namespace rb::test
