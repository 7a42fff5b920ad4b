/*
 * Plays the game by feeding it input, one call of act per frame, with its choices drawn from a
 * shared random source. Driving and tapping run side by side: the pedals or the autopilot are kept
 * up each frame of play, while taps are spaced by a countdown in wait_. A tap is picked from the
 * buttons that can be reached at that moment, weighted by screen and label, and queued as pointer
 * events. The flags leaving_ and givingUp_ tilt these choices towards the way out. Adding,
 * dropping or reordering a draw changes what a given seed plays.
 */
#include "random_player.h"

#include "advert_desk.h"
#include "app/game_app.h"
#include "driving/autopilot.h"
#include "game_flow/game_manager.h"
#include "game_flow/player.h"
#include "game_flow/ui_manager.h"
#include "game_observer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "soak_random.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace rb::soak {

namespace {

using SN = SCREEN_NAME;

// A label counts only on its own screen and must match the button's text exactly. A renamed button
// falls back to the weight for others without any error.
struct LabelWeight {
  SCREEN_NAME screen;
  const char* label;
  double weight;
};

// How likely each button is, against 0.5 for any other; the ones that move play on weigh most.
constexpr LabelWeight kWeights[] = {
    {SN::MAIN_MENU, "Play", 8},         {SN::MAIN_MENU, "Settings", 1},
    {SN::MAIN_MENU, "Exit", 0.02},      {SN::MAIN_MENU, "Rate Us", 0.2},
    {SN::MAIN_MENU, "More Games", 0.2}, {SN::SELECTION_MENU, "Fight", 3},
    {SN::SELECTION_MENU, "Race", 3},    {SN::SELECTION_MENU, "Free Play", 1.5},
    {SN::SELECTION_MENU, "Next", 2.5},  {SN::SELECTION_MENU, "Previous", 1.5},
    {SN::SELECTION_MENU, "Buy", 5},     {SN::SELECTION_MENU, "Select", 3},
    {SN::SELECTION_MENU, "Back", 0.3},  {SN::SELECTION_MENU, "Free Score", 1.5},
    {SN::SELECTION_MENU, "OK", 4},      {SN::LEVEL_SELECTION, "Back", 0.3},
    {SN::SETTINGS, "Menu", 2},          {SN::GAME_PLAY, "Got it", 6},
    {SN::GAME_PLAY, "Pause", 0.5},      {SN::GAME_PLAY, "Camera", 0.5},
    {SN::GAME_PLAY, "Controls", 0.5},   {SN::PAUSE, "Resume", 6},
    {SN::PAUSE, "Restart", 1.5},        {SN::PAUSE, "Menu", 1},
    {SN::LEVEL_COMPLETE, "Next", 6},    {SN::LEVEL_COMPLETE, "Restart", 1.5},
    {SN::LEVEL_COMPLETE, "Menu", 1.5},  {SN::GAME_OVER, "Restart", 4},
    {SN::GAME_OVER, "Menu", 2},
};
constexpr double kOtherWeight = 0.5;
constexpr double kMistake = 0.07;          // a tap on any button at all
constexpr double kBareTap = 0.02;          // a tap anywhere on the screen
constexpr double kAwayChance = 1.0 / 4000; // a frame's chance that the game goes to the background

// On the way out: the buttons that lead to the main menu's Exit, and the mode panel's, which must
// be passed; anything else is still tapped now and then.
constexpr LabelWeight kLeaving[] = {
    {SN::MAIN_MENU, "Exit", 30},      {SN::SELECTION_MENU, "Back", 6}, {SN::SELECTION_MENU, "OK", 4},
    {SN::SELECTION_MENU, "Fight", 1}, {SN::SELECTION_MENU, "Race", 1}, {SN::SELECTION_MENU, "Free Play", 1},
    {SN::LEVEL_SELECTION, "Back", 6}, {SN::SETTINGS, "Menu", 6},       {SN::PAUSE, "Menu", 8},
    {SN::LEVEL_COMPLETE, "Menu", 8},  {SN::GAME_OVER, "Menu", 8},
};
constexpr double kLeavingOther = 0.1;

// Screens of phones and tablets, both ways up (pixels).
constexpr engine::Vec2 kScreens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {1024, 768},
                                     {800, 480},  {2732, 2048}, {720, 1280}};

// Reads a label that is a number and nothing else: "7" gives 7, while "Back" or an empty label
// gives none.
std::optional<int> levelNumber(const std::string& label) {
  int n = 0;
  auto [end, ec] = std::from_chars(label.data(), label.data() + label.size(), n);
  if (ec != std::errc() || end != label.data() + label.size()) return std::nullopt;
  return n;
}

