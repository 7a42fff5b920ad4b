#pragma once

#include "platform/engine/component.h"

namespace rb {

// Applies the game state's sound setting: with it off the sound effects are muted, the music plays.
class SoundSetting : public engine::Component {
protected:
  void onFrame() override;
};

} // namespace rb
