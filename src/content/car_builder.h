#pragma once

#include "content/car_roster.h"
#include "content/ui_builder.h"

namespace rb::content {

enum class CarRole { Player, Enemy, Rival };

// Where the player's car starts, and where a free-play rescue puts it back (world, m).
inline constexpr engine::Vec3 kPlayerStart{0, 1, 0};

// A drivable car from its spec: body, wheels (or hover pads), engine with its sounds, smoke and
// boost particles, transmission, damage, assist and stunt detection, and what its role needs
// (the player's inputs and rescue, the tags the rules look for).
SceneObject& buildCar(World& world, const CarSpec& spec, const std::string& name, const std::string& tag, CarRole role);

} // namespace rb::content
