/*
 * Merges the offers of one frame name by name and reads a name that nobody offered as 0 or not
 * held.
 */
#include "platform/touch/control_mix.h"

#include <cmath>

namespace rb::engine {

void ControlMix::offerAxis(const std::string& name, float value) {
  // A stored NaN would win every later comparison and block real offers, so it counts as 0.
  if (std::isnan(value)) value = 0;
  auto [it, added] = axes_.try_emplace(name, value);
  if (!added && std::abs(value) > std::abs(it->second)) it->second = value;
}

void ControlMix::offerButton(const std::string& name, bool held) { buttons_[name] = button(name) || held; }

float ControlMix::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool ControlMix::button(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second;
}

} // namespace rb::engine
