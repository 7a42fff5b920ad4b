#pragma once

#include "platform/ads/advertising_service.h"

#include <map>
#include <string>

namespace rb::engine {

// An advertising service driven by a script: placements are ready when told so, a show reports
// the result set for that placement (Finished unless told otherwise) at once, and every show is
// counted. The default placement is named "default".
class ScriptedAdvertising final : public AdvertisingService {
public:
  void setReady(const std::string& placement, bool ready) { ready_[placement] = ready; }
  void setNextResult(const std::string& placement, ShowResult result) { results_[placement] = result; }
  int shown(const std::string& placement) const {
    auto it = shown_.find(placement);
    return it == shown_.end() ? 0 : it->second;
  }
  const std::string& appId() const { return appId_; }

  void initialize(std::string_view appId) override { appId_ = std::string(appId); }
  bool isReady(std::string_view placement) const override {
    auto it = ready_.find(name(placement));
    return it != ready_.end() && it->second;
  }
  void show(std::string_view placement, std::function<void(ShowResult)> onResult) override {
    std::string p = name(placement);
    ++shown_[p];
    auto it = results_.find(p);
    ShowResult r = it == results_.end() ? ShowResult::Finished : it->second;
    if (onResult) onResult(r);
  }

private:
  static std::string name(std::string_view placement) { return placement.empty() ? "default" : std::string(placement); }

  std::map<std::string, bool, std::less<>> ready_;
  std::map<std::string, ShowResult, std::less<>> results_;
  std::map<std::string, int, std::less<>> shown_;
  std::string appId_;
};

} // namespace rb::engine
