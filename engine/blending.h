// Colour arithmetic on RGB565 pixels: packing, modulation and alpha blending
// out = (a * src + (255 - a) * dst) / 255 per channel.
#pragma once

#include <cstdint>

namespace engine {

inline std::uint16_t pack565(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return static_cast<std::uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// x / 255 rounded down, exact for 0 <= x <= 65535.
inline std::uint32_t div255(std::uint32_t x) { return (x * 0x8081u) >> 23; }

// a * b / 255 rounded to nearest, for bytes.
inline std::uint32_t mulByte(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t x = a * b + 128;
  return (x + (x >> 8)) >> 8;
}

inline std::uint16_t blend565(std::uint16_t dst, std::uint32_t r, std::uint32_t g,
                              std::uint32_t b, std::uint32_t a) {
  const std::uint32_t dr5 = (dst >> 11) & 31, dg6 = (dst >> 5) & 63, db5 = dst & 31;
  const std::uint32_t dr = (dr5 << 3) | (dr5 >> 2), dg = (dg6 << 2) | (dg6 >> 4),
                      db = (db5 << 3) | (db5 >> 2);
  const std::uint32_t ia = 255 - a;
  return pack565(div255(a * r + ia * dr), div255(a * g + ia * dg), div255(a * b + ia * db));
}

}  // namespace engine
