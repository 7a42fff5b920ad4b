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
int cycled(int value) { return value == 3 ? 1 : value + 1; }
} // namespace

void SettingsMenu::onFirstFrame() {
  setLabel(musicText, kOn);
  setLabel(soundText, kOn);
  setLabel(controllerText, kControlLabels[0]);
  setLabel(modeText, kDifficultyLabels[0]);
}

void SettingsMenu::OnSoundButton() {
  GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  gm->playButtonSound();
  gm->isSound = !gm->isSound;
  setLabel(soundText, gm->isSound ? kOn : kOff);
}

// The click is started before the pause, so pausing silences it too.
void SettingsMenu::OnMusicButton() {
  GameManager::playButtonSound(world());
  auto& audio = world().ensureSystem<engine::AudioSystem>();
  const bool pause = !audio.paused();
  setLabel(musicText, pause ? kOff : kOn);
  audio.setPaused(pause);
}

void SettingsMenu::OnControlsButton() {
  GameManager* gm = GameManager::Instance(world());
  if (gm) gm->playButtonSound();
  controllerNumber = cycled(controllerNumber);
  setLabel(controllerText, kControlLabels[static_cast<std::size_t>(controllerNumber - 1)]);
  if (gm) gm->controlsType = controllerNumber;
}

void SettingsMenu::OnModeButton() {
  GameManager* gm = GameManager::Instance(world());
  if (gm) gm->playButtonSound();
  modeNumber = cycled(modeNumber);
  setLabel(modeText, kDifficultyLabels[static_cast<std::size_t>(modeNumber - 1)]);
  if (gm) gm->mode = modeNumber;
}

void SettingsMenu::OnMenuButton() {
  GameManager::playButtonSound(world());
  object().setActive(false);
  if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::MAIN_MENU);
}

} // namespace rb
