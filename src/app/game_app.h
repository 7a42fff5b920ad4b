#pragma once

#include "app/outside_action.h"
#include "app/store_notice_relay.h"
#include "platform/ads/advertising_service.h"
#include "platform/ads/local_advertising.h"
#include "platform/engine/world.h"
#include "platform/store/key_value_store.h"

#include <cassert>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rb::engine {
class ImmediateGui;
class ScriptedAdvertising;
class UiSystem;
}

namespace rb::app {

// Hears what a run does besides its input, for a replay recording.
class RunObserver {
public:
  virtual ~RunObserver() = default;
  virtual void actionPerformed(const OutsideAction& action) = 0; // after it was carried out
  virtual void frameEnded() = 0;                                 // after each GameApp::frame
  // A control of the window's immediate-mode GUI answered a click, during this frame's GUI pass.
  virtual void guiClicked(const std::string& control) = 0;
};

// The composition root: one world on a store, with the game's scenes and the engine's systems.
class GameApp {
public:
  static constexpr double kHeadlessFrame = 1.0 / 60.0;

  // `debugKeys` puts the test keys (GameTest) into the game scene.
  GameApp(std::unique_ptr<engine::KeyValueStore> store, std::uint64_t seed, int screenWidth, int screenHeight,
          bool debugKeys = false);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  engine::World& world() { return world_; }
  engine::UiSystem& ui() { return *ui_; }
  // The scripted service of headless runs; gone once the desktop's own has taken its place.
  engine::ScriptedAdvertising& adverts() {
    assert(adverts_ && "the scripted adverts were replaced by the desktop's");
    return *adverts_;
  }
  // The desktop game's adverts: its own full-screen ones, in place of the scripted service.
  void useDesktopAdverts(engine::LocalAdvertSettings settings = {});
  // Loads the scene named `scene` at once; false (with `error` set) when there is none of that
  // name or the game's data files are faulty.
  bool start(const std::string& scene, std::string& error);
  void frame() { frame(kHeadlessFrame); }
  // One frame of `realDelta` seconds of real time. Every frame of a recorded run goes through here.
  void frame(double realDelta);

  // --- acting from outside the input, between frames; the observer hears of each
  void setAdvertReady(const std::string& placement, bool ready);
  void setAdvertResult(const std::string& placement, engine::ShowResult result);
  void writePref(const std::string& key, std::int32_t value);
  // False, with `error` set, when no player's car is in play.
  bool setAutopilot(bool on, std::string& error);
  // The size the UI lays out in and takes the pointer in (pixels).
  void setScreenSize(engine::Vec2 size);
  // Carries out any of the above; false, with `error` set, when it cannot be done now.
  bool perform(const OutsideAction& action, std::string& error);

  // The windowed game's own systems, before its first frame: the on-screen controls (which write a
  // tilt themselves unless a real accelerometer does) and the desktop's adverts.
  void useWindowedPlay(bool deviceAccelerometer, engine::LocalAdvertSettings adverts = {});
  // The window's immediate-mode GUI in place of the recording one. Its clicks come from the
  // window's own events, not from the input, so the observer hears of each one.
  template <class T>
  T& useWindowGui(std::unique_ptr<T> gui) {
    T& ref = *gui;
    observeGui(std::move(gui));
    return ref;
  }
  bool windowedPlay() const { return windowedPlay_; }
  bool deviceAccelerometer() const { return deviceAccelerometer_; }

  // At most one; null removes it. It must outlive the app or be removed first.
  void setObserver(RunObserver* observer) { observer_ = observer; }

  // Writes a PNG of the frame last drawn; only where a renderer runs.
  using Screenshooter = std::function<bool(const std::filesystem::path&, std::string& error)>;
  void setScreenshooter(Screenshooter shoot) { screenshooter_ = std::move(shoot); }
  bool canScreenshot() const { return static_cast<bool>(screenshooter_); }
  bool screenshot(const std::filesystem::path& file, std::string& error);

  // The player's progress store, which no output of the run may replace.
  void protectStore(std::filesystem::path store) { storeFile_ = std::move(store); }
  // Why `file` may not be written as an output; empty when it may.
  std::optional<std::string> refusedOutput(const std::filesystem::path& file) const;

  // Store links open with the system's opener at `program` from now on, and a link that does not
  // open is shown to the player. Headless runs keep only recording the addresses.
  void useSystemOpener(const std::filesystem::path& program);

private:
  class ObservedGui;
  void observeGui(std::unique_ptr<engine::ImmediateGui> gui);

  std::unique_ptr<engine::KeyValueStore> store_;
  engine::World world_;
  engine::UiSystem* ui_ = nullptr;
  engine::ScriptedAdvertising* adverts_ = nullptr;
  std::vector<std::string> dataFaults_;
  std::unique_ptr<StoreNoticeRelay> storeNotices_;
  Screenshooter screenshooter_;
  std::optional<std::filesystem::path> storeFile_;
  RunObserver* observer_ = nullptr;
  bool windowedPlay_ = false;
  bool deviceAccelerometer_ = false;
};

} // namespace rb::app
