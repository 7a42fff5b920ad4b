/*
 * Passes the sound setting on at each frame, inverted because the audio system takes a mute flag.
 */
#include "game_flow/sound_setting.h"

#include "game_flow/game_manager.h"
#include "platform/audio/audio_system.h"

namespace rb {

void SoundSetting::onFrame() {
  if (GameManager* gm = GameManager::Instance(world())) {
    world().require<engine::AudioSystem>().setEffectsMuted(!gm->isSound);
  }
}

} // namespace rb
