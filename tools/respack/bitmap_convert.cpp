/*
 * Converts a decoded PNG into the pixel layout that its manifest entry asks for. An indexed entry
 * takes over the picture's palette and indices unchanged, while an RGB565 entry brings each pixel
 * to 8-bit RGB, through the palette if there is one, and packs it into two bytes. The result is
 * reset first, and after a failure it may be partly filled.
 */
#include "tools/respack/bitmap_convert.h"

namespace respack {

// Keeps the top 5, 6 and 5 bits: (255, 128, 0) becomes 31, 32 and 0, packed as 0xFC00.
std::uint16_t toRgb565(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

bool makeBitmap(const ManifestEntry& entry, const PngImage& png,
                host::ResourceBitmap* bitmap, std::string* error) {
  *bitmap = host::ResourceBitmap{};
  bitmap->id = entry.id;
  bitmap->width = png.width;
  bitmap->height = png.height;
  if (!entry.rgb565) {
    if (!png.indexed) {
      *error = entry.file + ": an indexed bitmap needs a paletted PNG";
      return false;
    }
    bitmap->format = host::tvk::kFormatIndexed8;
    bitmap->palette = png.palette;
    bitmap->pixels = png.pixels;
    return true;
  }
  bitmap->format = host::tvk::kFormatRgb565;
  bitmap->pixels.reserve(std::size_t(png.width) * png.height * 2);
  const std::size_t count = std::size_t(png.width) * png.height;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t r, g, b;
    if (png.indexed) {
      const std::uint8_t index = png.pixels[i];
      // A palette may hold fewer than 256 colours, so an index byte can exceed it.
      if (index >= png.palette.size()) {
        *error = entry.file + ": pixel index outside the palette";
        return false;
      }
      const std::uint32_t c = png.palette[index];
      r = c >> 16, g = c >> 8, b = c;
    } else {
      r = png.pixels[i * 3], g = png.pixels[i * 3 + 1], b = png.pixels[i * 3 + 2];
    }
    const std::uint16_t v = toRgb565(r, g, b);
    // Low byte first: 0xFC00 is stored as 00 FC.
    bitmap->pixels.push_back(static_cast<std::uint8_t>(v));
    bitmap->pixels.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return true;
}

}  // namespace respack
