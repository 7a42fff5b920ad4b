#pragma once

#include <vector>

namespace rb::engine {

// Process-wide values that really belong to the running game (the level's stunt rules, the world's
// up direction). Each kind says here how it goes back to its defaults, and every World does that
// when it is made and when it ends, so that no world sees what an earlier one left.
class WorldStatics {
public:
  using Reset = void (*)();
  // Meant for a static member's initialiser, which runs in every program that can write the values:
  //   static inline const bool registered_ = WorldStatics::add(&reset);
  static bool add(Reset reset) {
    resets().push_back(reset);
    return true;
  }
  static void resetAll() {
    for (Reset reset : resets()) reset();
  }

private:
  static std::vector<Reset>& resets() {
    static std::vector<Reset> all;
    return all;
  }
};

} // namespace rb::engine
