// Fixed-point helpers shared by every pipeline stage. Formats:
//   coordinates 16.16; matrix 3x3 part, sine, cosine, unit vectors 4096 = 1.0;
//   angles 4096 per turn; normals and light directions 16384 = 1.0.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr std::int32_t kMatrixOne = 4096;   // 3x3 part of a Matrix
inline constexpr int kMatrixShift = 12;
inline constexpr std::int32_t kTrigOne = 4096;     // Sin, Cos, unit vectors
inline constexpr std::int32_t kAngleTurn = 4096;   // angles per full turn
inline constexpr std::int32_t kNormalOne = 16384;  // normals, light directions
inline constexpr int kNormalShift = 14;

// Sine and cosine of an angle in 4096ths of a turn (any value, negative or
// beyond a turn), 4096 = 1.0, rounded to nearest.
std::int32_t fixedSin(std::int32_t angle);
std::int32_t fixedCos(std::int32_t angle);

// Integer square root: the largest r with r * r <= v.
std::uint64_t isqrt64(std::uint64_t v);

// Scales (x, y, z) to length `one`. False (outputs untouched) for a zero vector.
bool normalize3(std::int64_t x, std::int64_t y, std::int64_t z, std::int32_t one,
                std::int32_t* ox, std::int32_t* oy, std::int32_t* oz);

inline std::int32_t clampToInt32(std::int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

// Floor and ceiling division for a positive divisor.
inline std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return q;
}
inline std::int64_t ceilDiv(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d;
  if ((n % d != 0) && (n > 0)) ++q;
  return q;
}

}  // namespace engine
