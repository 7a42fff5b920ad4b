#pragma once

#include "app/command_line.h"
#include "app/game_app.h"
#include "platform/backends/gl/gl_renderer.h"

#include <memory>
#include <optional>
#include <string>

namespace rb::engine {
class KeyValueStore;
class Log;
class Window;
}

namespace rb::app {

// Opens the game's window (or, with --offscreen, a hidden surface of SDL's offscreen driver).
std::unique_ptr<engine::Window> openGameWindow(const Options& options, std::string& error);

// Puts a renderer on the window into the game, so that every frame is drawn from now on and
// screenshots can be taken. False, with `error` set, when the context cannot run it.
bool attachRenderer(GameApp& app, engine::Window& window, std::string& error);
// The same with the renderer's pictures drawn beforehand (on another thread, say). The 3D scene is
// drawn at `renderScale` (see gl::render_scale) when given, else as the store's RENDER_SCALE says.
bool attachRenderer(GameApp& app, engine::Window& window, std::string& error, gl::GlRenderer::Artwork artwork,
                    std::optional<int> renderScale = std::nullopt);
// The render scale to start with: the command line's, else the store's, else automatic. A stored
// value that is no setting is said in the log and left unused.
int chosenRenderScale(std::optional<int> fromCommandLine, const engine::KeyValueStore& store, engine::Log& log);

// Plays in the window until the player quits: real time, the window's input, sound. With
// --screenshot, writes the frame after --frames frames and stops. Returns the exit code.
int playInWindow(GameApp& app, engine::Window& window, const Options& options);

} // namespace rb::app
