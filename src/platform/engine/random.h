#pragma once

#include <cstdint>

namespace rb::engine {

// Seeded random integers. The generator and the mapping to a range are our own, so a seed gives
// the same numbers with every compiler and standard library.
class Random {
public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);

  std::uint64_t next();
  // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  std::int32_t range(std::int32_t minInclusive, std::int32_t maxExclusive);
  // Uniform in [0, 1).
  double unit();

private:
  std::uint64_t s_[4] = {};
};

} // namespace rb::engine
