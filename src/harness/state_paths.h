#pragma once

#include "harness/state_value.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb::engine {
class World;
}

namespace rb::harness {

// One path of the observed game state, with what computes it. The one list of paths: scripts are
// checked against it and the state view reads and dumps through it.
struct StatePath {
  enum class Kind {
    Fixed,  // the name is the whole path
    Family, // the name is a prefix with its dot ("text."), and a path goes on past it with a name
  };
  // `rest`: empty for a fixed path, what follows the prefix for a family. No value at the moment
  // reads as missing.
  using Reader = std::function<std::optional<StateValue>(engine::World&, const std::string& rest)>;

  std::string name;
  Kind kind = Kind::Fixed;
  Reader read;
};

// The fixed paths in name order, then the families.
const std::vector<StatePath>& statePaths();

// The entry that computes `path`: its own, or its family's; null when there is none.
const StatePath* findStatePath(std::string_view path);

// Whether `path` names something of the observed state.
bool isKnownStatePath(std::string_view path);

} // namespace rb::harness
