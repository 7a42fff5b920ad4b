/*
 * Turns the JSON text of the widget list into entries and lets callers edit, index and sort them.
 * Loading fetches the text from the resources and hands it to parsing, which reads the list
 * element by element while faults gather in a list of its own. One fault there discards every
 * entry read, and the faults go to the caller with the file name in front.
 */
#include "widget/widget_database.h"

#include "platform/data/data_reader.h"
#include "platform/data/data_value.h"
#include "platform/resources/resource_system.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace rb::Quorvo::Widget {
namespace {

// The index is signed, so a negative one has to be refused before GameUI casts it to an unsigned
// type. An empty database refuses every index, since 0 >= 0.
void checkIndex(std::int32_t index, std::int32_t count) {
  if (index < 0 || index >= count) {
    throw std::out_of_range("index: " + std::to_string(index) + " is outside the database's " + std::to_string(count) +
                            " entries");
  }
}

// Letters first without regard to case, then with it, as a reader sorts names.
bool alphabeticallyBefore(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  auto folded = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                             [&](char x, char y) { return lower(x) < lower(y); });
  if (folded) return true;
  auto foldedAfter = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                  [&](char x, char y) { return lower(x) < lower(y); });
  // Reached with foldedAfter false only when the names differ at most in case: for "Setting" and
  // "setting" the plain comparison then puts 'S' (83) before 's' (115).
  return !foldedAfter && a < b;
}

std::string idChoices() {
  std::string out;
  for (int i = 0; i < kWidgetNameCount; ++i) {
    if (i > 0) out += ", ";
    out += widgetNameText(static_cast<WidgetName>(i));
  }
  return out;
}

WidgetData readEntry(engine::DataReader& r, std::vector<std::string>& faults) {
  WidgetData entry;
  if (!r.isObject()) {
    r.fault("expected an object with Id, perfabPath and PoolOnLoad");
    return entry;
  }
  // If the list has grown after a read, the reader has already reported that field, and a second
  // message about an unknown id or an empty path would only repeat it. This needs `faults` to be
  // the list the reader writes to, as Parse arranges.
  const std::size_t before = faults.size();
  const std::string id = r.text("Id");
  if (faults.size() == before) {
    if (auto name = widgetNameFromText(id)) {
      entry.Id = *name;
    } else {
      faults.push_back(r.path() + ".Id: '" + id + "' is not a widget id; expected one of " + idChoices());
    }
  }
  const std::size_t beforePath = faults.size();
  entry.perfabPath = r.text("perfabPath");
  if (faults.size() == beforePath && entry.perfabPath.empty())
    faults.push_back(r.path() + ".perfabPath: expected a resource path");
  entry.PoolOnLoad = r.flag("PoolOnLoad");
  return entry;
}

} // namespace

void WidgetDatabase::Add(WidgetData npc) { database.push_back(std::move(npc)); }

void WidgetDatabase::Remove(const WidgetData& npc) {
  // Equality covers id, path and pool flag, so an entry that shares only the id stays.
  if (auto it = std::find(database.begin(), database.end(), npc); it != database.end()) database.erase(it);
}

void WidgetDatabase::RemoveAt(std::int32_t index) {
  checkIndex(index, COUNT());
  database.erase(database.begin() + index);
}

const WidgetData& WidgetDatabase::GameUI(std::int32_t index) const {
  checkIndex(index, COUNT());
  return database[static_cast<std::size_t>(index)];
}

void WidgetDatabase::SortAlphabeticallyAtoZ() {
  std::sort(database.begin(), database.end(), [](const WidgetData& a, const WidgetData& b) {
    return alphabeticallyBefore(widgetNameText(a.Id), widgetNameText(b.Id));
  });
}

WidgetDatabase WidgetDatabase::Parse(std::string_view text, std::vector<std::string>& faults) {
  const std::string file(kFileName);
  auto parsed = engine::parseData(text);
  if (!parsed.value) {
    faults.push_back(file + ": " + parsed.error);
    return {};
  }
  // Kept apart from the caller's list, because faults already in that one must not make this file
  // count as faulty.
  std::vector<std::string> local;
  engine::DataReader root(*parsed.value, "", local);
  WidgetDatabase db;
  for (engine::DataReader& entry : root.list("database")) db.database.push_back(readEntry(entry, local));
  if (local.empty()) return db;
  for (const auto& f : local) faults.push_back(file + ": " + f);
  return {};
}

WidgetDatabase WidgetDatabase::Load(const engine::ResourceSystem& resources, std::vector<std::string>& faults) {
  std::string error;
  auto text = resources.readText(std::string(kFileName), error);
  if (!text) {
    faults.push_back(std::string(kFileName) + ": " + error);
    return {};
  }
  return Parse(*text, faults);
}

} // namespace rb::Quorvo::Widget
