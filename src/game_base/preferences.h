#pragma once

#include "platform/engine/world.h"
#include "platform/store/key_value_store.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace rb {

// Yes/no values in the store: yes is 1, no is 0, and only exactly 1 reads as yes.
namespace YesNo {
inline void set(engine::KeyValueStore& store, std::string_view key, bool yes) { store.setInt(key, yes ? 1 : 0); }
inline bool get(const engine::KeyValueStore& store, std::string_view key) { return store.getInt(key) == 1; }
} // namespace YesNo

// The values a stored key may hold. A yes/no key holds 0 or 1; any other value reads as no.
struct StoredRange {
  std::int32_t low;
  std::int32_t high;
  bool yesNo = false;
};

// The range of a key of the stored progress; none for a key whose every value is meaningful.
std::optional<StoredRange> storedRange(std::string_view key);

// The keys already warned about in this run, so that a bad value read every frame is told once.
// Kept by the world, which lasts as long as the run.
class StoredValueWarnings : public engine::System {
public:
  // True the first time for a key.
  bool firstFor(std::string_view key) { return warned_.emplace(key).second; }

private:
  std::set<std::string, std::less<>> warned_;
};

// The stored progress as the game reads it: every value is brought into its key's range before
// use, so that a store edited or damaged by hand cannot unlock levels that do not exist, show 77
// stars or overflow a sum. Made with a world, a value out of range is warned about in its log,
// naming the key, once per key per run; made with a bare store (tools, tests) it is only corrected.
class StoredValues {
public:
  explicit StoredValues(const engine::KeyValueStore& store) : store_(store) {}
  explicit StoredValues(engine::World& world)
      : store_(world.store()), log_(&world.log()), warnings_(&world.require<StoredValueWarnings>()) {}

  // The stored integer under `key`, within the key's range.
  std::int32_t read(std::string_view key) const;

  std::int32_t totalScore() const;            // TOTAL_SCORE, 0 or more
  std::int32_t unlockedLevel() const;         // LEVEL, 1 to kLevelsDone
  std::int32_t levelStars(int level) const;   // LEVEL_STARSn, 0 to 3
  bool carOwned(int carNumber) const;         // IS_LOCKED_CARn is yes (car 1 has no key)
  std::int32_t carPaint(int carNumber) const; // CAR_PAINTn, 0 or more
  // Sum of the stars of levels 1 to 10, whatever the number of levels in the scene.
  std::int32_t starTotal() const;

  // LEVEL once every level is won.
  static constexpr std::int32_t kLevelsDone = 11;

private:
  const engine::KeyValueStore& store_;
  engine::Log* log_ = nullptr;
  StoredValueWarnings* warnings_ = nullptr;
};

} // namespace rb
