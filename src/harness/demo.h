#pragma once

#include "app/game_app.h"

#include <ostream>

namespace rb::app {

// A short unattended run of the game that says what happened, for a first look without a window.
int runDemo(GameApp& app, std::ostream& out);

} // namespace rb::app
