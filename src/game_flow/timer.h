#pragma once

#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

#include <string>

namespace rb {

// The level's remaining time as the HUD shows it: "mm:ss" of the time written as hh:mm:ss, so the
// hours never appear (3725 s shows 02:05) and any fraction of a second is dropped (89.9 s shows
// 01:29). Nothing at or below zero, and no finite number, shows 00:00.
std::string formatTimer(float seconds);

// The level timer, on the scene object of the HUD's timer text. It counts the level's remaining time
// down in whole seconds of game time and wins the level when it reaches zero while the level is
// being played.
class Timer : public engine::Component {
public:
  float RemainingTime = 0;            // (s) 0 until level setup sets it from the level's time limit
  engine::Ref<engine::Text> GUITimer; // the text control on the timer's own object

  // The countdown, for another component to run (level setup runs it on the GameController, so it
  // lives as long as the loaded scene). One tick per second of game time: the time goes down by 1,
  // the display follows, and reaching exactly 0 while the status is GAME_PLAY wins the level. The
  // count goes on whatever the status (loading, after the end) and stops at zero; a pause stops it
  // only by stopping game time. It never starts when the remaining time is not above 0.
  engine::Routine StartTime();

protected:
  // Registers itself as GameManager::TIMER. The HUD is inactive when the scene loads, so this runs
  // when level setup first shows the HUD, before it sets the time.
  void onCreate() override;
};

} // namespace rb
