#pragma once

#include "platform/engine/random.h"

#include <cstdint>
#include <vector>

namespace rb::soak {

// The soak's one source of randomness, apart from the game's own generator: the engine's seeded
// generator, which gives the same run for a seed with any standard library, and the draws the
// random player needs on top of it.
class SoakRandom {
public:
  explicit SoakRandom(std::uint64_t seed) : generator_(seed) {}

  // The seed of stream `index` of a run seeded with `seed`: each session draws from a stream of
  // its own, so what one session does never shifts the choices of the next.
  static std::uint64_t streamSeed(std::uint64_t seed, std::uint64_t index) {
    return engine::Random(seed ^ (index * 0xd1b54a32d192ed03ULL)).next();
  }

  std::uint64_t next() { return generator_.next(); }

  // Uniform in [0, n); 0 when n is 0.
  std::uint64_t below(std::uint64_t n) {
    if (n == 0) return 0;
    const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % n);
    std::uint64_t x = next();
    while (x >= limit) x = next();
    return x % n;
  }
  // Uniform in [lo, hi].
  int between(int lo, int hi) { return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo) + 1)); }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
  bool chance(double p) { return unit() < p; }

  // An index drawn with the given weights (all 0 or negative: none, returns -1).
  int weighted(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w > 0 ? w : 0;
    if (total <= 0) return -1;
    double x = unit() * total;
    int last = -1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (weights[i] <= 0) continue;
      last = static_cast<int>(i);
      if (x < weights[i]) return last;
      x -= weights[i];
    }
    return last;
  }

private:
  engine::Random generator_;
};

} // namespace rb::soak
