#pragma once

#include "game_base/preferences.h"
#include "platform/ads/ads_system.h"
#include "platform/audio/audio_system.h"
#include "platform/system/url_system.h"
#include "support/test_systems.h"

namespace rb::test {

// The systems that the game's components ask for, in the game's order, without the UI, physics,
// tweens or drawing: sound state, adverts, web addresses and the stored values' warnings.
inline void addGameServices(engine::World& world) {
  addSystems<engine::AudioSystem, engine::AdsSystem, engine::UrlSystem, StoredValueWarnings>(world);
}

} // namespace rb::test
