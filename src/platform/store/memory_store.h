#pragma once

#include "platform/store/key_value_store.h"

#include <map>
#include <string>

namespace rb::engine {

// A store that forgets everything when it goes: for tests, and the fallback when no file can be kept.
class MemoryStore final : public KeyValueStore {
public:
  std::int32_t getInt(std::string_view key) const override {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
  }
  void setInt(std::string_view key, std::int32_t value) override { values_[std::string(key)] = value; }
  bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  std::vector<Entry> entries() const override { return {values_.begin(), values_.end()}; }

private:
  std::map<std::string, std::int32_t, std::less<>> values_;
};

} // namespace rb::engine
