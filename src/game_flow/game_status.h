/*
 * Defines the status and mode values that level setup, the screens and the defeat check branch on,
 * with text forms.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rb {

enum class GAME_STATUS : std::int32_t { BEGIN = 0, GAME_OVER = 1, SUCCESS = 2, PAUSE = 3, GAME_PLAY = 4 };

enum class GAME_MODE : std::int32_t { FightMode = 0, RaceMode = 1, FreePlay = 2 };

std::string_view nameOf(GAME_STATUS status);
std::string_view nameOf(GAME_MODE mode);

} // namespace rb
