#pragma once

#include <cstdint>
#include <vector>

namespace rb::gl {

// The texture the surface patterns are drawn from, made on the CPU: it tiles seamlessly, and each
// channel is a different kind of noise (RGBA, 8 bits each):
//   r: soft patches, value noise over three octaves of 64, 32 and 16 texels;
//   g: value noise of 8 and 4 texels, for middle-sized detail;
//   b: white noise, one value a texel, for grain and for a random value per cell looked up exactly;
//   a: cells 16 texels wide, bright at each cell's random centre and dark between them.
// Every channel averages close to one half, so that a pattern faded into its mean keeps its tone.
struct SurfaceNoise {
  static constexpr int kSize = 256;

  // The mip chain, largest first, down to 1 x 1; level 0 is kSize x kSize.
  std::vector<std::vector<std::uint8_t>> levels;

  static SurfaceNoise make();
  // Level 0's channel `c` (0..3) at texel (x, y), wrapping around the edges.
  std::uint8_t at(int x, int y, int c) const;
};

} // namespace rb::gl
