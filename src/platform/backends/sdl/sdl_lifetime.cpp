/*
 * Calls SDL_Quit once SDL_WasInit(0), the mask of running subsystems, is empty.
 */
#include "platform/backends/sdl/sdl_lifetime.h"

#include <SDL.h>

namespace rb::engine {

void quitSdlIfUnused() {
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

} // namespace rb::engine
