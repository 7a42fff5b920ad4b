#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace rb {

// Turns `t` so that its forward axis points at `point`, with the world's up as the up hint. At the
// point itself there is no direction to look along, so the rotation is kept.
inline void lookAtPoint(engine::Transform& t, engine::Vec3 point) {
  engine::Vec3 dir = point - t.position();
  if (dir.lengthSquared() < 1e-12f) return;
  t.setRotation(engine::Quat::lookRotation(dir, engine::Vec3::up()));
}

// The car a follow camera follows: the active object tagged "Player"; a warning names the camera
// when there is none.
inline engine::SceneObject* findPlayerCar(const engine::Component& camera) {
  engine::SceneObject* car = camera.world().findWithTag("Player");
  if (!car) camera.world().log().warning("camera '" + camera.object().name() + "' found no car tagged \"Player\"");
  return car;
}

} // namespace rb
