#pragma once

#include "platform/ui/ui_types.h"

#include <array>
#include <string_view>

namespace rb::content {

struct CarLook {
  std::string_view name;
  engine::Color paint;
};

// The garage's cars in garage order; index i is car number i + 1.
inline constexpr std::array<CarLook, 21> kCarRoster = {{
    {"Brawler", {0.85f, 0.20f, 0.15f, 1}},     {"Anvil", {0.25f, 0.45f, 0.85f, 1}},
    {"Hammerhead", {0.20f, 0.70f, 0.35f, 1}},  {"Juggernaut", {0.95f, 0.75f, 0.10f, 1}},
    {"Hoverfly", {0.55f, 0.85f, 0.95f, 1}},    {"Rattler", {0.60f, 0.40f, 0.20f, 1}},
    {"Comet", {0.95f, 0.95f, 0.95f, 1}},       {"Vandal", {0.40f, 0.10f, 0.50f, 1}},
    {"Mongrel", {0.45f, 0.50f, 0.30f, 1}},     {"Blitz", {1.00f, 0.45f, 0.00f, 1}},
    {"Tusker", {0.35f, 0.35f, 0.38f, 1}},      {"Viper", {0.10f, 0.80f, 0.60f, 1}},
    {"Bulldozer", {0.90f, 0.60f, 0.10f, 1}},   {"Nightjar", {0.10f, 0.10f, 0.15f, 1}},
    {"Scorcher", {0.80f, 0.05f, 0.30f, 1}},    {"Quarry", {0.70f, 0.65f, 0.55f, 1}},
    {"Thunderhead", {0.30f, 0.30f, 0.70f, 1}}, {"Gravel King", {0.55f, 0.55f, 0.20f, 1}},
    {"Stinger", {0.95f, 0.85f, 0.20f, 1}},     {"Ironclad", {0.50f, 0.55f, 0.60f, 1}},
    {"Phantom", {0.85f, 0.85f, 1.00f, 1}},
}};

} // namespace rb::content
