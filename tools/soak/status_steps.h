#pragma once

#include "game_flow/game_status.h"

namespace rb::soak {

// Where in a frame a change of the game status can happen. A frame runs them in this order, so
// one frame may chain several: the player's one tap, then the first-frame steps, then the fixed and
// per-frame steps with the rules that end a level. A key shortcut clicks its button in the
// per-frame steps, after those rules may have fired; but it reaches only a button still on screen,
// and every rule that ends a level puts the HUD away, so a key acts as if it came first.
enum class FramePhase { Tap, FirstFrame, Rules };

// What else must be true of the frame for a step to be possible in it.
enum class StepNeeds { Nothing, Reload, FirstFrameOfLoad, HudStart };

struct StatusStep {
  GAME_STATUS from;
  GAME_STATUS to;
  FramePhase phase;
  StepNeeds needs;
  const char* cause;
};

struct FrameFacts {
  bool reloaded = false;         // a scene load was carried out at the end of the frame
  bool firstFrameOfLoad = false; // the frame right after a load, when level setup runs
  bool hudStarted = false;       // the HUD's start routine ran in this frame
};

// Whether one frame may take the status from `from` to `to`: some chain of steps, at most one per
// phase and in phase order, leads there; in a frame that reloaded, one of them a tap.
bool statusChangeAllowed(GAME_STATUS from, GAME_STATUS to, const FrameFacts& facts);

} // namespace rb::soak
