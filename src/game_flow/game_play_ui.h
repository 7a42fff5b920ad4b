#pragma once

#include "game_flow/ui_screen.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/graphic.h"

#include <cstdint>
#include <vector>

namespace rb {

class GamePause;

// The screen GAME_PLAY: the HUD over a running level. Its first frame in a load puts the level into
// play (status, music and garage display off, first camera and the mode's objects on, and on the
// first fight level slow motion behind the instructions); its buttons cycle the cameras, swap the
// steering layout and pause.
class GamePlayUI : public UIScreen {
public:
  engine::Ref<engine::SceneObject> TurnMessage;       // no operation uses it
  engine::Ref<engine::Text> lives;                    // no operation uses it
  engine::Ref<engine::Text> zones;                    // no operation uses it
  engine::Ref<engine::Image> controlImage;            // no operation uses it
  engine::Ref<engine::SceneObject> dangerSheet;       // warning overlay shown briefly by ShowDangerSheet
  engine::Ref<engine::SceneObject> Steer;             // on-screen steering-wheel controls
  engine::Ref<engine::SceneObject> Arrow;             // on-screen arrow controls
  engine::Ref<engine::SceneObject> Ins;               // instructions overlay of the first fight level
  engine::Ref<engine::SceneObject> SelectionScene;    // the garage's car display
  std::vector<engine::Ref<engine::SceneObject>> Cams; // the first three take turns
  std::vector<engine::Ref<engine::SceneObject>> FreeModeObjects;
  std::vector<engine::Ref<engine::SceneObject>> RaceModeObjects;
  std::vector<engine::Ref<engine::SceneObject>> FightModeObjects;
  engine::Ref<GamePause> pauseScreen;            // holds the level still when it pauses
  engine::Ref<engine::SceneObject> timerDisplay; // hidden in free play, which has no time limit

  static constexpr int kTargetFrameRate = 300;
  static constexpr double kStartDelay = 0.05; // (s) game time before the instructions and mode objects
  static constexpr double kInstructionsTimeScale = 0.2;
  static constexpr double kDangerSheetSeconds = 0.5; // (s) game time
  static constexpr int kCameraTurns = 3;             // Cams entries from 3 on are never used

  // The instructions overlay's button: time scale 1, overlay off.
  void InsResume();
  // Next camera, 0, 1, 2, 0, ... (no click). With fewer than three cameras it cycles over those.
  void OnCamButton();
  // Click, then the level paused under the pause screen, standing still (GamePause::PauseLevel).
  void OnPauseButton();
  // Click, then Steer and Arrow swap if one of them is up; with both hidden nothing else changes.
  void OnControlsButton();
  // While GAME_PLAY: the danger sheet up for 0.5 s of game time; otherwise ends at once. Nothing in
  // the game starts it; it is for the scene to run.
  engine::Routine ShowDangerSheet();
  void HideDangerSheet();

  int camIndex() const { return CamIndex; }
  // A level is being played: the HUD is up and has put it into play, and the status is GAME_PLAY.
  bool LevelInPlay() const;

protected:
  // Starts the start routine; once per load, when the HUD is first active at a frame (after the
  // loading screen has given way). The screen manager runs it, since it stays up the whole load:
  // a pause in the routine's first hundredths of a second hides the HUD, which would cut it short
  // before the instructions and the mode's objects came.
  void onFirstFrame() override;

private:
  engine::Routine startLevel();
  bool levelHeld() const; // by the pause screen
  void setCamera(int index, bool active);

  std::int32_t i = 0;                           // receives controlsType at start; nothing reads it
  [[maybe_unused]] std::int32_t totalZones = 0; // no operation uses it
  std::int32_t CamIndex = 0;                    // index in Cams of the active camera
};

} // namespace rb
