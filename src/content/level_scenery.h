#pragma once

#include "platform/engine/math.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_types.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rb::content {

// A box of a scenery shape's collider, in the shape's unit frame (see scenery_shapes.h).
struct UnitBox {
  engine::Vec3 center, size;
};

// What a level's scenery may be: the shape drawn, its usual size, colour and surface, and the boxes
// a car meets when it drives into one (none for what stands out of reach).
struct SceneryKind {
  std::string_view name;
  std::string_view mesh;
  engine::Vec3 size; // (m)
  engine::Color color;
  engine::Surface surface;
  std::span<const UnitBox> solid;
};

const SceneryKind* findSceneryKind(std::string_view name);
// "tree, pine, …", for a message that lists what is known.
std::string sceneryKindNames();

// The course's own furniture, built from the race's data rather than listed.
const SceneryKind& gantryKind();
const SceneryKind& archKind();

// The surface a name in a level file stands for ("asphalt", "snow", …); nothing for others.
std::optional<engine::Surface> surfaceNamed(std::string_view name);
std::string surfaceNames();

} // namespace rb::content
