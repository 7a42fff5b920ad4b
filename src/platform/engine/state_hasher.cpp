/*
 * Folds values into one running hash, byte by byte, so the order of calls matters.
 */
#include "platform/engine/state_hasher.h"

#include <bit>

namespace rb::engine {

void StateHasher::bytes(const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
}

void StateHasher::u64(std::uint64_t v) {
  unsigned char b[8];
  // Lowest byte first, whatever the machine's byte order.
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
  bytes(b, sizeof b);
}

// Hashes the bit pattern, so 0.0 and -0.0 differ.
void StateHasher::f32(float v) { u64(std::bit_cast<std::uint32_t>(v)); }

void StateHasher::f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }

void StateHasher::text(std::string_view s) {
  // The length keeps "ab", "c" distinct from "a", "bc".
  u64(s.size());
  bytes(s.data(), s.size());
}

} // namespace rb::engine
