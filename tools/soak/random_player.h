#pragma once

#include "game_flow/screen_name.h"
#include "observation.h"
#include "platform/engine/math.h"

#include <string>
#include <vector>

namespace rb {
namespace app {
class GameApp;
}
namespace engine {
class Button;
class InputState;
}
} // namespace rb

namespace rb::soak {

class AdvertDesk;
class GameObserver;
class SoakRandom;

// A restless player: taps whatever buttons are shown and not covered (the likely ones more often,
// now and then any of them or a bare spot), drives with random pedals, wheel and tilt or hands the
// wheel to the autopilot or to nobody, pauses, gives up, buys cars, turns the device, sends the
// game to the background for a moment, and keeps changing whether adverts are ready and how they
// end. Every choice comes from the soak's
// generator, and everything it does reaches the game as input or through the app's outside
// actions, so that a recording of the session holds all of it.
class RandomPlayer {
public:
  // A level is given up at the latest after this much game time in it, so that one whose end
  // never comes (a fight paused through the end of its clock) cannot hold the soak.
  static constexpr double kLevelCap = 240; // (s)

  RandomPlayer(app::GameApp& app, SoakRandom& random, AdvertDesk& adverts, const GameObserver& observer);

  // From now on the player gives up any level and makes for the main menu's Exit.
  void headForExit() { leaving_ = true; }
  bool leaving() const { return leaving_; }
  // Decides what happens in the next frame, having seen the last one.
  void act(const Observation& seen);

private:
  enum class Driving { Autopilot, Random, Idle };
  struct Candidate {
    engine::Button* button;
    engine::Vec2 at;   // (px) the centre, where a press reaches the button
    engine::Vec2 size; // (px)
    std::string label;
  };

  bool goesAway(engine::InputState& in);
  std::vector<Candidate> tappable() const;
  double weightOf(SCREEN_NAME screen, const std::string& label, const Observation& seen) const;
  bool tapOne(SCREEN_NAME screen, const Observation& seen);
  void tap(const Candidate& c);
  void tapAt(engine::Vec2 at);
  void inLevel(const Observation& seen);
  void startLevel();
  void drive();
  void newPedals();
  void restInputs();
  void setAutopilot(bool on);
  void shuffleAdverts();
  void turnDevice();
  void react(int fastest, int slowest);

  app::GameApp& app_;
  SoakRandom& random_;
  AdvertDesk& adverts_;
  const GameObserver& observer_;
  bool leaving_ = false;
  int wait_ = 0; // frames before the next decision
  bool levelRunning_ = false;
  Driving driving_ = Driving::Idle;
  int pedalsFor_ = 0;      // frames before new random pedals
  double levelStart_ = 0;  // (s) game time when the HUD started
  double giveUpAfter_ = 0; // (s) of game time in the level
  bool givingUp_ = false;
  bool away_ = false;                    // the game is in the background
  std::vector<std::string> releaseNext_; // buttons held for one frame
};

} // namespace rb::soak
