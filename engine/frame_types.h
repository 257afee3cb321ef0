// What the frame stores: triangles projected to the screen, clipped against
// the view depth and the guard band, ready for the rasteriser.
#pragma once

#include <cstdint>

namespace engine {

class TextureImage;

// A vertex in eye space, before clipping and projection.
struct EyeVertex {
  std::int32_t x, y, z;  // 16.16
  std::int32_t u, v;     // texels, 16.16
  std::uint8_t r, g, b, a;
};

inline constexpr int kSubPixelBits = 4;  // screen positions in 1/16 pixel
inline constexpr std::int32_t kSubPixel = 1 << kSubPixelBits;

// A projected vertex.
struct ScreenVertex {
  std::int32_t x, y;  // 1/16 pixel
  std::int64_t w;     // 2^46 / Z (Z 16.16), linear across the screen
  std::int32_t u, v;  // texels, 16.16
  std::uint8_t r, g, b, a;
};

// How a triangle's pixels are coloured.
enum class Shading : std::uint8_t { kFlat, kSmooth };
enum class Texturing : std::uint8_t { kNone, kModulate, kModulateFast, kReplace };

struct FrameTriangle {
  ScreenVertex v[3];
  const TextureImage* texture;  // none unless textured
  Shading shading;
  Texturing texturing;
  bool blend;
  bool perspective;
  std::uint8_t flat[4];  // flat colour r, g, b, a
};

}  // namespace engine
