#pragma once

#include "game_base/singleton.h"
#include "game_flow/game_status.h"
#include "platform/audio/audio_source.h"

#include <cstdint>

namespace rb {

class UIManager;
class Timer;
class Player;

// The game state that outlives every reload of the game scene.
class GameManager : public Singleton<GameManager> {
public:
  engine::Ref<engine::SceneObject> bg_sound; // menu music, switched off when a level starts
  // Components of the loaded scene; each registers itself and is replaced at the next reload.
  static inline engine::Ref<UIManager> UI;
  static inline engine::Ref<Player> player;
  static inline engine::Ref<Timer> TIMER;

  std::int32_t currentLevel = 1;
  bool showAdOnLevelSelection = false;
  GAME_STATUS gameStatus = GAME_STATUS::BEGIN;
  GAME_MODE gameMode = GAME_MODE::FightMode;
  std::int32_t selectedVehicle = 1;
  bool isSound = true;
  std::int32_t controlsType = 1;
  std::int32_t levelStars = 0;
  std::int32_t levelScore = 0;
  std::int32_t mode = 1; // difficulty
  bool Enemy1 = false;
  bool Enemy2 = false;
  bool Enemy3 = false;
  bool Enemy4 = false;
  engine::Ref<engine::AudioSource> buttonSound;

  // Whether a rule may still end or rate the level: it is being played and is not being left. Once
  // Restart, Next or Menu has asked for the reload (carried out at the frame's end), the old level
  // has had its say, and an outcome set now would be carried into the level that follows.
  bool levelLive() const;

  // Plays the click of the screens' buttons, if the scene gave one.
  void playButtonSound();
  // The same through the recorded game state, for handlers in a scene that may lack one.
  static void playButtonSound(engine::World& world) {
    if (GameManager* gm = Instance(world)) gm->playButtonSound();
  }

protected:
  void onCreate() override;
  void onFrame() override; // the defeat check
};

} // namespace rb
