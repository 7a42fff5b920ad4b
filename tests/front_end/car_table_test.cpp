/*
 * Pins down the car table row by row: price, storage key, ownership rule and whether the car is
 * offered in fight mode. Ownership is read from a key-value store, where only the value 1 counts.
 * Indexes on either side of the table must yield nothing.
 */
#include "front_end/car_table.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

TEST(CarTable, EveryRow) {
  struct Row {
    int index;
    const char* key; // nullptr: the car needs none
    std::optional<int> price;
    bool fightMode;
  };
  // The number in a key is the index plus one, so index 1 goes with "IS_LOCKED_CAR2". Car 0 has
  // neither key nor price.
  const Row rows[] = {
      {0, nullptr, std::nullopt, true},     {1, "IS_LOCKED_CAR2", 10000, true},   {2, "IS_LOCKED_CAR3", 15000, true},
      {3, "IS_LOCKED_CAR4", 20000, true},   {4, "IS_LOCKED_CAR5", 5000, false},   {5, "IS_LOCKED_CAR6", 5000, false},
      {6, "IS_LOCKED_CAR7", 5000, false},   {7, "IS_LOCKED_CAR8", 5000, false},   {8, "IS_LOCKED_CAR9", 5000, false},
      {9, "IS_LOCKED_CAR10", 5000, false},  {10, "IS_LOCKED_CAR11", 5000, false}, {11, "IS_LOCKED_CAR12", 5000, false},
      {12, "IS_LOCKED_CAR13", 5000, false}, {13, "IS_LOCKED_CAR14", 5000, false}, {14, "IS_LOCKED_CAR15", 5000, false},
      {15, "IS_LOCKED_CAR16", 5000, false}, {16, "IS_LOCKED_CAR17", 5000, false}, {17, "IS_LOCKED_CAR18", 5000, false},
      {18, "IS_LOCKED_CAR19", 5000, false}, {19, "IS_LOCKED_CAR20", 5000, false}, {20, "IS_LOCKED_CAR21", 5000, false},
  };
  // Makes a car added to the table without a row here fail, instead of going untested.
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(CarTable::kCarCount));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(CarTable::price(r.index), r.price);
    EXPECT_EQ(CarTable::offeredInFightMode(r.index), r.fightMode);
    // A new store for every row, so that no key from an earlier car is present.
    engine::MemoryStore store;
    if (!r.key) {
      EXPECT_FALSE(CarTable::ownershipKey(r.index).has_value());
      EXPECT_TRUE(CarTable::isOwned(StoredValues(store), r.index)) << "car 0 is always owned";
      continue;
    }
    EXPECT_EQ(CarTable::ownershipKey(r.index), std::optional<std::string>(r.key));
    EXPECT_FALSE(CarTable::isOwned(StoredValues(store), r.index)) << "a missing key is not owned";
    // 2 tells a check for exactly 1 apart from a check for any non-zero value.
    store.setInt(r.key, 2);
    EXPECT_FALSE(CarTable::isOwned(StoredValues(store), r.index)) << "only exactly 1 is owned";
    store.setInt(r.key, 1);
    EXPECT_TRUE(CarTable::isOwned(StoredValues(store), r.index));
  }
}

TEST(CarTable, NothingOutsideTheTable) {
  engine::MemoryStore store;
  // These are the keys the numbering would give for indexes 21 and -1. Both are set to 1, so a
  // lookup that built a key without checking the range would report such a car as owned.
  store.setInt("IS_LOCKED_CAR22", 1);
  store.setInt("IS_LOCKED_CAR0", 1);
  for (int index : {-1, 21}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(CarTable::price(index).has_value());
    EXPECT_FALSE(CarTable::ownershipKey(index).has_value());
    EXPECT_FALSE(CarTable::isOwned(StoredValues(store), index));
    EXPECT_FALSE(CarTable::offeredInFightMode(index));
  }
}

} // namespace
} // namespace rb::test
