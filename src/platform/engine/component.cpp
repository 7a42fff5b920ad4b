/*
 * Links a component to its scene object and world, and turns changes of its enabled flag into
 * activation or deactivation.
 */
#include "platform/engine/component.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb::engine {

// Needs an object: object_ is dereferenced unchecked.
Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::startRoutine(Routine routine) { world().startRoutine(*this, std::move(routine)); }
void Component::stopAllRoutines() { world().stopRoutines(*this); }

std::unique_ptr<Component> Component::clone() const { return nullptr; }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before it has an object, a component just records the flag.
  if (!object_) return;
  if (enabled) {
    if (object_->live_ && !object_->destroyed_ && object_->activeInHierarchy()) world().activateComponent(*this);
  } else {
    world().deactivateComponent(*this);
  }
}

} // namespace rb::engine
