// Replays the scripted drive and prints the physics state hash of every step, one a line, so that
// a test can compare runs in separate processes.
#include "replay_scene.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  int steps = argc > 1 ? std::atoi(argv[1]) : 400;
  if (steps <= 0) return 2;
  for (std::uint64_t h : rb::test::replay(rb::test::scriptedDrive(steps))) {
    std::printf("%016llx\n", static_cast<unsigned long long>(h));
  }
  return 0;
}
