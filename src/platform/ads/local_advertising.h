#pragma once

#include "platform/ads/advertising_service.h"
#include "platform/ads/local_advert_overlay.h"
#include "platform/engine/world.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rb::engine {

class LocalAdvertRunner;

struct LocalAdvertSettings {
  double loadSeconds = 2;         // from initialisation to ready, and again after each show (real s)
  double interstitialSeconds = 5; // an interstitial closes by itself after this (real s)
  double rewardedSeconds = 10;    // a rewarded video must run this long to earn its reward (real s)
  // The least real time from the end of one interstitial to the next: a player sees at most one
  // such advert a minute, however often the game asks. Rewarded videos, which the player chooses,
  // neither wait for it nor start it.
  double interstitialGap = 60;
  // Every other placement, the default one too, is an interstitial.
  std::vector<std::string> rewardedPlacements{"rewardedVideo"};
  // Above every canvas of the game (its highest is 1), so that the advert covers and blocks it all.
  int sortOrder = 1000;
};

// The desktop game's advertising service, with no network: it shows house adverts for the maker's
// own games full screen over the game (see LocalAdvertOverlay), the ones it is made with in turn.
//
// Every placement is ready loadSeconds after initialize() and again loadSeconds after each of its
// shows ends; an interstitial placement is not ready either until interstitialGap has passed since
// the last interstitial ended, whichever placement it was shown on. None is ready before
// initialize() or while an advert is up. A show that cannot
// happen reports Failed at once. Otherwise the result comes later, exactly once, from a frame step
// (never from inside show()): Finished when the advert ran its full time, Skipped when its close
// button ended it early or a scene load took it away. Adverts run in the world's real time, so a
// game paused with a time scale of 0 still sees them end.
//
// The result callback belongs to the caller, which guards whatever it captures (the scene it was
// shown from may be gone by then). Results still owed when the service is destroyed are dropped.
class LocalAdvertising final : public AdvertisingService {
public:
  // Its adverts run on the world's LocalAdvertTicker, which the world must have. It must not
  // outlive `world`.
  LocalAdvertising(World& world, std::vector<HouseAdvert> adverts, LocalAdvertSettings settings = {});
  ~LocalAdvertising() override;
  LocalAdvertising(const LocalAdvertising&) = delete;
  LocalAdvertising& operator=(const LocalAdvertising&) = delete;

  // Starts the loads; a later call only records the new id and keeps what is loaded.
  void initialize(std::string_view appId) override;
  bool isReady(std::string_view placement) const override;
  void show(std::string_view placement, std::function<void(ShowResult)> onResult) override;

  const std::string& appId() const;
  bool showing() const;

private:
  std::shared_ptr<LocalAdvertRunner> runner_;
};

// Moves the desktop's adverts on once a frame in real time, and takes them away with the scene.
// It holds each service's adverts weakly, so that a replaced service's adverts simply stop.
class LocalAdvertTicker final : public System {
public:
  void onRealTime(World& world) override;
  void onSceneUnloaded(World& world) override;

private:
  friend class LocalAdvertising;
  std::vector<std::weak_ptr<LocalAdvertRunner>> runners_;
};

} // namespace rb::engine
