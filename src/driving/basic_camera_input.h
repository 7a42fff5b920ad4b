#pragma once

#include "driving/camera_control.h"
#include "platform/engine/component.h"

#include <memory>
#include <string>

namespace rb {

// Feeds the chase camera beside it a look direction from two named touch-control axes. An empty
// axis name switches it off.
class BasicCameraInput : public engine::Component {
private:
  engine::Ref<CameraControl> cam;

public:
  std::string xInputAxis;
  std::string yInputAxis;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(cam); }

protected:
  void onFirstFrame() override;
  void onFixedStep() override;
};

} // namespace rb
