#pragma once

namespace rb::engine {

// The window and the device input each hold their own SDL subsystems; whichever lets go last
// shuts SDL down, so that they may be destroyed in either order.
void quitSdlIfUnused();

} // namespace rb::engine
