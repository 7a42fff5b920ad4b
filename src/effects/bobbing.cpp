/*
 * Derives height and heading from the clock alone each frame, so skipped frames cause no drift.
 */
#include "effects/bobbing.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

#include <cmath>

namespace rb {

engine::Vec3 Bobbing::positionAt(double time) const {
  if (period <= 0) return rest;
  // With the default period of 1.6 s, a time of 2 s leaves 0.4 s, a phase of 0.25 and so the top
  // of the bob.
  const double phase = std::fmod(time, static_cast<double>(period)) / period;
  return rest + engine::Vec3{0, height * static_cast<float>(std::sin(phase * 2 * engine::kPi)), 0};
}

float Bobbing::headingAt(double time) const { return static_cast<float>(std::fmod(time * turnSpeed, 360.0)); }

void Bobbing::onFrame() {
  const double t = world().gameTime();
  object().transform().setLocalPosition(positionAt(t));
  object().transform().setLocalEulerAngles({0, headingAt(t), 0});
}

} // namespace rb