// These are the axes restInputs brings to zero. One that newPedals sets but this list lacks would
// stay pressed after a change of driver.
constexpr const char* kAxes[] = {"Accelerate", "Brake", "Steer", "EBrake", "Pitch", "Yaw", "Roll"};
constexpr const char* kHeldButtons[] = {"Boost"};
constexpr const char* kOneFrameButtons[] = {"Reset Position", "Reset Rotation", "Upshift", "Downshift"};

} // namespace

RandomPlayer::RandomPlayer(app::GameApp& app, SoakRandom& random, AdvertDesk& adverts, const GameObserver& observer)
    : app_(app), random_(random), adverts_(adverts), observer_(observer) {
  shuffleAdverts();
}

void RandomPlayer::act(const Observation& seen) {
  engine::InputState& in = app_.world().input();
  // Buttons pressed for one frame are let go before anything can return early, so they do not stay
  // held while the game is away.
  for (const std::string& b : releaseNext_) in.setButtonHeld(b, false);
  releaseNext_.clear();
  // Returning here also leaves wait_ untouched, so a pause between taps goes on where it stopped.
  if (goesAway(in)) return;
  if (random_.chance(1.0 / 900)) shuffleAdverts();
  if (random_.chance(1.0 / 20000)) turnDevice();

  // A level starts on the frame hudStarted turns true. It must be seen false in between for the
  // next level to get a fresh clock and driver.
  if (seen.hudStarted && !levelRunning_) startLevel();
  levelRunning_ = seen.hudStarted;
  GameManager* state = observer_.gameState();
  UIManager* ui = GameManager::UI.get();
  const bool playing = levelRunning_ && state && state->gameStatus == GAME_STATUS::GAME_PLAY;
  // Comes before the wait below, so the car is still driven while the player is not yet ready to
  // tap.
  if (playing) drive();

  // With wait_ at 3, three calls end here and the fourth acts.
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (!state || !ui || ui->CurrentScreen() == SN::LOADING) return react(10, 30);
  const SCREEN_NAME screen = ui->CurrentScreen();
  if (screen == SN::GAME_PLAY && playing) return inLevel(seen);
  // A player giving up must not come here, since Resume would lead straight back into the level.
  if (screen == SN::PAUSE && !givingUp_ && random_.chance(0.15)) {
    in.pressKey("escape"); // works Resume
    return react(8, 60);
  }
  if (!tapOne(screen, seen)) return react(10, 60);
  // One tap in ten is followed by almost no wait, which brings quick repeated taps, some of them
  // while a screen is still changing.
  if (random_.chance(0.1)) return react(0, 2);
  react(8, 60);
}

// Now and then the game goes to the background for a second or two, as when a call comes in, and
// lets go of whatever was held, as a window does; while it is away the player does nothing to it.
bool RandomPlayer::goesAway(engine::InputState& in) {
  if (away_) {
    // A chance of 1 in 90 per frame keeps the game away for 90 frames on average.
    if (!random_.chance(1.0 / 90)) return true;
    away_ = false;
    in.setFocus(true);
    react(10, 40);
    return true;
  }
  if (!random_.chance(kAwayChance)) return false;
  away_ = true;
  in.setFocus(false);
  // Leaves driving_ and pedalsFor_ as they are: after the return, a random driver's pedals stay at
  // rest until that count runs out.
  restInputs();
  return true;
}

void RandomPlayer::inLevel(const Observation& seen) {
  engine::InputState& in = app_.world().input();
  // Set first, so that each way out of this method leaves a wait before the next action.
  react(20, 150);
  const double inIt = app_.world().gameTime() - levelStart_;
  // Once set, this holds until startLevel clears it, so the player goes on trying to pause and
  // leave on later turns.
  if (leaving_ || inIt > giveUpAfter_) givingUp_ = true;
  const std::vector<Candidate> shown = tappable();
  const bool instructions =
      std::any_of(shown.begin(), shown.end(), [](const Candidate& c) { return c.label == "Got it"; });
  if (instructions && !givingUp_ && random_.chance(0.6)) {
    tapOne(SN::GAME_PLAY, seen);
    return;
  }
  // One draw is split into bands: below 0.03 pauses, up to 0.08 taps some button, up to 0.10
  // changes the camera, up to 0.13 changes the driver. The remaining 87 in 100 do nothing.
  const double r = random_.unit();
  if (givingUp_ || r < 0.03) {
    if (random_.chance(0.5)) {
      in.pressKey("escape"); // works Pause
      return;
    }
    for (const Candidate& c : shown) {
      if (c.label == "Pause") return tap(c);
    }
  } else if (r < 0.08) {
    tapOne(SN::GAME_PLAY, seen);
  } else if (r < 0.10) {
    in.pressKey("c"); // the next camera
  } else if (r < 0.13) {
    // The drawn index is cast to Driving, so the weights must follow the order of its enumerators.
    // startLevel draws with the same weights.
    driving_ = static_cast<Driving>(random_.weighted({0.45, 0.35, 0.2}));
    restInputs();
    setAutopilot(driving_ == Driving::Autopilot);
  }
}

