#pragma once

#include <cstdint>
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

protected:
  friend class StoreChange;
  // Changes nest: only the end of the outermost one writes. Reads inside a change see its writes.
  virtual void beginChange() {}
  virtual void endChange() {}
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

} // namespace rb::engine
