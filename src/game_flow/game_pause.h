#pragma once

#include "game_flow/ui_screen.h"

namespace rb {

// The screen PAUSE. The level stands still under it: game time stops (time scale 0), and with it
// the level timer, the cars, the race countdown and every routine that waits in game time, and the
// scene's sounds are held while the UI's click plays on. Resume goes on at the time scale of the
// moment of pausing (0.2 behind the first fight's instructions); Restart and Menu set 1. The
// screen asks for an interstitial advert every time it is shown.
class GamePause : public UIScreen {
public:
  // Status PAUSE and this screen shown over the level, held still. While it is held, another call
  // changes nothing, so that the time scale to resume at is never the pause's own.
  void PauseLevel();
  bool holdsLevel() const { return holding_; }

  void OnResumeButton() override;

protected:
  void onActivate() override;
  // However the screen goes, what it held is let go: the sounds, and the time scale unless the
  // button that hid it set one.
  void onDeactivate() override;

private:
  bool holding_ = false;
  double resumeTimeScale_ = 1;
};

} // namespace rb
