#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rb::engine {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// Where adverts come from. An empty placement is the default placement.
class AdvertisingService {
public:
  virtual ~AdvertisingService() = default;
  virtual void initialize(std::string_view appId) = 0;
  virtual bool isReady(std::string_view placement) const = 0;
  // Shows the advert; `onResult`, if given, hears how it ended.
  virtual void show(std::string_view placement, std::function<void(ShowResult)> onResult) = 0;
};

// A service with no adverts: nothing is ever ready.
class NoAdvertising final : public AdvertisingService {
public:
  void initialize(std::string_view) override {}
  bool isReady(std::string_view) const override { return false; }
  void show(std::string_view, std::function<void(ShowResult)> onResult) override {
    if (onResult) onResult(ShowResult::Failed);
  }
};

} // namespace rb::engine
