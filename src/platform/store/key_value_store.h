#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rb::engine {

// Integers under text keys, the only data the game keeps on the device.
// A key that was never written reads 0. Every write is durable when the call returns.
class KeyValueStore {
public:
  virtual ~KeyValueStore() = default;

  virtual std::int32_t getInt(std::string_view key) const = 0;
  virtual void setInt(std::string_view key, std::int32_t value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
};

} // namespace rb::engine
