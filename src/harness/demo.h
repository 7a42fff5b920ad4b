#pragma once

#include "app/game_app.h"

#include <ostream>

namespace rb::harness {

// A short unattended run of the game that says what happened, for a first look without a window.
int runDemo(app::GameApp& app, std::ostream& out);

} // namespace rb::harness
