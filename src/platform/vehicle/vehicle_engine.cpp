#include "platform/vehicle/vehicle_engine.h"

#include <typeinfo>

namespace rb::engine {

std::unique_ptr<Component> VehicleEngine::clone() const {
  // A derived engine that does not copy itself must show up as uncopyable, not be sliced.
  if (typeid(*this) != typeid(VehicleEngine)) return nullptr;
  return cloneAs(*this);
}

} // namespace rb::engine
