#include "platform/ads/local_advertising.h"

#include "platform/ads/local_advert_overlay.h"
#include "platform/engine/world.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace rb::engine {

namespace {
// Real time is summed from floating-point frame times; an advert due within this margin is due.
constexpr double kTimeSlack = 1e-6;
} // namespace

// The state of the service, shared with the world system that moves it on each frame: the system
// holds it weakly, so that a replaced service's adverts simply stop.
class LocalAdvertRunner : public std::enable_shared_from_this<LocalAdvertRunner> {
public:
  LocalAdvertRunner(World& world, std::vector<HouseAdvert> adverts, LocalAdvertSettings settings)
      : world_(world), adverts_(std::move(adverts)), settings_(std::move(settings)) {
    assert(!adverts_.empty() && "a house advert service with nothing to show");
  }
  ~LocalAdvertRunner() {
    if (current_) current_->overlay.destroy(world_);
  }
  LocalAdvertRunner(const LocalAdvertRunner&) = delete;
  LocalAdvertRunner& operator=(const LocalAdvertRunner&) = delete;

  void initialize(std::string_view appId) {
    appId_ = std::string(appId);
    if (!initializedAt_) initializedAt_ = now();
  }

  bool isReady(std::string_view placement) const {
    if (!initializedAt_ || current_) return false;
    double due = readyAt(placement);
    if (!rewarded(placement) && lastInterstitialEnd_)
      due = std::max(due, *lastInterstitialEnd_ + settings_.interstitialGap);
    return now() + kTimeSlack >= due;
  }

  void show(std::string_view placement, std::function<void(ShowResult)> onResult) {
    if (!isReady(placement)) {
      if (onResult) onResult(ShowResult::Failed);
      return;
    }
    LocalAdvertLook look;
    look.sortOrder = settings_.sortOrder;
    look.rewarded = rewarded(placement);
    look.duration = look.rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    if (!adverts_.empty()) look.advert = adverts_[shows_ % adverts_.size()];
    std::uint64_t serial = ++shows_;
    auto onClose = [weak = weak_from_this(), serial] {
      if (auto runner = weak.lock()) runner->requestClose(serial);
    };
    current_ = Advert{std::string(placement),
                      now(),
                      look.duration,
                      std::move(onResult),
                      LocalAdvertOverlay::build(world_, look, std::move(onClose)),
                      serial,
                      false};
  }

  // Ends the advert whose objects are gone, whose time is up or whose close was pressed, then
  // reports what is owed.
  void advance() {
    if (current_) {
      double elapsed = now() - current_->startedAt;
      if (!current_->overlay.present()) {
        end(ShowResult::Skipped);
      } else if (elapsed + kTimeSlack >= current_->duration) {
        end(ShowResult::Finished);
      } else if (current_->closeRequested) {
        end(ShowResult::Skipped);
      } else {
        current_->overlay.showProgress(elapsed, current_->duration);
      }
    }
    deliverReports();
  }

  // The scene took the advert's objects along; the caller hears of it at the next frame, not in
  // the middle of the scene change.
  void sceneUnloaded() {
    if (current_) end(ShowResult::Skipped);
  }

  const std::string& appId() const { return appId_; }
  bool showing() const { return current_.has_value(); }

private:
  struct Advert {
    std::string placement;
    double startedAt = 0; // (real s)
    double duration = 0;  // (real s)
    std::function<void(ShowResult)> onResult;
    LocalAdvertOverlay overlay;
    std::uint64_t serial = 0;
    bool closeRequested = false;
  };
  struct Report {
    std::function<void(ShowResult)> onResult;
    ShowResult result;
  };

  double now() const { return world_.realTime(); }

  bool rewarded(std::string_view placement) const {
    const auto& list = settings_.rewardedPlacements;
    return std::find(list.begin(), list.end(), placement) != list.end();
  }

  double readyAt(std::string_view placement) const {
    auto it = refilledAt_.find(placement);
    return it != refilledAt_.end() ? it->second : *initializedAt_ + settings_.loadSeconds;
  }

  // A press on an advert that has already ended (its serial is gone) changes nothing.
  void requestClose(std::uint64_t serial) {
    if (current_ && current_->serial == serial) current_->closeRequested = true;
  }

  void end(ShowResult result) {
    Advert ended = std::move(*current_);
    current_.reset();
    ended.overlay.destroy(world_);
    refilledAt_[ended.placement] = now() + settings_.loadSeconds;
    if (!rewarded(ended.placement)) lastInterstitialEnd_ = now();
    owed_.push_back({std::move(ended.onResult), result});
  }

  // Our state is settled before any callback runs, so that a callback may show the next advert.
  void deliverReports() {
    auto due = std::exchange(owed_, {});
    for (auto& report : due) {
      if (report.onResult) report.onResult(report.result);
    }
  }

  World& world_;
  std::vector<HouseAdvert> adverts_;
  LocalAdvertSettings settings_;
  std::string appId_;
  std::optional<double> initializedAt_;                   // (real s)
  std::map<std::string, double, std::less<>> refilledAt_; // when a shown placement is ready again (real s)
  std::optional<double> lastInterstitialEnd_;             // (real s)
  std::optional<Advert> current_;
  std::vector<Report> owed_;
  std::uint64_t shows_ = 0;
};

// The ticker's place in the frame is after the UI has sent the frame's presses, so that a close
// press ends the advert in the same frame.
void LocalAdvertTicker::onRealTime(World&) {
  std::erase_if(runners_, [](const auto& r) { return r.expired(); });
  for (std::size_t i = 0; i < runners_.size(); ++i) {
    if (auto runner = runners_[i].lock()) runner->advance();
  }
}

void LocalAdvertTicker::onSceneUnloaded(World&) {
  for (std::size_t i = 0; i < runners_.size(); ++i) {
    if (auto runner = runners_[i].lock()) runner->sceneUnloaded();
  }
}

LocalAdvertising::LocalAdvertising(World& world, std::vector<HouseAdvert> adverts, LocalAdvertSettings settings)
    : runner_(std::make_shared<LocalAdvertRunner>(world, std::move(adverts), std::move(settings))) {
  world.require<LocalAdvertTicker>().runners_.push_back(runner_);
}

LocalAdvertising::~LocalAdvertising() = default;

void LocalAdvertising::initialize(std::string_view appId) { runner_->initialize(appId); }

bool LocalAdvertising::isReady(std::string_view placement) const { return runner_->isReady(placement); }

void LocalAdvertising::show(std::string_view placement, std::function<void(ShowResult)> onResult) {
  runner_->show(placement, std::move(onResult));
}

const std::string& LocalAdvertising::appId() const { return runner_->appId(); }

bool LocalAdvertising::showing() const { return runner_->showing(); }

} // namespace rb::engine
