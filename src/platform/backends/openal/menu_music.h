#pragma once

#include "platform/backends/openal/sound_clip.h"

namespace rb::engine {

// The menu's tune: eight bars of a I-V-vi-IV progression with bass, arpeggio, pad and a soft
// off-beat hat, rendered in a ring so that it loops without a seam.
SoundClip makeMenuMusic();

} // namespace rb::engine
