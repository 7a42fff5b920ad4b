#pragma once

#include "platform/engine/scene_singleton.h"

namespace rb::Quorvo::Widget {

// The widget package's scene singleton, so that it needs nothing of the game; unlike the game's
// it writes nothing to the log.
template <class T>
using wSingleton = engine::SceneSingleton<T>;

} // namespace rb::Quorvo::Widget