void RandomPlayer::startLevel() {
  levelStart_ = app_.world().gameTime();
  givingUp_ = false;
  GameManager* state = observer_.gameState();
  const bool freePlay = state && state->gameMode == GAME_MODE::FreePlay;
  // Free play has no clock to end it; elsewhere the clock does, unless the player gives up first.
  giveUpAfter_ = freePlay               ? random_.uniform(30, 180)
                 : random_.chance(0.12) ? random_.uniform(5, 80)
                                        : random_.uniform(kLevelCap - 40, kLevelCap);
  driving_ = static_cast<Driving>(random_.weighted({0.45, 0.35, 0.2}));
  restInputs();
  setAutopilot(driving_ == Driving::Autopilot);
  // At 0 the first call of drive counts down to -1 and picks new pedals at once, instead of using
  // up the last level's count.
  pedalsFor_ = 0;
}

void RandomPlayer::drive() {
  // Asked for each frame because setAutopilot does nothing while there is no active player; the
  // request takes hold once there is one.
  if (driving_ == Driving::Autopilot) return setAutopilot(true);
  if (driving_ != Driving::Random) return;
  if (--pedalsFor_ > 0) return;
  // A draw of 15 keeps the pedals through the next 14 calls, and the 15th picks new ones.
  pedalsFor_ = random_.between(15, 120);
  newPedals();
}

void RandomPlayer::newPedals() {
  engine::InputState& in = app_.world().input();
  // A single draw decides the pedal: 65 in 100 full, 20 partly pressed, 15 released.
  const double r = random_.unit();
  in.setAxis("Accelerate", r < 0.65 ? 1.0f : r < 0.85 ? static_cast<float>(random_.unit()) : 0.0f);
  in.setAxis("Brake", random_.chance(0.15) ? static_cast<float>(random_.uniform(0.3, 1)) : 0.0f);
  const float steer = random_.chance(0.35) ? 0.0f : static_cast<float>(random_.uniform(-1, 1));
  in.setAxis("Steer", steer);
  // The tilt follows the steering axis, so both ways of steering agree: a steer of -0.5 tilts by
  // -0.35.
  in.setAcceleration({steer * 0.7f, 0, 0});
  in.setAxis("EBrake", random_.chance(0.05) ? 1.0f : 0.0f);
  in.setButtonHeld("Boost", random_.chance(0.2));
  for (const char* b : kOneFrameButtons) {
    if (!random_.chance(0.01)) continue;
    in.setButtonHeld(b, true);
    releaseNext_.emplace_back(b);
  }
}

// The one-frame buttons are left out here, since act releases them through releaseNext_.
void RandomPlayer::restInputs() {
  engine::InputState& in = app_.world().input();
  for (const char* a : kAxes) in.setAxis(a, 0);
  for (const char* b : kHeldButtons) in.setButtonHeld(b, false);
  in.setAcceleration({0, 0, 0});
}

// Through the app, so that a recording has it; only when it changes, so that it has it once.
void RandomPlayer::setAutopilot(bool on) {
  Player* player = GameManager::player.get();
  if (!player || !player->object().activeInHierarchy()) return;
  auto* pilot = player->object().getComponent<Autopilot>();
  if (!pilot || pilot->isOn() == on) return;
  std::string unused;
  app_.setAutopilot(on, unused);
}

void RandomPlayer::shuffleAdverts() {
  adverts_.setReady(AdvertDesk::kInterstitial, random_.chance(0.5));
  adverts_.setReady(AdvertDesk::kRewarded, random_.chance(0.7));
  constexpr engine::ShowResult kResults[] = {engine::ShowResult::Finished, engine::ShowResult::Skipped,
                                             engine::ShowResult::Failed};
  // The weights pair with kResults by position, so half of the draws give Finished and a quarter
  // each Skipped and Failed.
  adverts_.setRewardedResult(kResults[random_.weighted({0.5, 0.25, 0.25})]);
}

