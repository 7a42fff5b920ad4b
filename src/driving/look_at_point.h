#pragma once

#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace rb {

// Turns `t` so that its forward axis points at `point`, with the world's up as the up hint. At the
// point itself there is no direction to look along, so the rotation is kept.
inline void lookAtPoint(engine::Transform& t, engine::Vec3 point) {
  engine::Vec3 dir = point - t.position();
  if (dir.lengthSquared() < 1e-12f) return;
  t.setRotation(engine::Quat::lookRotation(dir, engine::Vec3::up()));
}

} // namespace rb
