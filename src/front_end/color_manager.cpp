/*
 * Passes a paint-shop press on to the car on show: the garage supplies the index, and the matching
 * CarPaint advances, stores and wears the paint itself.
 */
#include "front_end/color_manager.h"

#include "platform/engine/world.h"

#include <string>

namespace rb {

void ColorManager::OnClick() {
  const SelectionMenu* shown = garage.get();
  if (!shown) {
    world().log().warning("the paint shop has no garage to find the shown car in; nothing was painted");
    return;
  }
  const int index = shown->shownVehicleIndex();
  // The sign is tested before the cast, and an index out of range and an empty reference both end
  // as null, so one warning covers them.
  CarPaint* car = index >= 0 && static_cast<std::size_t>(index) < cars.size()
                      ? cars[static_cast<std::size_t>(index)].get()
                      : nullptr;
  if (!car) {
    world().log().warning("the paint shop has no display car for car index " + std::to_string(index) +
                          "; nothing was painted");
    return;
  }
  car->nextPaint();
}

} // namespace rb
