#pragma once

#include "platform/engine/component.h"
#include "platform/ui/ui_types.h"

#include <memory>
#include <string>

namespace rb::engine {

// What a surface is made of: the renderer gives each its own pattern, made by the program, and the
// wheels throw dust on the loose ones.
enum class Surface { Plain, Asphalt, Concrete, Dirt, Sand, Grass, Snow, Ice, Metal };

constexpr bool isLoose(Surface s) {
  return s == Surface::Dirt || s == Surface::Sand || s == Surface::Grass || s == Surface::Snow;
}

// How a surface looks. Materials are shared between renderers.
struct Material {
  std::string name;
  Color color;
  Surface surface = Surface::Plain;
  bool glows = false; // drawn in its own colour whatever the light and fog: markers, signs
};

// Draws its object's shape with a material.
class Renderer : public Component {
public:
  std::shared_ptr<const Material> material;
  std::string mesh; // name of a shape the renderer knows, e.g. "box"
  // For shapes built to measure (the car bodies): their size in the object's units and their style.
  Vec3 meshSize{1, 1, 1};
  int meshStyle = 0;
  bool visible = true;
  bool castsShadows = true;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb::engine
