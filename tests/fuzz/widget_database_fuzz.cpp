// WidgetDatabase.json: a file is read whole or refused whole with faults, a database that was read
// reads back the same once written out, and the list operations keep every entry that was read.
#include "widget/widget_database.h"

#include "data_value_json.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace rb::Quorvo::Widget;
using rb::fuzz::require;

// Holds for each entry of an accepted file. The id's range is checked before its name is looked
// up, and the name must then lead back to the same id, so no two ids in use may share a name.
void checkEntries(const WidgetDatabase& db) {
  for (const WidgetData& e : db.GetDatabase()) {
    const auto id = static_cast<int>(e.Id);
    require(id >= 0 && id < kWidgetNameCount, "an id outside the enumeration");
    require(widgetNameFromText(widgetNameText(e.Id)) == e.Id, "an id whose name does not read back");
    require(!e.perfabPath.empty(), "an entry with no template path");
  }
}

std::string folded(WidgetName id) {
  std::string name(widgetNameText(id));
  // std::tolower is undefined for negative values, which a plain char can hold, hence the step
  // through unsigned char.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Any other exception type passes through uncaught and stops the run, so a wrong kind of throw is
// not mistaken for a right one.
bool throwsOutOfRange(const WidgetDatabase& db, std::int32_t index) {
  try {
    (void)db.GameUI(index);
  } catch (const std::out_of_range&) {
    return true;
  }
  return false;
}

// The file as an editor would save this database.
std::string written(const WidgetDatabase& db) {
  std::string out = "{\"database\": [";
  for (std::size_t i = 0; i < db.database.size(); ++i) {
    const WidgetData& e = db.database[i];
    // The comma goes before each entry but the first, so an empty database still comes out as a
    // valid empty array.
    out += i > 0 ? ",\n" : "\n";
    out += "{\"Id\": ";
    rb::fuzz::appendJsonString(out, std::string(widgetNameText(e.Id)));
    out += ", \"perfabPath\": ";
    rb::fuzz::appendJsonString(out, e.perfabPath);
    out += e.PoolOnLoad ? ", \"PoolOnLoad\": true}" : ", \"PoolOnLoad\": false}";
  }
  return out + "]}\n";
}

void checkWrittenBack(const WidgetDatabase& db) {
  std::vector<std::string> faults;
  const WidgetDatabase again = WidgetDatabase::Parse(written(db), faults);
  // The message is built even when the check holds, and front() on an empty vector is undefined,
  // so emptiness is asked again here.
  require(faults.empty(), "the database written back is refused: " + (faults.empty() ? "" : faults.front()));
  require(again.database == db.database, "the database written back reads otherwise");
}

// Works on a copy and keeps the argument as the reference to compare with.
void checkOperations(const WidgetDatabase& read) {
  WidgetDatabase db = read;
  const std::int32_t count = db.COUNT();
  for (std::int32_t i = 0; i < count; ++i) {
    require(db.GameUI(i) == read.database[static_cast<std::size_t>(i)], "GameUI returns another entry");
  }
  // The count is the first index past the end. For an empty list that is 0, so even index 0 has to
  // throw.
  require(throwsOutOfRange(db, -1) && throwsOutOfRange(db, count), "GameUI outside the list does not throw");

  db.SortAlphabeticallyAtoZ();
  // The equal count is tested first because this form of is_permutation takes the second range's
  // length from the first.
  require(db.COUNT() == count && std::is_permutation(db.database.begin(), db.database.end(), read.database.begin()),
          "sorting changed the entries");
  for (std::size_t i = 1; i < db.database.size(); ++i) {
    // Equal neighbours are allowed, since a file may hold the same id more than once.
    require(folded(db.database[i - 1].Id) <= folded(db.database[i].Id), "sorting left two ids out of order");
  }

  if (count > 0) {
    // A copy, because Remove changes the list that a reference would point into.
    const WidgetData first = db.database.front();
    const auto before = std::count(db.database.begin(), db.database.end(), first);
    db.Remove(first);
    // Duplicates count: of two equal entries one has to stay.
    require(std::count(db.database.begin(), db.database.end(), first) == before - 1, "Remove took not one entry");
    db.Add(first);
    require(db.COUNT() == count && db.database.back() == first, "Add did not append");
    // Remove and Add have brought the size back to the count, so this index is the entry just
    // appended.
    db.RemoveAt(count - 1);
    require(db.COUNT() == count - 1, "RemoveAt took not one entry");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> faults;
  const WidgetDatabase db = WidgetDatabase::Parse(text, faults);
  if (!faults.empty()) {
    require(db.database.empty(), "a refused file gave entries");
    for (const auto& f : faults) {
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test. The 2 is the length of the colon and space, so some text must follow them.
      require(f.rfind(std::string(WidgetDatabase::kFileName) + ": ", 0) == 0 &&
                  f.size() > WidgetDatabase::kFileName.size() + 2,
              "a fault that does not name the file: " + f);
    }
    return 0;
  }
  checkEntries(db);
  checkWrittenBack(db);
  checkOperations(db);
  return 0;
}
