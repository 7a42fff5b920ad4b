#pragma once

#include "platform/engine/math.h"

#include <string>

namespace rb::engine {

// One flip stunt: a rotation about `rotationAxis` (in the car's own frame) of `angleThreshold`
// degrees. Copying a stunt starts a fresh attempt: the copy's progress is 0.
struct Stunt {
  std::string name;
  Vec3 rotationAxis{};
  float precision = 0.8f; // least dot product of the rotation direction with the axis
  float scoreRate = 0;
  float multiplier = 1;
  float angleThreshold = 0; // (deg) per completion
  float progress = 0;       // (rad) gathered so far
  float boostAdd = 0;

  Stunt() = default;
  Stunt(const Stunt& oldStunt)
      : name(oldStunt.name), rotationAxis(oldStunt.rotationAxis), precision(oldStunt.precision),
        scoreRate(oldStunt.scoreRate), multiplier(oldStunt.multiplier), angleThreshold(oldStunt.angleThreshold),
        boostAdd(oldStunt.boostAdd) {}
  // Moving keeps the progress, so that a container of attempts may grow.
  Stunt(Stunt&&) noexcept = default;
  Stunt& operator=(const Stunt& oldStunt) {
    if (this != &oldStunt) *this = Stunt(oldStunt);
    return *this;
  }
  Stunt& operator=(Stunt&&) noexcept = default;
  ~Stunt() = default;
};

} // namespace rb::engine
