#pragma once

#include "platform/store/store_notices.h"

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

} // namespace rb::engine
