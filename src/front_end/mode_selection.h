#pragma once

#include "game_flow/game_status.h"
#include "platform/engine/component.h"

namespace rb {

// The mode panel over the garage: a choice of mode opens the garage and puts the panel away.
class ModeSelection : public engine::Component {
public:
  void OnFightMode();
  void OnRaceMode();
  void OnFreeMode();

private:
  void choose(GAME_MODE mode);
};

} // namespace rb
