#include "fixed_math.h"

#include <array>

namespace engine {
namespace {

// sin(2 pi i / 4096) * 4096 for a quarter turn, worked out at compile time
// (Taylor series in long double), so no floating point runs at all.
constexpr long double kPi = 3.14159265358979323846264338327950288L;

constexpr long double sinSeries(long double x) {
  long double term = x, sum = x;
  for (int n = 1; n < 30; ++n) {
    term *= -x * x / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

constexpr std::array<std::int16_t, 1025> makeQuarterTable() {
  std::array<std::int16_t, 1025> t{};
  for (int i = 0; i <= 1024; ++i) {
    const long double v = sinSeries(2 * kPi * i / 4096.0L) * 4096.0L;
    t[i] = static_cast<std::int16_t>(v + 0.5L);
  }
  return t;
}

constexpr std::array<std::int16_t, 1025> kQuarterSin = makeQuarterTable();
static_assert(kQuarterSin[0] == 0 && kQuarterSin[1024] == 4096);

}  // namespace

std::int32_t fixedSin(std::int32_t angle) {
  const std::uint32_t a = static_cast<std::uint32_t>(angle) & 4095u;  // two's complement wraps
  if (a <= 1024) return kQuarterSin[a];
  if (a <= 2048) return kQuarterSin[2048 - a];
  if (a <= 3072) return -kQuarterSin[a - 2048];
  return -kQuarterSin[4096 - a];
}

std::int32_t fixedCos(std::int32_t angle) {
  return fixedSin(static_cast<std::int32_t>(static_cast<std::uint32_t>(angle) + 1024u));
}

std::uint64_t isqrt64(std::uint64_t v) {
  if (v == 0) return 0;
  std::uint64_t r = 0;
  std::uint64_t bit = std::uint64_t{1} << 62;
  while (bit > v) bit >>= 2;
  while (bit != 0) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return r;
}

bool normalize3(std::int64_t x, std::int64_t y, std::int64_t z, std::int32_t one,
                std::int32_t* ox, std::int32_t* oy, std::int32_t* oz) {
  if (x == 0 && y == 0 && z == 0) return false;
  // Bring the components below 2^30 so their squares sum without overflow,
  // then up to at least 2^20 so the rounding stays far below one step.
  auto mag = [](std::int64_t v) { return v < 0 ? -v : v; };
  std::int64_t m = mag(x);
  if (mag(y) > m) m = mag(y);
  if (mag(z) > m) m = mag(z);
  while (m >= (std::int64_t{1} << 30)) {
    x /= 2; y /= 2; z /= 2; m /= 2;
  }
  while (m < (std::int64_t{1} << 20)) {
    x *= 2; y *= 2; z *= 2; m *= 2;
  }
  const std::uint64_t len = isqrt64(static_cast<std::uint64_t>(x * x + y * y + z * z));
  if (len == 0) return false;
  auto scale = [&](std::int64_t c) {
    const std::int64_t n = c * one;
    const std::int64_t l = static_cast<std::int64_t>(len);
    return static_cast<std::int32_t>(n >= 0 ? (n + l / 2) / l : -((-n + l / 2) / l));
  };
  *ox = scale(x);
  *oy = scale(y);
  *oz = scale(z);
  return true;
}

}  // namespace engine
