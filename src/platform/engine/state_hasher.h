#pragma once

#include <cstdint>
#include <string_view>

namespace rb::engine {

// FNV-1a over 64 bits, fed field by field; numbers by their exact bits, so that two states hash
// alike only when they are the same to the last bit. Stable across runs and platforms.
class StateHasher {
public:
  void bytes(const void* data, std::size_t n);
  void u64(std::uint64_t v);
  void i32(std::int32_t v) { u64(static_cast<std::uint32_t>(v)); }
  void boolean(bool v) { u64(v ? 1 : 0); }
  void f32(float v);
  void f64(double v);
  // With its length first, so that "ab" "c" and "a" "bc" differ.
  void text(std::string_view s);
  std::uint64_t value() const { return h_; }

private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

} // namespace rb::engine
