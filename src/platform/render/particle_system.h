#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_types.h"

#include <memory>

namespace rb::engine {

// An emitter of particles. Headless, it keeps only its state: whether it plays and how fast it
// would emit; the renderer keeps the particles themselves, which never touch the game.
class ParticleSystem : public Component {
public:
  float emissionRate = 10; // particles per second while playing
  float lifetime = 1;      // (s)
  float startSize = 0.4f;  // (m)
  float endSize = 1.2f;    // (m)
  Vec3 direction{0, 1, 0}; // of emission, in the emitter's own axes
  float speed = 1.5f;      // (m/s) along the direction, with some spread
  float spread = 0.4f;     // share of the speed given at random sideways
  Color startColor{0.5f, 0.5f, 0.5f, 0.8f};
  Color endColor{0.3f, 0.3f, 0.3f, 0};
  bool additive = false; // glows (flames) rather than covers (smoke)

  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }

protected:
  // An emitter whose object goes inactive stops, as a sound does.
  void onDeactivate() override { playing_ = false; }

private:
  bool playing_ = false;
};

} // namespace rb::engine
