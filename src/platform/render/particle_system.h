#pragma once

#include "platform/engine/component.h"

#include <memory>

namespace rb::engine {

// An emitter of particles. Headless, it keeps only its state: whether it plays and how fast it
// would emit.
class ParticleSystem : public Component {
public:
  float emissionRate = 10; // particles per second while playing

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
