#pragma once

#include "platform/audio/sound_clip.h"

namespace rb::content {

// The menu's tune: eight bars of a I-V-vi-IV progression with bass, arpeggio, pad and a soft
// off-beat hat, rendered in a ring so that it loops without a seam.
engine::SoundClip makeMenuMusic();

} // namespace rb::content
