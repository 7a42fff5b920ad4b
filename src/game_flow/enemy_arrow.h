#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

#include <array>
#include <memory>
#include <vector>

namespace rb {

// Where the HUD's arrow to an off-screen car goes.
struct EdgeArrow {
  bool shown = false;
  engine::Vec2 position; // canvas units from the canvas's centre
  int direction = 0;     // eighths of a turn counterclockwise from pointing right: 0 right, 2 up, 4 left, 6 down

  friend bool operator==(const EdgeArrow&, const EdgeArrow&) = default;
};

// The arrow for `point` as a camera with that near clip plane sees it, on a canvas of `canvasSize`
// units: none while the point is on screen; otherwise on the canvas's edge, `inset` units inside
// it, on the line from the centre towards the point. A point straight behind the camera gets the
// arrow at the bottom, pointing down.
EdgeArrow placeEdgeArrow(const engine::ViewPoint& point, float nearClip, engine::Vec2 canvasSize, float inset);

// Where a marker of `size` centred at `at` goes so as not to lie over any of `boxes` (all in canvas
// units from the canvas's centre): the nearest clear spot along the edge it sits on, or failing
// that across it, staying on the canvas; `at` itself when it is clear or nothing is.
engine::Vec2 clearOfBoxes(engine::Vec2 at, engine::Vec2 size, const std::vector<engine::Rect>& boxes,
                          engine::Vec2 canvasSize);

// In a fight, the arrow at the screen's edge that points to the enemy car while the drawing camera
// does not show it. Its object is a layer over the whole HUD; the marker is a centre-anchored child
// that it moves and hides, and the arrow an image in the marker that it turns by picking the sprite.
class EnemyArrow : public engine::Component {
public:
  std::vector<engine::Ref<engine::SceneObject>> enemies; // the first active one is pointed at
  engine::Ref<engine::SceneObject> marker;
  engine::Ref<engine::Image> arrow;
  float inset = 70; // (canvas units) from the screen's edge to the arrow's centre
  // HUD controls and readouts that the marker steps aside from rather than covering.
  std::vector<engine::Ref<engine::SceneObject>> keepClear;

  // By direction, as EdgeArrow counts it.
  static constexpr std::array<const char*, 8> kSprites{"arrow_right",   "arrow_up_right",  "arrow_up",
                                                       "arrow_up_left", "arrow_left",      "arrow_down_left",
                                                       "arrow_down",    "arrow_down_right"};

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    for (auto& e : enemies) remap(e);
    for (auto& k : keepClear) remap(k);
    remap(marker);
    remap(arrow);
  }

protected:
  void onActivate() override;
  // Late, so that the cameras have followed their cars for this frame.
  void onLateFrame() override;

private:
  const engine::SceneObject* target() const;
  void hide();
  // The keep-clear controls' boxes, in canvas units from the canvas's centre.
  std::vector<engine::Rect> hudBoxes(engine::Vec2 canvasSize) const;

  engine::DrawingCameraFinder camera_;
};

} // namespace rb
