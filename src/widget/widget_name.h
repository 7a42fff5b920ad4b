#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rb::Quorvo::Widget {

// The ids of the widgets; the database says which template each one is made from.
enum class WidgetName : std::int32_t {
  MainMenu = 0,
  Setting = 1,
  AudioSetting = 2,
  GameSetting = 3,
  SaveSetting = 4,
  MiniGame = 5,
};

inline constexpr int kWidgetNameCount = 6;

// The enumeration name ("AudioSetting"); "" for a value outside the enumeration.
std::string_view widgetNameText(WidgetName name);
// The id whose enumeration name is `text`, matched exactly.
std::optional<WidgetName> widgetNameFromText(std::string_view text);

} // namespace rb::Quorvo::Widget
