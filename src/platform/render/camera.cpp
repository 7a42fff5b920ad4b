/*
 * Projects world points into a camera's picture and picks the camera that draws a world, caching
 * that pick against the world's structure version.
 */
#include "platform/render/camera.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

ViewPoint Camera::viewPointOf(Vec3 worldPoint, float aspect) const {
  const Transform& t = object().transform();
  const Vec3 offset = worldPoint - t.position();
  const float x = dot(offset, t.right()), y = dot(offset, t.up()), z = dot(offset, t.forward());
  // At 60 degrees focal is about 1.73, so a point 10 m ahead and 5.77 m up gets y = 1, the top
  // edge.
  const float focal = 1.0f / std::tan(fieldOfView * 0.5f * kPi / 180.0f);
  // Dividing by the distance's size, not its sign, keeps a point behind on its own side.
  const float along = std::max(std::abs(z), 1e-4f);
  ViewPoint p;
  p.picture = {x * focal / (std::max(aspect, 1e-4f) * along), y * focal / along};
  // Keeps its sign, so onScreen can reject a point behind whose picture lies within -1..1.
  p.depth = z;
  return p;
}

const Camera* drawingCamera(const World& world) {
  const Camera* found = nullptr;
  world.visitActive([&](SceneObject& o) {
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      // The strict comparison leaves the earlier camera in place on a tie.
      if (auto* cam = dynamic_cast<const Camera*>(c.get()); cam && (!found || cam->depth > found->depth)) found = cam;
    }
    return true;
  });
  return found;
}

const Camera* DrawingCameraFinder::find(const World& world) {
  // A fresh version_ of 0 could equal the world's, so known_ forces the first search.
  if (!known_ || version_ != world.structureVersion()) {
    found_ = drawingCamera(world);
    version_ = world.structureVersion();
    known_ = true;
  }
  return found_;
}

} // namespace rb::engine
