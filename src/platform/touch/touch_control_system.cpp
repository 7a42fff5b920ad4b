/*
 * Rebuilds the control mix each frame and writes it to the input state. Fingers are routed to
 * controls first, then the running controls publish, then keyboard and controller add their
 * offers, and only then are the merged values written. The finger map carries each finger's owner
 * from frame to frame, and the list of controls is reused until the scene's structure changes.
 */
#include "platform/touch/touch_control_system.h"

#include "platform/engine/scene_object.h"
#include "platform/touch/device_controls.h"
#include "platform/touch/touch_control.h"
#include "platform/touch/touch_names.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace rb::engine {

namespace {

// The root itself counts as part of its subtree.
bool inSubtree(const SceneObject& o, const SceneObject& root) {
  for (const SceneObject* p = &o; p; p = p->parent()) {
    if (p == &root) return true;
  }
  return false;
}

bool running(const TouchControl& c) { return c.isActive() && !c.object().isDestroyed(); }

} // namespace

void TouchControlSystem::onInput(World& world) {
  mix_ = ControlMix();
  // Routed before publishing, so that a finger that went down this frame already counts in it.
  if (const UiSystem* ui = world.system<UiSystem>()) routeFingers(world, *ui);
  for (const Ref<TouchControl>& ref : controls(world)) {
    if (TouchControl* c = ref.get(); c && running(*c)) c->publish(mix_);
  }
  InputState& in = world.input();
  offerKeyboard(in, mix_);
  offerController(in, mix_);
  write(in);
  // Taken from the merged steering, so the tilt follows whichever source won the mix.
  if (!deviceAccelerometer) in.setAcceleration(emulatedTilt(mix_.axis(touch_names::kSteer)));
}

const std::vector<Ref<TouchControl>>& TouchControlSystem::controls(const World& world) {
  // The flag forces the first search, when the initial version 0 could match the world's by
  // chance.
  if (controlsFound_ && controlsVersion_ == world.structureVersion()) return controls_;
  controls_.clear();
  world.visitActive([&](SceneObject& o) {
    for (TouchControl* c : o.getComponents<TouchControl>()) controls_.emplace_back(c);
    return true;
  });
  controlsVersion_ = world.structureVersion();
  controlsFound_ = true;
  return controls_;
}

void TouchControlSystem::onSceneUnloaded(World&) {
  // Fingers still down keep belonging to nothing, so they cannot press a control of the new scene.
  for (auto& [id, control] : fingers_) control = nullptr;
}

void TouchControlSystem::routeFingers(World& world, const UiSystem& ui) {
  // Called for its effect on controls_, which controlAt reads directly.
  controls(world);
  std::map<int, Ref<TouchControl>> now;
  for (const Touch& t : world.input().touches()) {
    auto was = fingers_.find(t.id);
    if (was == fingers_.end()) {
      TouchControl* c = controlAt(ui, t.position);
      if (c) c->press(ui, t);
      // Stored even when null: the entry marks the finger as already seen, so it is not offered to
      // a control on a later frame.
      now[t.id] = c;
      continue;
    }
    TouchControl* c = was->second.get();
    // A control that was deactivated has dropped its fingers, so holds() fails even if it is
    // active again by now; the finger then belongs to nothing until it lifts.
    if (c && running(*c) && c->holds(t.id)) {
      c->drag(ui, t);
      now[t.id] = c;
    } else {
      now[t.id] = nullptr;
    }
  }
  // Fingers known from the last frame but no longer among the touches have lifted.
  for (auto& [id, control] : fingers_) {
    if (now.count(id)) continue;
    if (TouchControl* c = control.get()) c->lift(id);
  }
  fingers_ = std::move(now);
}

TouchControl* TouchControlSystem::controlAt(const UiSystem& ui, Vec2 screenPx) {
  const Graphic* target = ui.topmostAt(screenPx);
  TouchControl* best = nullptr;
  int bestOrder = 0;
  for (const Ref<TouchControl>& ref : controls_) {
    TouchControl* c = ref.get();
    if (!c || !running(*c) || !c->takesFinger() || !c->covers(ui, screenPx)) continue;
    const SceneObject& o = c->object();
    const Canvas* canvas = rootCanvasOf(o);
    if (!canvas || !CanvasGroup::interactableAt(o) || !CanvasGroup::blocksRaycastsAt(o)) continue;
    // A graphic under the point blocks the control unless it is on the control's own object or
    // below it, such as a symbol on a button's plate.
    if (target && !inSubtree(target->object(), o)) continue;
    // Scene order: among equal sort orders the later one is on top, as the UI draws them.
    if (best && canvas->sortOrder < bestOrder) continue;
    // With sort orders 0, 5, 5 and 3 in scene order, the third control is chosen.
    best = c;
    bestOrder = canvas->sortOrder;
  }
  return best;
}

// The sets of written names only grow. A name offered once and then no longer is still written, as
// 0 or released, so no stale value stays on the input state.
void TouchControlSystem::write(InputState& in) {
  for (const char* name : touch_names::kAxes) writtenAxes_.insert(name);
  for (const char* name : touch_names::kButtons) writtenButtons_.insert(name);
  for (const auto& [name, value] : mix_.axes()) writtenAxes_.insert(name);
  for (const auto& [name, held] : mix_.buttons()) writtenButtons_.insert(name);
  for (const std::string& name : writtenAxes_) in.setAxis(name, mix_.axis(name));
  for (const std::string& name : writtenButtons_) in.setButtonHeld(name, mix_.button(name));
  // The gearbox reads how long a shift is held from an axis of the shift button's name.
  for (const char* shift : {touch_names::kUpshift, touch_names::kDownshift}) {
    in.setAxis(shift, mix_.button(shift) ? 1.0f : 0.0f);
  }
}

} // namespace rb::engine
