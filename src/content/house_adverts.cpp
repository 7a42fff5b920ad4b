/*
 * Supplies a fixed list of three adverts, each a title and a line of text, built anew on every
 * call.
 */
#include "content/house_adverts.h"

namespace rb::content {

std::vector<engine::HouseAdvert> houseAdverts() {
  return {
      {"Road Brawl Turbo \u2014 coming soon", "Bigger arenas, heavier trucks and a new stunt mode."},
      {"Harbour Haulers \u2014 out now", "Load the cargo ships before the tide turns. Free to play."},
      {"Pocket Rally \u2014 out now", "Tiny cars, tight corners and one-thumb controls."},
  };
}

} // namespace rb::content
