// The noise the surface patterns are drawn from, checked on the CPU.
#include "platform/backends/gl/surface_noise.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace rb::test {
namespace {

using gl::SurfaceNoise;

// Each channel tiles (its edges meet without a seam), averages near the middle grey so that a
// faded pattern keeps its tone, and varies; the white noise varies texel to texel, the soft
// patches hardly at all.
TEST(SurfaceNoise, TilesAveragesToGreyAndHasEachChannelsGrain) {
  const SurfaceNoise n = SurfaceNoise::make();
  const int side = SurfaceNoise::kSize;
  ASSERT_EQ(n.levels.front().size(), static_cast<std::size_t>(side * side * 4));
  ASSERT_EQ(n.levels.back().size(), 4u) << "the mip chain ends at one texel";
  struct Channel {
    const char* what;
    double seamAtMost;       // mean step across the wrapped edge, over the mean step inside
    double neighbourAtLeast; // mean step between neighbouring texels (0..255)
    double neighbourAtMost;
  };
  const std::array<Channel, 4> channels{{{"soft patches", 1.6, 0.3, 4},
                                         {"middle detail", 1.6, 3, 30},
                                         {"white noise", 1.6, 40, 120},
                                         {"cells", 1.6, 3, 40}}};
  for (int c = 0; c < 4; ++c) {
    double sum = 0, inside = 0, seam = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        sum += n.at(x, y, c);
        double step = std::abs(n.at(x + 1, y, c) - n.at(x, y, c));
        (x == side - 1 ? seam : inside) += step;
      }
    const double mean = sum / (side * side);
    const double stepInside = inside / ((side - 1) * side), stepSeam = seam / side;
    const Channel& k = channels[static_cast<std::size_t>(c)];
    EXPECT_NEAR(mean, 127.5, 20) << k.what;
    EXPECT_GE(stepInside, k.neighbourAtLeast) << k.what;
    EXPECT_LE(stepInside, k.neighbourAtMost) << k.what;
    EXPECT_LE(stepSeam, stepInside * k.seamAtMost + 1) << k.what << " shows a seam where it wraps";
    // The smallest mip is the mean, so that a pattern far off fades into its own average.
    EXPECT_NEAR(n.levels.back()[static_cast<std::size_t>(c)], mean, 2) << k.what;
  }
}

} // namespace
} // namespace rb::test
