#pragma once

#include "platform/ads/local_advert_overlay.h"

#include <vector>

namespace rb::content {

// The maker's own games that the desktop game's adverts show, in the order they come round.
std::vector<engine::HouseAdvert> houseAdverts();

} // namespace rb::content
