#pragma once

#include "platform/backends/openal/sound_clip.h"

#include <optional>
#include <span>
#include <string_view>

namespace rb::engine {

// Every sound the game plays is made here at start; no sound files ship with the game. The names are
// the ones the game's AudioSources give as their clip.
std::span<const std::string_view> clipNames();

// The sound of that name, the same samples on every call; nothing for a name the game never uses.
std::optional<SoundClip> makeClip(std::string_view name);

} // namespace rb::engine
