/*
 * Checks the list that maps widget ids to resource paths and pooling flags: sorting, editing,
 * parsing from JSON and the file shipped with the game. The list keeps its stored order and allows
 * repeated ids. Parsing reports problems as texts in a list that the caller passes in, and a
 * database with any fault comes back empty. Positions outside the list throw instead.
 */
#include "platform/resources/resource_system.h"
#include "widget/widget_database.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace rb::test {
namespace {

using Quorvo::Widget::WidgetData;
using Quorvo::Widget::WidgetDatabase;
using Quorvo::Widget::WidgetName;

// The path is made from the id's number, so entries with the same id are equal in every field and
// the others differ.
WidgetDatabase withIds(const std::vector<WidgetName>& ids) {
  WidgetDatabase db;
  for (WidgetName id : ids) db.Add({id, "path/" + std::to_string(static_cast<int>(id)), false});
  return db;
}

std::vector<WidgetName> idsOf(const WidgetDatabase& db) {
  std::vector<WidgetName> out;
  for (const WidgetData& e : db.GetDatabase()) out.push_back(e.Id);
  return out;
}

TEST(WidgetDatabaseSort, SortsByTheNamesOfTheIds) {
  using enum WidgetName;
  struct Case {
    std::vector<WidgetName> before, after;
  };
  // The order is that of the names as text: SaveSetting comes before Setting because 'a' precedes
  // 'e'. A repeated id keeps both its entries, and an empty list stays empty.
  const std::vector<Case> cases = {
      {{MainMenu, AudioSetting, Setting}, {AudioSetting, MainMenu, Setting}},
      {{Setting, SaveSetting, MiniGame, MainMenu, GameSetting, AudioSetting},
       {AudioSetting, GameSetting, MainMenu, MiniGame, SaveSetting, Setting}},
      {{Setting, MainMenu, Setting}, {MainMenu, Setting, Setting}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    WidgetDatabase db = withIds(c.before);
    db.SortAlphabeticallyAtoZ();
    EXPECT_EQ(idsOf(db), c.after);
  }
}

TEST(WidgetDatabaseEditing, AddRemoveAndLookUpInStoredOrder) {
  WidgetDatabase db;
  const WidgetData a{WidgetName::Setting, "A", true};
  const WidgetData b{WidgetName::MiniGame, "B", false};
  db.Add(a);
  db.Add(b);
  db.Add(a);
  EXPECT_EQ(db.COUNT(), 3);
  // Of the stored a, b, a only the first match goes, which leaves b, a.
  db.Remove(a);
  EXPECT_EQ(db.GetDatabase(), (std::vector<WidgetData>{b, a}));
  // Id and path match a stored entry but the pooling flag does not, and equality takes in all
  // three fields.
  db.Remove({WidgetName::Setting, "A", false}); // not equal to any entry
  EXPECT_EQ(db.COUNT(), 2);
  EXPECT_EQ(db.GameUI(1), a);
  db.RemoveAt(0);
  EXPECT_EQ(db.GetDatabase(), std::vector<WidgetData>{a});
  // The list itself is handed out.
  db.GetDatabase().clear();
  EXPECT_EQ(db.COUNT(), 0);
}

TEST(WidgetDatabaseEditing, PositionsOutsideTheListNameTheIndex) {
  WidgetDatabase db = withIds({WidgetName::MainMenu, WidgetName::Setting});
  // One below the first position, the first one past the two entries, and one far beyond.
  for (int index : {-1, 2, 100}) {
    try {
      db.RemoveAt(index);
      ADD_FAILURE() << "RemoveAt(" << index << ") did not throw";
    } catch (const std::out_of_range& e) {
      // rfind with position 0 can match only at the start of the text, so this tests for a prefix
      // without searching further.
      EXPECT_EQ(std::string(e.what()).rfind("index", 0), 0u) << e.what();
    }
    EXPECT_THROW(db.GameUI(index), std::out_of_range) << index;
  }
  // The refused calls must not have changed the list.
  EXPECT_EQ(db.COUNT(), 2);
}

TEST(WidgetDatabaseFile, ReadsEntriesInStoredOrderWithRepeatedIds) {
  std::vector<std::string> faults;
  // MiniGame appears twice with different paths. Both entries stay, in file order, and neither
  // replaces the other.
  WidgetDatabase db = WidgetDatabase::Parse(R"({"database": [
    {"Id": "MiniGame", "perfabPath": "Widgets/MiniGame", "PoolOnLoad": false},
    {"Id": "MainMenu", "perfabPath": "Widgets/MainMenu", "PoolOnLoad": true},
    {"Id": "MiniGame", "perfabPath": "Widgets/Other", "PoolOnLoad": true}
  ]})",
                                            faults);
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(db.GetDatabase(), (std::vector<WidgetData>{{WidgetName::MiniGame, "Widgets/MiniGame", false},
                                                       {WidgetName::MainMenu, "Widgets/MainMenu", true},
                                                       {WidgetName::MiniGame, "Widgets/Other", true}}));
}

