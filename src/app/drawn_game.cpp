#include "app/drawn_game.h"

#include "content/game_sounds.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/imgui/imgui_layer.h"
#include "platform/backends/openal/openal_audio.h"
#include "platform/backends/sdl/sdl_input.h"
#include "platform/backends/sdl/sdl_window.h"
#include "platform/gui/gui_system.h"
#include "platform/store/key_value_store.h"
#include "platform/system/url_system.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace rb::app {

std::unique_ptr<engine::Window> openGameWindow(const Options& o, std::string& error) {
  engine::WindowOptions w;
  w.width = o.width;
  w.height = o.height;
  w.offscreen = o.offscreen;
  return engine::Window::open(w, error);
}

namespace {

void resize(GameApp& app, gl::GlRenderer& renderer, engine::Vec2 size) {
  renderer.setDrawableSize(static_cast<int>(size.x), static_cast<int>(size.y));
  app.setScreenSize(size);
}

} // namespace

bool attachRenderer(GameApp& app, engine::Window& window, std::string& error) {
  return attachRenderer(app, window, error, gl::GlRenderer::drawArtwork());
}

int chosenRenderScale(std::optional<int> fromCommandLine, const engine::KeyValueStore& store, engine::Log& log) {
  namespace scale = gl::render_scale;
  if (fromCommandLine) return *fromCommandLine;
  const std::string key(scale::kStoreKey);
  if (!store.hasKey(key)) return scale::kAuto;
  const std::int32_t stored = store.getInt(key);
  if (auto setting = scale::fromStored(stored)) return *setting;
  log.warning("the stored setting " + key + " is " + std::to_string(stored) +
              ", which is no render scale (0 for auto, 50 to 100 percent): the scale is chosen automatically");
  return scale::kAuto;
}

bool attachRenderer(GameApp& app, engine::Window& window, std::string& error, gl::GlRenderer::Artwork artwork,
                    std::optional<int> renderScale) {
  engine::World& world = app.world();
  auto made = gl::GlRenderer::create(window.isGles(), world.log(), error, std::move(artwork));
  if (!made) return false;
  gl::GlRenderer& renderer = world.addSystem(std::move(made));
  renderer.setRenderScale(chosenRenderScale(renderScale, world.store(), world.log()));
  resize(app, renderer, window.drawableSize());
  world.setHeadless(false);
  app.setScreenshooter([&renderer](const std::filesystem::path& file, std::string& why) {
    return gl::writePng(file, renderer.readFrame(), why);
  });
  return true;
}

int playInWindow(GameApp& app, engine::Window& window, const Options& o) {
  using Clock = std::chrono::steady_clock;
  engine::World& world = app.world();
  auto* renderer = world.system<gl::GlRenderer>();
  engine::DeviceInput input(window, world.log());
  engine::LocalAdvertSettings adverts;
  adverts.interstitialGap = o.advertGap;
  app.useWindowedPlay(input.hasAccelerometer(), adverts);
  // Only a player at a real window opens store pages; offscreen and headless runs, and replays of a
  // windowed run, only record them.
  if (!o.headless && !o.offscreen) app.useSystemOpener(engine::kSystemOpener);
  auto audio = engine::OpenAlAudio::open(world.log(), content::gameSounds());
  // In a window Dear ImGui draws the immediate-mode GUI over the game; headless and scripted runs
  // keep the recording one.
  engine::ImguiLayer* imgui = nullptr;
  std::string guiError;
  if (auto layer = engine::ImguiLayer::create(window, guiError)) {
    imgui = &app.useWindowGui(std::move(layer));
    input.setEventObserver([imgui](const void* sdlEvent) { imgui->processEvent(sdlEvent); });
  } else {
    world.log().warning("the immediate-mode GUI is not drawn: " + guiError);
  }

  Clock::time_point last = Clock::now();
  std::uint64_t frames = 0;
  while (!world.quitRequested()) {
    engine::PollResult polled = input.poll(world.input());
    if (polled.quit) break;
    if (polled.toggleFullscreen) window.toggleFullscreen();
    if (polled.resized && renderer) resize(app, *renderer, polled.drawableSize);

    Clock::time_point now = Clock::now();
    double real = std::chrono::duration<double>(now - last).count();
    last = now;
    // ImGui's frame spans the world's: the onGui steps fill it, and it is drawn over the game.
    if (imgui) imgui->newFrame();
    app.frame(real);
    if (imgui) imgui->render();
    // An automatic render scale follows the time the frame took to run and draw, the wait for
    // the screen's refresh and the frame-rate cap left out.
    if (renderer && renderer->renderScaleSetting() == gl::render_scale::kAuto) {
      renderer->finish();
      renderer->frameTook(std::chrono::duration<double>(Clock::now() - now).count());
    }
    ++frames;
    if (o.screenshot && frames >= static_cast<std::uint64_t>(o.frames)) {
      std::string error;
      if (!app.screenshot(*o.screenshot, error)) {
        std::cerr << "roadbrawl: " << error << "\n";
        return 1;
      }
      return 0;
    }
    window.swap();
    // Start-up timings read these from the log.
    if (frames == 1) world.log().info("first frame shown");
    if (frames == 2) world.log().info("second frame shown: the screen takes input");
    // After the swap, so that the frame is shown before a sound's first use can hold it up.
    audio->sync(world);
    if (o.framesGiven && frames >= static_cast<std::uint64_t>(o.frames)) break;

    // The game asks for a frame rate; a faster machine waits out the rest of each frame.
    int target = world.targetFrameRate();
    if (target > 0) {
      auto due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
      if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
  }
  return 0;
}

} // namespace rb::app
