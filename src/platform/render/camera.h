#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <cstdint>
#include <memory>

namespace rb::engine {

class World;

// Where a world point lies in a camera's picture. `picture` is -1..1 across the picture's width and
// height (y up) for a point in front of the camera and on screen. A point behind the camera keeps
// the side it lies on (left stays left), as if seen in a mirror at the camera: the direction from
// the centre of the picture towards it is what matters to anything pointing at it.
struct ViewPoint {
  Vec2 picture;
  float depth = 0; // (m) along the camera's forward axis; not above the near clip plane means not drawn

  bool onScreen(float nearClip) const {
    return depth > nearClip && picture.x >= -1 && picture.x <= 1 && picture.y >= -1 && picture.y <= 1;
  }
};

// A view into the scene from its object's pose, looking along the object's forward axis.
class Camera : public Component {
public:
  float nearClip = 0.3f;  // (m) nothing nearer is drawn
  float farClip = 1000;   // (m)
  float fieldOfView = 60; // (deg) vertical
  // Of several active cameras the one with the highest depth draws the scene.
  int depth = 0;

  // The point as this camera draws it on a picture of `aspect` (width over height), with the
  // same perspective as the renderer.
  ViewPoint viewPointOf(Vec3 worldPoint, float aspect) const;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

// The camera that draws the scene: of the enabled cameras on active objects, the one with the
// highest depth, the first in scene order among equals; none when no camera is active.
const Camera* drawingCamera(const World& world);

// The same answer, looked for again only after some component came or went: the search walks the
// whole scene, which a per-frame reader cannot afford on a level full of scenery.
class DrawingCameraFinder {
public:
  DrawingCameraFinder() = default;
  // A copy, as of a component copied into another scene, looks afresh.
  DrawingCameraFinder(const DrawingCameraFinder&) {}
  DrawingCameraFinder& operator=(const DrawingCameraFinder&) {
    known_ = false;
    return *this;
  }

  const Camera* find(const World& world);

private:
  const Camera* found_ = nullptr;
  std::uint64_t version_ = 0;
  bool known_ = false;
};

} // namespace rb::engine
