// Colour conversions between the platform's 0xBBGGRR00 display colours,
// 0x00RRGGBB palette entries and the RGB565 pixels of the device bitmap.
#pragma once

#include <cstdint>

namespace host {

constexpr std::uint16_t rgb565(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
constexpr std::uint16_t rgbvalTo565(std::uint32_t bgr0) {
  return rgb565((bgr0 >> 8) & 0xFF, (bgr0 >> 16) & 0xFF, (bgr0 >> 24) & 0xFF);
}
constexpr std::uint16_t xrgbTo565(std::uint32_t xrgb) {
  return rgb565((xrgb >> 16) & 0xFF, (xrgb >> 8) & 0xFF, xrgb & 0xFF);
}
constexpr std::uint32_t rgbval(unsigned r, unsigned g, unsigned b) {
  return (b << 24) | (g << 16) | (r << 8);
}
// 0xRRGGBB with the low bits filled in, so that white stays 0xFFFFFF.
constexpr std::uint32_t rgb565ToXrgb(std::uint16_t p) {
  const unsigned r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
// dst blended towards src by coverage 0..255.
constexpr std::uint16_t blend565(std::uint16_t dst, std::uint16_t src, unsigned coverage) {
  if (coverage >= 255) return src;
  if (coverage == 0) return dst;
  const unsigned inv = 255 - coverage;
  const unsigned r = (((src >> 11) & 0x1F) * coverage + ((dst >> 11) & 0x1F) * inv + 127) / 255;
  const unsigned g = (((src >> 5) & 0x3F) * coverage + ((dst >> 5) & 0x3F) * inv + 127) / 255;
  const unsigned b = ((src & 0x1F) * coverage + (dst & 0x1F) * inv + 127) / 255;
  return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}

}  // namespace host