void RandomPlayer::turnDevice() { app_.setScreenSize(kScreens[random_.below(std::size(kScreens))]); }

void RandomPlayer::react(int fastest, int slowest) { wait_ = random_.between(fastest, slowest); }

// Candidates hold plain button pointers, so the list is built anew for each use and not kept
// across frames, where a scene load could remove the buttons.
std::vector<RandomPlayer::Candidate> RandomPlayer::tappable() const {
  engine::UiSystem& ui = app_.ui();
  std::vector<Candidate> out;
  for (engine::Button* b : ui.buttonsTopmostFirst(app_.world())) {
    if (!b->isInteractable()) continue;
    auto* rect = b->object().getComponent<engine::RectTransform>();
    if (!rect) continue;
    const engine::Rect on = ui.screenRectOf(*rect);
    // A button under another one, or under an overlay, cannot be tapped.
    if (ui.selectableAt(on.center()) != b) continue;
    out.push_back({b, on.center(), {on.width, on.height}, engine::labelOf(*b)});
  }
  return out;
}

double RandomPlayer::weightOf(SCREEN_NAME screen, const std::string& label, const Observation& seen) const {
  if (leaving_) {
    for (const LabelWeight& w : kLeaving) {
      if (w.screen == screen && label == w.label) return w.weight;
    }
    return kLeavingOther;
  }
  // The weight of 0 leaves Resume to stray taps and mistakes, which do not look at weights.
  if (screen == SN::PAUSE && givingUp_) return label == "Resume" ? 0 : label == "Restart" || label == "Menu" ? 2 : 0.1;
  if (screen == SN::LEVEL_SELECTION) {
    if (auto n = levelNumber(label)) {
      // With level 3 stored, button 3 weighs 6, buttons 1 and 2 weigh 2, and button 4 weighs 0.2.
      // The cap keeps button 10 the favourite when the stored level is higher.
      const int unlocked = std::min(seen.progress.level, 10);
      if (*n > unlocked) return 0.2;
      return *n == unlocked ? 6 : 2;
    }
  }
  for (const LabelWeight& w : kWeights) {
    if (w.screen == screen && label == w.label) return w.weight;
  }
  return kOtherWeight;
}

// Returns whether a tap was queued, not whether it hit anything: a bare tap on empty screen counts
// as true.
bool RandomPlayer::tapOne(SCREEN_NAME screen, const Observation& seen) {
  if (random_.chance(kBareTap)) {
    const engine::Vec2 size = app_.ui().screenSize;
    tapAt({static_cast<float>(random_.uniform(0, size.x)), static_cast<float>(random_.uniform(0, size.y))});
    return true;
  }
  const std::vector<Candidate> all = tappable();
  if (all.empty()) return false;
  if (random_.chance(kMistake)) {
    tap(all[random_.below(all.size())]);
    return true;
  }
  std::vector<double> weights;
  // Weights are added in the order of the candidates, so the picked index fits both lists.
  for (const Candidate& c : all) weights.push_back(weightOf(screen, c.label, seen));
  const int pick = random_.weighted(weights);
  if (pick < 0) return false;
  const Candidate& c = all[static_cast<std::size_t>(pick)];
  if (c.label == "Free Score" && random_.chance(0.5)) shuffleAdverts();
  tap(c);
  return true;
}

// Mostly at the centre; now and then off it, where a neighbour or nothing may take the press.
void RandomPlayer::tap(const Candidate& c) {
  engine::Vec2 at = c.at;
  // A button's edge lies at 0.5 of its size from the centre, so offsets up to 0.6 can miss: on one
  // 100 pixels wide, those between 50 and 60.
  if (random_.chance(0.2)) {
    at.x += static_cast<float>(random_.uniform(-0.6, 0.6)) * c.size.x;
    at.y += static_cast<float>(random_.uniform(-0.6, 0.6)) * c.size.y;
  }
  tapAt(at);
}

// Press and release are queued together at one point, in this order, so no pointer is left down
// between frames.
void RandomPlayer::tapAt(engine::Vec2 at) {
  engine::InputState& in = app_.world().input();
  in.queuePointer({engine::PointerEvent::Kind::Press, at});
  in.queuePointer({engine::PointerEvent::Kind::Release, at});
}

} // namespace rb::soak
