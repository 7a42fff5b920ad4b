#pragma once

#include "platform/engine/component.h"

namespace rb {

class GamePause;
class GamePlayUI;

// Pauses the level being played when the game goes to the background (its window loses the focus
// or is minimised), as a phone game does, and leaves it paused when the game comes back: only the
// player resumes. Each spell in the background pauses once: a level that comes into play during it
// (the loading screen giving way) is paused then, while one that is already paused, or that the
// player resumes during it, is left alone.
class BackgroundPause : public engine::Component {
public:
  engine::Ref<GamePlayUI> hud;
  engine::Ref<GamePause> pauseScreen;

protected:
  void onFrame() override;

private:
  bool away_ = false;    // the game was in the background at the last frame
  bool pending_ = false; // this spell in the background has not been answered yet
};

} // namespace rb
