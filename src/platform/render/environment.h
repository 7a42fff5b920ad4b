#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_types.h"

#include <memory>

namespace rb::engine {

// The light and air of whatever is on show: the sun, the sky behind everything and the fog that
// fades the distance into it. The renderer takes the first one active in the scene.
class Environment : public Component {
public:
  Color sky{0.55f, 0.7f, 0.9f, 1};
  Color fog{0.75f, 0.8f, 0.85f, 1};
  float fogDistance = 600; // (m) where the fog hides everything
  // Towards the sun, in world space.
  Vec3 sunDirection{-0.45f, 0.6f, -0.55f};
  Color sunColor{1, 0.96f, 0.88f, 1};
  Color ambient{0.42f, 0.45f, 0.5f, 1};

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb::engine
