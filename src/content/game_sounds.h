#pragma once

#include "platform/audio/sound_clip.h"

#include <vector>

namespace rb::content {

// Every sound the game plays, made at start by the audio backend; no sound files ship with the
// game. The names are the ones the game's AudioSources give as their clip.
std::vector<engine::SoundRecipe> gameSounds();

} // namespace rb::content
