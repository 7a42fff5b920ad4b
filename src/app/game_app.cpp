/*
 * Ties a store, a world and the game's systems together into one app that a window, a script or a
 * replay can drive. Construction installs the systems, loads the game data and adds the scenes;
 * start then loads one scene, and frame is called repeatedly. Changes from outside the world, such
 * as a new screen size or a scripted advert answer, go through perform, which applies them and
 * reports each success to the observer. Adverts come from a scripted service until windowed play
 * replaces it with the desktop's own.
 */
#include "app/game_app.h"

#include "app/game_systems.h"
#include "app/output_file.h"
#include "content/game_data.h"
#include "content/house_adverts.h"
#include "content/scenes.h"
#include "driving/autopilot.h"
#include "game_flow/game_manager.h"
#include "game_flow/notice_board.h"
#include "game_flow/player.h"
#include "platform/ads/ads_system.h"
#include "platform/ads/local_advertising.h"
#include "platform/ads/scripted_advertising.h"
#include "platform/gui/gui_system.h"
#include "platform/resources/resource_system.h"
#include "platform/system/url_system.h"
#include "platform/touch/touch_control_system.h"
#include "platform/ui/ui_system.h"

namespace rb::app {

GameApp::GameApp(std::unique_ptr<engine::KeyValueStore> store, std::uint64_t seed, int screenWidth, int screenHeight,
                 bool debugKeys)
    : store_(std::move(store)), world_(*store_, seed) {
  // Has to come first: the require calls below look up systems that this installs.
  installGameSystems(world_);
  ui_ = &world_.require<engine::UiSystem>();
  ui_->attach(world_);
  ui_->screenSize = {static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  // Headless runs take their adverts from the script; the desktop's own service comes with the window.
  auto ads = std::make_unique<engine::ScriptedAdvertising>();
  // A plain pointer kept for scripting; the AdsSystem owns the service from the next line on. It
  // must be cleared whenever another service is installed.
  adverts_ = ads.get();
  world_.require<engine::AdsSystem>().setService(std::move(ads));
  auto& resources = world_.require<engine::ResourceSystem>();
  if (auto data = content::loadGameData(resources, dataFaults_)) {
    if (debugKeys) {
      // The flag is set on a copy, so the loaded data itself stays as it was.
      auto withKeys = std::make_shared<content::GameData>(*data);
      withKeys->debugKeys = true;
      data = std::move(withKeys);
    }
    // Reached only when the data loaded. Otherwise no scenes are added, and start reports the
    // collected faults.
    content::addScenes(world_, std::move(data));
  }
  storeNotices_ = std::make_unique<StoreNoticeRelay>(world_);
  store_->setNotices(storeNotices_.get());
}

// Unhooks the relay before the members are destroyed, so the store is not left with a pointer to a
// dead object.
GameApp::~GameApp() { store_->setNotices(nullptr); }

bool GameApp::start(const std::string& scene, std::string& error) {
  // Tested before the scene lookup, since with faulty data the lookup would only say that the
  // scene does not exist.
  if (!dataFaults_.empty()) {
    error = "the game's data files are faulty:";
    for (const auto& f : dataFaults_) error += "\n  " + f;
    return false;
  }
  int index = world_.sceneIndex(scene);
  if (index < 0) {
    error = "there is no scene '" + scene + "'";
    return false;
  }
  world_.loadSceneNow(index);
  return true;
}

// Store notices and link failures are handed over before the world runs, so the coming frame can
// already show them. The observer hears of the frame last, when the world has finished it.
void GameApp::frame(double realDelta) {
  storeNotices_->deliver();
  // A link's opener answers in its own time. What went wrong reaches the game between frames as an
  // outside action, so that a recording of the run holds it and its replay shows the same notice.
  for (auto& message : world_.require<engine::UrlSystem>().takeFailures(world_)) {
    std::string unused;
    perform({OutsideAction::Kind::Notice, std::move(message), 0, {}}, unused);
  }
  world_.runFrame(realDelta);
  if (observer_) observer_->frameEnded();
}

// The error is dropped, so once the desktop's adverts are in use this call has no effect. The same
// holds for setAdvertResult.
void GameApp::setAdvertReady(const std::string& placement, bool ready) {
  std::string unused;
  perform({OutsideAction::Kind::AdReady, placement, ready ? 1 : 0, {}}, unused);
}

void GameApp::setAdvertResult(const std::string& placement, engine::ShowResult result) {
  std::string unused;
  perform({OutsideAction::Kind::AdResult, placement, static_cast<std::int32_t>(result), {}}, unused);
}

void GameApp::writePref(const std::string& key, std::int32_t value) {
  std::string unused;
  perform({OutsideAction::Kind::Pref, key, value, {}}, unused);
}

bool GameApp::setAutopilot(bool on, std::string& error) {
  return perform({OutsideAction::Kind::Autopilot, {}, on ? 1 : 0, {}}, error);
}

// Dropping the error loses nothing here, as perform has no failing path for a screen size.
void GameApp::setScreenSize(engine::Vec2 size) {
  std::string unused;
  perform({OutsideAction::Kind::ScreenSize, {}, 0, size}, unused);
}

// Applies one action, or sets error and returns false without applying it. The observer is told
// only after success, so a refused action never reaches it. A new kind needs a case here and
// should break out of the switch, not return, if it is to be observed.
bool GameApp::perform(const OutsideAction& a, std::string& error) {
  switch (a.kind) {
  case OutsideAction::Kind::AdReady:
  case OutsideAction::Kind::AdResult:
    if (!adverts_) {
      error = "the desktop's adverts take no scripted answers";
      return false;
    }
    if (a.kind == OutsideAction::Kind::AdReady) {
      adverts_->setReady(a.name, a.value != 0);
    } else {
      adverts_->setNextResult(a.name, static_cast<engine::ShowResult>(a.value));
    }
    break;
  case OutsideAction::Kind::Pref: world_.store().setInt(a.name, a.value); break;
  case OutsideAction::Kind::Autopilot: {
    Player* player = GameManager::player.get();
    // The player may be missing, inactive or without an Autopilot, and all three end in the same
    // error.
    auto* pilot = player && player->object().activeInHierarchy() ? player->object().getComponent<Autopilot>() : nullptr;
    if (!pilot) {
      error = "no player's car is in play";
      return false;
    }
    pilot->setOn(a.value != 0);
    break;
  }
  case OutsideAction::Kind::ScreenSize: ui_->screenSize = a.size; break;
  case OutsideAction::Kind::Notice: NoticeBoard::post(world_, a.name); break;
  }
  if (observer_) observer_->actionPerformed(a);
  return true;
}

// Adds the touch controls and swaps the advert service, after which scripted advert answers are
// refused.
void GameApp::useWindowedPlay(bool deviceAccelerometer, engine::LocalAdvertSettings adverts) {
  auto& controls = world_.addSystem(std::make_unique<engine::TouchControlSystem>());
  controls.deviceAccelerometer = deviceAccelerometer;
  useDesktopAdverts(std::move(adverts));
  windowedPlay_ = true;
  deviceAccelerometer_ = deviceAccelerometer;
}

// Passes every call on, and tells the app's observer which control a click went to.
class GameApp::ObservedGui final : public engine::ImmediateGui {
public:
  ObservedGui(std::unique_ptr<engine::ImmediateGui> gui, GameApp& app) : gui_(std::move(gui)), app_(app) {}

  engine::Vec2 screenSize() const override { return gui_->screenSize(); }
  void setColor(engine::Color tint) override { gui_->setColor(tint); }
  void label(engine::GuiRect box, std::string_view text) override { gui_->label(box, text); }
  bool button(engine::GuiRect box, std::string_view text) override {
    const bool clicked = gui_->button(box, text);
    if (clicked) clickedOn(text);
    return clicked;
  }
  bool toggle(engine::GuiRect box, bool on, std::string_view text) override {
    const bool now = gui_->toggle(box, on, text);
    // A toggle returns its new state, so a click shows as a difference from the state passed in:
    // on = true with a result of false is a click, true with true is not.
    if (now != on) clickedOn(text);
    return now;
  }
  void startFrame(engine::Vec2 uiScreenPx) override { gui_->startFrame(uiScreenPx); }

private:
  void clickedOn(std::string_view text) {
    // The text is copied into a string, so the observer may keep it after the caller's view has
    // ended.
    if (app_.observer_) app_.observer_->guiClicked(std::string(text));
  }

  std::unique_ptr<engine::ImmediateGui> gui_;
  GameApp& app_;
};

void GameApp::observeGui(std::unique_ptr<engine::ImmediateGui> gui) {
  engine::GuiSystem::of(world_).use(std::make_unique<ObservedGui>(std::move(gui), *this));
}

void GameApp::useDesktopAdverts(engine::LocalAdvertSettings settings) {
  world_.require<engine::AdsSystem>().setService(
      std::make_unique<engine::LocalAdvertising>(world_, content::houseAdverts(), std::move(settings)));
  // The scripted service has been replaced, so its pointer must not be used again; perform takes
  // null as the sign to refuse advert actions.
  adverts_ = nullptr;
}

// Needs a screenshooter, which is absent when nothing is drawn. The output path is checked before
// anything is written, the picture goes to a temporary path, and only a successful write goes on
// to commit.
bool GameApp::screenshot(const std::filesystem::path& file, std::string& error) {
  if (!screenshooter_) {
    error = "nothing is drawn in this run (screenshots need --offscreen or a window)";
    return false;
  }
  if (auto why = refusedOutput(file)) {
    error = *why;
    return false;
  }
  ReplacingFile out(file);
  if (!screenshooter_(out.temporary(), error)) {
    // The message names the file the player asked for, not the temporary one.
    if (auto at = error.find(out.temporary().string()); at != std::string::npos) {
      error.replace(at, out.temporary().string().size(), file.string());
    }
    return false;
  }
  return out.commit(error);
}

std::optional<std::string> GameApp::refusedOutput(const std::filesystem::path& file) const {
  // Without a store file there is nothing for an output to collide with, so no path is refused.
  if (!storeFile_) return std::nullopt;
  return app::refusedOutput(file, *storeFile_);
}

void GameApp::useSystemOpener(const std::filesystem::path& program) {
  auto& urls = world_.require<engine::UrlSystem>();
  urls.useOpener(std::make_unique<engine::SystemOpener>(program));
}

} // namespace rb::app
