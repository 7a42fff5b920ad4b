#pragma once

#include "platform/ads/advertising_service.h"
#include "platform/engine/world.h"

#include <memory>

namespace rb::engine {

// Holds the world's advertising service; without one set, no advert is ever ready.
class AdsSystem : public System {
public:
  AdvertisingService& service() { return *service_; }
  void setService(std::unique_ptr<AdvertisingService> service) { service_ = std::move(service); }

private:
  std::unique_ptr<AdvertisingService> service_ = std::make_unique<NoAdvertising>();
};

} // namespace rb::engine
