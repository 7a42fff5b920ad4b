#pragma once

#include "widget/widget_name.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rb::engine {
class ResourceSystem;
}

namespace rb::Quorvo::Widget {

// One database entry: which template a widget id is made from, and whether a closed instance is
// kept for the next opening.
struct WidgetData {
  WidgetName Id = WidgetName::MainMenu;
  std::string perfabPath;  // resource path of the widget's template
  bool PoolOnLoad = false; // true: kept hidden when closed and reused; false: destroyed when closed

  friend bool operator==(const WidgetData&, const WidgetData&) = default;
};

// The stored list of widget entries, read from the resources at path "WidgetDatabase" (the file
// WidgetDatabase.json in the assets). Several entries may carry one id; lookups take the first.
class WidgetDatabase {
public:
  static constexpr std::string_view kResourcePath = "WidgetDatabase";
  static constexpr std::string_view kFileName = "WidgetDatabase.json";

  std::vector<WidgetData> database;

  void Add(WidgetData npc);
  // The first entry equal to `npc`, if there is one.
  void Remove(const WidgetData& npc);
  // Throws std::out_of_range naming "index" outside 0 to COUNT() - 1.
  void RemoveAt(std::int32_t index);
  std::int32_t COUNT() const { return static_cast<std::int32_t>(database.size()); }
  // Throws std::out_of_range naming "index" outside 0 to COUNT() - 1.
  const WidgetData& GameUI(std::int32_t index) const;
  // Ascending by the enumeration name of each entry's id, letters compared without regard to case
  // first; entries with equal names may change places.
  void SortAlphabeticallyAtoZ();
  // The list itself, not a copy.
  std::vector<WidgetData>& GetDatabase() { return database; }
  const std::vector<WidgetData>& GetDatabase() const { return database; }

  // The database in `text`, the contents of WidgetDatabase.json. Each fault is added to `faults`
  // naming the file and the field; a faulty file gives an empty database, since a half-read one
  // would open widgets from the wrong templates.
  static WidgetDatabase Parse(std::string_view text, std::vector<std::string>& faults);
  static WidgetDatabase Load(const engine::ResourceSystem& resources, std::vector<std::string>& faults);
};

} // namespace rb::Quorvo::Widget