TEST(WidgetDatabaseFile, FaultsNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* fault;
  };
  // Each text is wrong in one place only, because exactly one fault is expected. The second column
  // is the start of the message; for the JSON that breaks off it stops before the line number.
  const std::vector<Case> cases = {
      {R"({"database": [)", "WidgetDatabase.json: line "},
      {R"({})", "WidgetDatabase.json: database: missing"},
      {R"({"database": {}})", "WidgetDatabase.json: database: expected a list"},
      {R"({"database": [3]})", "WidgetDatabase.json: database[0]: expected an object"},
      {R"({"database": [{"perfabPath": "P", "PoolOnLoad": true}]})", "WidgetDatabase.json: database[0].Id: missing"},
      {R"({"database": [{"Id": 2, "perfabPath": "P", "PoolOnLoad": true}]})",
       "WidgetDatabase.json: database[0].Id: expected a text"},
      {R"({"database": [{"Id": "Settings", "perfabPath": "P", "PoolOnLoad": true}]})",
       "WidgetDatabase.json: database[0].Id: 'Settings' is not a widget id; expected one of MainMenu, Setting, "
       "AudioSetting, GameSetting, SaveSetting, MiniGame"},
      {R"({"database": [{"Id": "Setting", "PoolOnLoad": true}]})",
       "WidgetDatabase.json: database[0].perfabPath: missing"},
      {R"({"database": [{"Id": "Setting", "perfabPath": "", "PoolOnLoad": true}]})",
       "WidgetDatabase.json: database[0].perfabPath: expected a resource path"},
      {R"({"database": [{"Id": "Setting", "perfabPath": "P", "PoolOnLoad": "yes"}]})",
       "WidgetDatabase.json: database[0].PoolOnLoad: expected true or false"},
      {R"({"database": [{"Id": "Setting", "perfabPath": "P"}]})",
       "WidgetDatabase.json: database[0].PoolOnLoad: missing"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faults;
    WidgetDatabase db = WidgetDatabase::Parse(c.text, faults);
    ASSERT_EQ(faults.size(), 1u) << c.text;
    EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
    // A fault never leaves a partly filled database behind.
    EXPECT_EQ(db.COUNT(), 0) << c.text;
  }
}

TEST(WidgetDatabaseFile, OneFaultyEntryEmptiesTheWholeDatabase) {
  std::vector<std::string> faults;
  // The first entry is valid and the second has the number 1 where a boolean belongs, which is not
  // taken as true. The index in the message counts from 0, so it says database[1].
  WidgetDatabase db = WidgetDatabase::Parse(R"({"database": [
    {"Id": "Setting", "perfabPath": "P", "PoolOnLoad": true},
    {"Id": "Setting", "perfabPath": "P", "PoolOnLoad": 1}
  ]})",
                                            faults);
  EXPECT_EQ(faults, std::vector<std::string>{"WidgetDatabase.json: database[1].PoolOnLoad: expected true or false"});
  EXPECT_EQ(db.COUNT(), 0);
}

TEST(WidgetDatabaseFile, TheGamesDatabaseNamesEverySampleWidgetPooledAndNot) {
  engine::ResourceSystem resources(engine::defaultAssetRoot());
  std::vector<std::string> faults;
  WidgetDatabase db = WidgetDatabase::Load(resources, faults);
  // GoogleTest evaluates the streamed text only when the check fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(faults.empty()) << faults.front();
  std::set<WidgetName> ids;
  std::set<bool> pooling;
  for (const WidgetData& e : db.GetDatabase()) {
    ids.insert(e.Id);
    pooling.insert(e.PoolOnLoad);
    EXPECT_FALSE(e.perfabPath.empty());
  }
  // The set drops repeats, so the file may list an id more than once, but each id must appear at
  // least once.
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(Quorvo::Widget::kWidgetNameCount));
  // Both values must occur, so that the sample covers pooled widgets as well as those that are
  // not.
  EXPECT_EQ(pooling, (std::set<bool>{false, true}));
}

} // namespace
} // namespace rb::test
