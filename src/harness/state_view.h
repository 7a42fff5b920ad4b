#pragma once

#include "harness/state_paths.h"
#include "harness/state_value.h"

#include <optional>
#include <string>

namespace rb::engine {
class World;
}

namespace rb::harness {

// Reads the observable state of a running game by dotted path, for expectations and dumps. The
// paths are those of statePaths(); a path with no value at the moment reads as missing.
class StateView {
public:
  explicit StateView(engine::World& world) : world_(world) {}

  std::optional<StateValue> read(const std::string& path) const;
  // One JSON object with every fixed path that has a value, plus the stored progress keys.
  std::string dumpJson() const;

private:
  engine::World& world_;
};

} // namespace rb::harness
