#pragma once

#include "platform/store/key_value_store.h"

#include <map>
#include <string>
#include <utility>

namespace rb::engine {

// A store that forgets everything when it goes: for tests, and the fallback when no file can be kept.
class MemoryStore final : public KeyValueStore {
public:
  MemoryStore() = default;
  // Standing in for `file`, which cannot be written: progress made in it is reported as lost at exit.
  explicit MemoryStore(std::string file) : standsInFor_(std::move(file)) {}

  std::int32_t getInt(std::string_view key) const override {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
  }
  void setInt(std::string_view key, std::int32_t value) override {
    values_[std::string(key)] = value;
    written_ = true;
  }
  bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  std::vector<Entry> entries() const override { return {values_.begin(), values_.end()}; }

  std::string unsavedReport() const override {
    if (standsInFor_.empty() || !written_) return {};
    return "the progress of this run could not be saved to " + standsInFor_;
  }
  // What was read from the file, without counting as progress of this run.
  void load(std::string_view key, std::int32_t value) { values_[std::string(key)] = value; }

private:
  std::string standsInFor_;
  bool written_ = false;
  std::map<std::string, std::int32_t, std::less<>> values_;
};

} // namespace rb::engine
