/*
 * Shows the current settings as labels and changes one per press. The music state lives in the
 * audio system and the others in the game manager, so activation reads the labels back from there,
 * and the menu keeps no copy that could go stale. Each button changes the owner's value and
 * rewrites only its own label.
 */
#include "front_end/settings_menu.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/world.h"

#include <string>

namespace rb {

namespace {
constexpr const char* kOn = "ON";
constexpr const char* kOff = "OFF";

void setLabel(const engine::Ref<engine::Text>& label, std::string_view value) {
  if (engine::Text* t = label.get()) t->text = std::string(value);
}
} // namespace

void SettingsMenu::onActivate() { showValuesInForce(); }

void SettingsMenu::showValuesInForce() {
  // Comes before the game manager check, so the music label is right even when there is no manager
  // to supply the other three.
  setLabel(musicText, world().require<engine::AudioSystem>().paused() ? kOff : kOn);
  GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  setLabel(soundText, gm->isSound ? kOn : kOff);
  setLabel(controllerText, choiceLabel(kControlLabels, gm->controlsType));
  setLabel(modeText, choiceLabel(kDifficultyLabels, gm->mode));
}

void SettingsMenu::OnSoundButton() {
  GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  gm->playButtonSound();
  // Flipped after the click is requested, so the press is heard under the setting that was in
  // force when it was made.
  gm->isSound = !gm->isSound;
  setLabel(soundText, gm->isSound ? kOn : kOff);
}

// The click is started before the pause, so pausing silences it too.
void SettingsMenu::OnMusicButton() {
  GameManager::playButtonSound(world());
  auto& audio = world().require<engine::AudioSystem>();
  // Worked out once, so label and audio can't disagree: playing music gives true, which shows OFF
  // and pauses.
  const bool pause = !audio.paused();
  setLabel(musicText, pause ? kOff : kOn);
  audio.setPaused(pause);
}

void SettingsMenu::OnControlsButton() {
  GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  gm->playButtonSound();
  gm->controlsType = nextChoice(gm->controlsType);
  setLabel(controllerText, choiceLabel(kControlLabels, gm->controlsType));
}

void SettingsMenu::OnModeButton() {
  GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  gm->playButtonSound();
  gm->mode = nextChoice(gm->mode);
  setLabel(modeText, choiceLabel(kDifficultyLabels, gm->mode));
}

void SettingsMenu::OnMenuButton() {
  GameManager::playButtonSound(world());
  object().setActive(false);
  if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::MAIN_MENU);
}

} // namespace rb
