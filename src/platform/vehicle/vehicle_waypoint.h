#pragma once

#include "platform/engine/component.h"
#include "platform/engine/tracked.h"

#include <memory>

namespace rb::engine {

// One point of a course that computer drivers follow; every waypoint links to the next one.
class VehicleWaypoint : public Component {
public:
  Ref<VehicleWaypoint> next;
  float radius = 4; // (m) within this distance the waypoint counts as reached
  float speed = 1;  // throttle factor toward this waypoint

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const RefRemap& remap) override { remap(next); }
};

} // namespace rb::engine
