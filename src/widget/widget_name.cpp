/*
 * Translates widget ids to their names and back through one table, in which a name's position is
 * the value of its id.
 */
#include "widget/widget_name.h"

#include <array>

namespace rb::Quorvo::Widget {
namespace {

// Must keep the enumeration's order: index 2 holds "AudioSetting", whose value is 2.
constexpr std::array<std::string_view, kWidgetNameCount> kNames = {
    "MainMenu", "Setting", "AudioSetting", "GameSetting", "SaveSetting", "MiniGame",
};

} // namespace

std::string_view widgetNameText(WidgetName name) {
  const auto i = static_cast<std::int32_t>(name);
  return i >= 0 && i < kWidgetNameCount ? kNames[static_cast<std::size_t>(i)] : std::string_view();
}

std::optional<WidgetName> widgetNameFromText(std::string_view text) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == text) return static_cast<WidgetName>(i);
  }
  return std::nullopt;
}

} // namespace rb::Quorvo::Widget
