#pragma once

#include "platform/engine/component.h"

#include <memory>

namespace rb::engine {

// A view into the scene from its object's pose, looking along the object's forward axis.
class Camera : public Component {
public:
  float nearClip = 0.3f;    // (m) nothing nearer is drawn
  float farClip = 1000;     // (m)
  float fieldOfView = 60;   // (deg) vertical
  // Of several active cameras the one with the highest depth draws the scene.
  int depth = 0;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb::engine
