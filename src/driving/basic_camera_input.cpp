/*
 * Looks up the chase camera on its own object once, then passes it both axis values in each fixed
 * step; if either name is empty, it sends neither.
 */
#include "driving/basic_camera_input.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb {

void BasicCameraInput::onFirstFrame() {
  cam = object().getComponent<CameraControl>();
  if (!cam) world().log().warning("camera input on '" + object().name() + "' has no chase camera beside it");
}

void BasicCameraInput::onFixedStep() {
  if (!cam || xInputAxis.empty() || yInputAxis.empty()) return;
  const engine::InputState& in = world().input();
  cam->SetInput(in.axis(xInputAxis), in.axis(yInputAxis));
}

} // namespace rb
