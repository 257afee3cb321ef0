/*
 * Makes repeatable noise from 0 to 1 that tiles: grid points are hashed after wrapping at the
 * period, blended smoothly between, and summed over octaves.
 */
#include <cmath>

#include "assets/resources/picgen/pictures.h"

namespace picgen {
namespace {

float lattice(int x, int y, int period, std::uint32_t seed) {
  // The second remainder handles negatives: -1 with a period of 8 becomes 7.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xFFFF) / 65535.f;
}

float smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

float tileNoise(float x, float y, int period, std::uint32_t seed) {
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const float fx = smooth(x - ix), fy = smooth(y - iy);
  const float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
  const float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

float tileFractal(float x, float y, int period, std::uint32_t seed, int octaves) {
  float sum = 0, weight = 0, amplitude = 1;
  for (int i = 0; i < octaves; ++i) {
    sum += tileNoise(x, y, period, seed + std::uint32_t(i)) * amplitude;
    weight += amplitude;
    // The period doubles with the coordinates, so each octave still repeats over the original
    // tile. At least one octave is needed, or the weight is zero.
    x *= 2, y *= 2, period *= 2, amplitude *= 0.5f;
  }
  return sum / weight;
}

}  // namespace picgen
