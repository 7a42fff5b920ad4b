#pragma once

#include "platform/backends/gl/gl_math.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_types.h"

#include <vector>

namespace rb::engine {
class SceneObject;
class World;
}

namespace rb::gl {

struct DrawItem {
  engine::MeshKey mesh;
  Mat4 model;
  engine::Color color;
  bool castsShadows = true;
  engine::Surface surface = engine::Surface::Plain;
  bool clearCoat = false; // a car body, whose paint shines
  bool glows = false;     // lit by nothing and seen through the fog: a marker
};

// A sphere around the item's shape in world space.
void boundsOf(const DrawItem& item, Vec3& centre, float& radius);

struct Lighting {
  engine::Color sky{0.55f, 0.7f, 0.9f, 1};
  engine::Color fog{0.75f, 0.8f, 0.85f, 1};
  float fogDistance = 600;
  Vec3 toSun{-0.49f, 0.66f, -0.57f}; // unit
  engine::Color sun{1, 0.96f, 0.88f, 1};
  engine::Color ambient{0.42f, 0.45f, 0.5f, 1};
};

// The scene's light as the lit shader takes it: in linear light (the colours squared), the
// ambient split into what the sky sends down and what the ground bounces up.
struct SceneLight {
  engine::Color sun, skyAmbient, groundAmbient;
};
SceneLight sceneLight(const Lighting& lighting, engine::Color skyColour);

// What one frame shows of the scene, gathered from the world before anything is drawn.
struct SceneView {
  bool hasCamera = false;
  Vec3 eye;
  Vec3 forward{0, 0, 1};
  Mat4 view, projection;
  float nearClip = 0.3f, farClip = 1000;
  Lighting lighting;
  bool hasSky = false;
  engine::Color skyColor;
  std::vector<DrawItem> items;         // only those the camera can see
  std::vector<DrawItem> shadowCasters; // near the camera, seen or not
  int culled = 0;
};

// The camera with the highest depth among the active ones (the first in scene order on a tie),
// the first active Environment, and every visible renderer with a shape.
SceneView collectScene(const engine::World& world, float aspect);

// The world matrix of an object, taken from how its transform maps the unit axes, so that any
// parent scale and rotation is carried.
Mat4 worldMatrix(const engine::SceneObject& object);

} // namespace rb::gl
