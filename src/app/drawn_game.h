#pragma once

#include "app/command_line.h"
#include "app/game_app.h"
#include "platform/backends/gl/gl_renderer.h"

#include <memory>
#include <string>

namespace rb::engine {
class Window;
}

namespace rb::app {

// Opens the game's window (or, with --offscreen, a hidden surface of SDL's offscreen driver).
std::unique_ptr<engine::Window> openGameWindow(const Options& options, std::string& error);

// Puts a renderer on the window into the game, so that every frame is drawn from now on and
// screenshots can be taken. False, with `error` set, when the context cannot run it.
bool attachRenderer(GameApp& app, engine::Window& window, std::string& error);
// The same with the renderer's pictures drawn beforehand (on another thread, say).
bool attachRenderer(GameApp& app, engine::Window& window, std::string& error, gl::GlRenderer::Artwork artwork);

// Plays in the window until the player quits: real time, the window's input, sound. With
// --screenshot, writes the frame after --frames frames and stops. Returns the exit code.
int playInWindow(GameApp& app, engine::Window& window, const Options& options);

} // namespace rb::app
