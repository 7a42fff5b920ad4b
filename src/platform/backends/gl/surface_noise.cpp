/*
 * Makes a tiling RGBA noise texture and its mip chain from integer hashes alone.
 * SurfaceNoise::make fills level 0 texel by texel, mixing valueNoise, a raw hash and cells into
 * the four channels, then halves the last level until one texel is left. The lattice coordinates
 * wrap before they are hashed, which makes opposite edges meet.
 */
#include "platform/backends/gl/surface_noise.h"

#include <algorithm>
#include <cmath>

namespace rb::gl {

namespace {

// A well-mixed 32-bit hash of a lattice point and a channel seed: the same everywhere, every run.
std::uint32_t hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// The top 24 bits fit a float exactly, so the result stays in 0..1 and below 1.
float unit(std::uint32_t h) { return static_cast<float>(h >> 8) / static_cast<float>(1u << 24); }

// The remainder of a negative number is negative in C++: -1 with period 16 gives -1, then 15.
int wrap(int v, int period) { return ((v % period) + period) % period; }

// Value noise of lattice step `cell` texels, wrapped so that it tiles over the texture.
float valueNoise(int x, int y, int cell, std::uint32_t seed) {
  // `cell` must divide kSize. With 64 the period is 4, so texel 255, in lattice cell 3, blends
  // towards corner 4, which wraps to corner 0.
  const int period = SurfaceNoise::kSize / cell;
  const int cx = x / cell, cy = y / cell;
  const float fx = static_cast<float>(x % cell) / static_cast<float>(cell);
  const float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
  auto corner = [&](int i, int j) { return unit(hash(wrap(cx + i, period), wrap(cy + j, period), seed)); };
  // The slope is zero at both ends, so no crease shows along the lattice lines.
  auto ease = [](float t) { return t * t * (3 - 2 * t); };
  const float sx = ease(fx), sy = ease(fy);
  const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx;
  const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

// Brightest at a random point in each cell, falling off to the distance of the nearest other.
float cells(int x, int y, int cell, std::uint32_t seed) {
  const int period = SurfaceNoise::kSize / cell;
  const int cx = x / cell, cy = y / cell;
  // Farther than the point in the texel's own cell can be, so it is replaced.
  float nearest = 2;
  // The nearest point may lie in a neighbouring cell, hence the 3 x 3 search.
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int gx = cx + i, gy = cy + j;
      const std::uint32_t h = hash(wrap(gx, period), wrap(gy, period), seed);
      // The position uses the unwrapped gx: at the left edge gx = -1 is hashed as the last cell,
      // yet its point stays left of 0, between -13.6 and -2.4 for 16-texel cells.
      const float px = (static_cast<float>(gx) + 0.15f + 0.7f * unit(h)) * static_cast<float>(cell);
      const float py = (static_cast<float>(gy) + 0.15f + 0.7f * unit(h * 0x9e3779b9u)) * static_cast<float>(cell);
      const float dx = (static_cast<float>(x) + 0.5f - px) / static_cast<float>(cell);
      const float dy = (static_cast<float>(y) + 0.5f - py) / static_cast<float>(cell);
      // Distances are in cells: 0 maps to 1 below, 0.4 to 0.5, and 0.8 or more to 0.
      nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
    }
  // A distance of about 0.4 cell is the median, mapped to the middle grey.
  return std::clamp(1.0f - nearest * 1.25f, 0.0f, 1.0f);
}

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Averages 2 x 2 blocks for each channel, so `size` must be even.
std::vector<std::uint8_t> halved(const std::vector<std::uint8_t>& pixels, int size) {
  const int half = size / 2;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(half * half) * 4);
  for (int y = 0; y < half; ++y)
    for (int x = 0; x < half; ++x)
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) {
          return static_cast<unsigned>(pixels[(static_cast<std::size_t>(py) * size + px) * 4 + c]);
        };
        // Adding 2 rounds to nearest; truncation would darken each smaller level. Texels 1, 1, 1,
        // 0 give 5 / 4 = 1 instead of 0.
        out[(static_cast<std::size_t>(y) * half + x) * 4 + c] = static_cast<std::uint8_t>(
            (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4);
      }
  return out;
}

} // namespace

SurfaceNoise SurfaceNoise::make() {
  SurfaceNoise n;
  std::vector<std::uint8_t> base(static_cast<std::size_t>(kSize * kSize) * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      std::uint8_t* p = &base[(static_cast<std::size_t>(y) * kSize + x) * 4];
      // The weights add up to 1, which keeps the sum in range, and each octave has its own seed so
      // that their lattices don't repeat one another.
      p[0] = toByte(0.5f * valueNoise(x, y, 64, 1) + 0.3f * valueNoise(x, y, 32, 2) + 0.2f * valueNoise(x, y, 16, 3));
      p[1] = toByte(0.6f * valueNoise(x, y, 8, 4) + 0.4f * valueNoise(x, y, 4, 5));
      p[2] = toByte(unit(hash(x, y, 6)));
      p[3] = toByte(cells(x, y, 16, 7));
    }
  n.levels.push_back(std::move(base));
  // From 256 this halves eight times, for nine levels in all.
  for (int size = kSize; size > 1; size /= 2) n.levels.push_back(halved(n.levels.back(), size));
  return n;
}

// Needs a filled chain, as make returns; x and y may be negative, but `c` is not wrapped.
std::uint8_t SurfaceNoise::at(int x, int y, int c) const {
  return levels
      .front()[(static_cast<std::size_t>(wrap(y, kSize)) * kSize + wrap(x, kSize)) * 4 + static_cast<std::size_t>(c)];
}

} // namespace rb::gl
