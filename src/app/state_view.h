#pragma once

#include "app/scenario_script.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace rb::engine {
class World;
}

namespace rb::app {

// Reads the observable state of a running game by dotted path, for expectations and dumps.
// Subsystems add their own paths; a path with no value at the moment reads as missing.
class StateView {
public:
  using Reader = std::function<std::optional<StateValue>(engine::World&)>;
  using FamilyReader = std::function<std::optional<StateValue>(engine::World&, const std::string& rest)>;

  explicit StateView(engine::World& world);

  void addPath(std::string path, Reader read);
  void addFamily(std::string prefix, FamilyReader read); // prefix includes the dot, e.g. "text."

  std::optional<StateValue> read(const std::string& path) const;
  // One JSON object with every fixed path that has a value, plus the stored progress keys.
  std::string dumpJson() const;

private:
  engine::World& world_;
  std::map<std::string, Reader> paths_;
  std::map<std::string, FamilyReader> families_;
};

std::string formatValue(const StateValue& v);
bool compareValues(const StateValue& actual, CompareOp op, const StateValue& expected);

} // namespace rb::app
