/*
 * Turns a car's name into the integer mesh style that readCar stores in the car's spec. Known
 * names come from a fixed table and any other name is hashed, so every name gets a style and there
 * is no failure to report.
 */
#include "content/car_looks.h"

#include "platform/render/car_shapes.h"

#include <cstdint>
#include <string_view>

namespace rb::content {

using engine::CarBody;
using engine::carStyle;
using engine::kCarBodyCount;
using engine::kHoverTailFin;
using engine::kTrimLongCabin;
using engine::kTrimStripes;
using engine::kTrimWing;

int carStyleFor(const std::string& carName) {
  struct Look {
    std::string_view name;
    int style;
  };
  static constexpr Look kLooks[] = {
      {"Brawler", carStyle(CarBody::Muscle, 0)},
      {"Anvil", carStyle(CarBody::Jeep, 0)},
      {"Hammerhead", carStyle(CarBody::Sports, kTrimWing)},
      {"Juggernaut", carStyle(CarBody::CabOver, 0)},
      {"Hoverfly", kHoverTailFin},
      {"Rattler", carStyle(CarBody::Buggy, 0)},
      {"Comet", carStyle(CarBody::Beetle, 0)},
      {"Vandal", carStyle(CarBody::Sedan, 0)},
      {"Mongrel", carStyle(CarBody::Pickup, 0)},
      {"Blitz", carStyle(CarBody::Wedge, kTrimWing | kTrimStripes)},
      {"Tusker", carStyle(CarBody::OffRoader, kTrimWing)},
      {"Viper", carStyle(CarBody::Roadster, 0)},
      {"Bulldozer", carStyle(CarBody::Monster, kTrimWing)},
      {"Nightjar", carStyle(CarBody::Sedan, kTrimWing)},
      {"Scorcher", carStyle(CarBody::Muscle, kTrimWing | kTrimStripes)},
      {"Quarry", carStyle(CarBody::Van, kTrimWing)},
      {"Thunderhead", carStyle(CarBody::Wagon, 0)},
      {"Gravel King", carStyle(CarBody::Buggy, kTrimWing)},
      {"Stinger", carStyle(CarBody::Hatchback, kTrimWing)},
      {"Ironclad", carStyle(CarBody::Armoured, 0)},
      {"Phantom", carStyle(CarBody::Sports, kTrimWing | kTrimLongCabin)},
      // enemies and the rival
      {"Scrapper", carStyle(CarBody::Pickup, kTrimLongCabin)},
      {"Grinder", carStyle(CarBody::Monster, 0)},
      {"Wrecker", carStyle(CarBody::CabOver, kTrimWing)},
      {"Warlord", carStyle(CarBody::Armoured, kTrimStripes)},
      {"Outlaw", carStyle(CarBody::Muscle, kTrimStripes)},
  };
  // The match is exact, case and spaces included: "Comet" finds its row, while "comet" falls
  // through to the hash.
  for (const Look& look : kLooks) {
    if (look.name == carName) return look.style;
  }
  // FNV-1a: stable across runs and platforms, unlike std::hash.
  std::uint32_t hash = 2166136261u;
  // The unsigned char matters: where plain char is signed, a byte above 127 would be sign-extended
  // before the xor, and a non-ASCII name would get another style on that platform.
  for (unsigned char ch : carName) hash = (hash ^ ch) * 16777619u;
  // Taken while still unsigned, the remainder runs from 0 to kCarBodyCount * 8 - 1, never
  // negative. Two names can share a style.
  return static_cast<int>(hash % (kCarBodyCount * 8));
}

} // namespace rb::content
