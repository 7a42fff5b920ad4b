#pragma once

#include "platform/store/store_notices.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rb::engine {

// Integers under text keys, the only data the game keeps on the device.
// A key that was never written reads 0. Every write is durable when the call returns, except
// inside a change (see StoreChange), whose writes become durable together when it ends.
class KeyValueStore {
public:
  using Entry = std::pair<std::string, std::int32_t>;

  virtual ~KeyValueStore() = default;

  virtual std::int32_t getInt(std::string_view key) const = 0;
  virtual void setInt(std::string_view key, std::int32_t value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  // Every key with its value, in key order.
  virtual std::vector<Entry> entries() const = 0;

  // Adds `delta` to the value of `key` and keeps the result within [min, max] (min <= max) rather
  // than overflowing; returns the new value. The read and the write are one step: no other
  // connection to the same file can write between them, so no add is ever lost. Inside a change the
  // add is applied to the value found when the change is written.
  virtual std::int32_t addInt(std::string_view key, std::int32_t delta,
                              std::int32_t min = std::numeric_limits<std::int32_t>::min(),
                              std::int32_t max = std::numeric_limits<std::int32_t>::max());
  // Takes `amount` from the value of `key` only if the value covers it, and then writes `alongWith`
  // in the same step (what was bought with it). Returns the value left, or nothing when the value
  // fell short and nothing was written. Inside a change, whether it covers is decided on what the
  // change sees.
  virtual std::optional<std::int32_t> spendInt(std::string_view key, std::int32_t amount,
                                               std::span<const Entry> alongWith = {});

  // --- saves that failed
  // Tries again to save what earlier writes could not; true when nothing is held back any more.
  virtual bool retrySaving() { return true; }
  // What is held back, for a message at exit: empty when everything is saved.
  virtual std::string unsavedReport() const { return {}; }
  // Where notices for the player go; null drops them. A notice given while none is set waits for
  // one (the last such notice only), since a store is opened before there is a screen to show it on.
  void setNotices(StoreNotices* notices) {
    notices_ = notices;
    if (notices_ != nullptr && !waitingNotice_.empty()) notices_->storeNotice(std::exchange(waitingNotice_, {}));
  }
  void notifyPlayer(std::string message) {
    if (notices_ != nullptr) {
      notices_->storeNotice(message);
    } else {
      waitingNotice_ = std::move(message);
    }
  }

protected:
  friend class StoreChange;
  // Changes nest: only the end of the outermost one writes. Reads inside a change see its writes.
  virtual void beginChange() {}
  virtual void endChange() {}

private:
  StoreNotices* notices_ = nullptr;
  std::string waitingNotice_;
};

// The writes made while one is alive reach the store as one atomic change: after a crash either
// all of them are there or none.
class StoreChange {
public:
  explicit StoreChange(KeyValueStore& store) : store_(store) { store_.beginChange(); }
  ~StoreChange() { store_.endChange(); }
  StoreChange(const StoreChange&) = delete;
  StoreChange& operator=(const StoreChange&) = delete;

private:
  KeyValueStore& store_;
};

// `value` + `delta` kept within [min, max], without overflow.
inline std::int32_t saturatingAdd(std::int32_t value, std::int32_t delta, std::int32_t min, std::int32_t max) {
  const std::int64_t sum = std::int64_t{value} + delta;
  if (sum < min) return min;
  if (sum > max) return max;
  return static_cast<std::int32_t>(sum);
}

// `value` - `amount` kept within the int32 range.
inline std::int32_t saturatingSubtract(std::int32_t value, std::int32_t amount) {
  const std::int64_t difference = std::int64_t{value} - amount;
  if (difference < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (difference > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(difference);
}

// For a store that is the only way to its values (nothing else can write between the read and the
// write), a read and a write in one change are already one step.
inline std::int32_t KeyValueStore::addInt(std::string_view key, std::int32_t delta, std::int32_t min,
                                          std::int32_t max) {
  StoreChange change(*this);
  const std::int32_t value = saturatingAdd(getInt(key), delta, min, max);
  setInt(key, value);
  return value;
}

inline std::optional<std::int32_t> KeyValueStore::spendInt(std::string_view key, std::int32_t amount,
                                                           std::span<const Entry> alongWith) {
  StoreChange change(*this);
  const std::int32_t value = getInt(key);
  if (value < amount) return std::nullopt;
  const std::int32_t left = saturatingSubtract(value, amount);
  setInt(key, left);
  for (const auto& [otherKey, otherValue] : alongWith) setInt(otherKey, otherValue);
  return left;
}

} // namespace rb::engine
