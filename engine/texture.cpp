/*
 * Converts a bitmap, palette-indexed or RGB565, into two texel arrays of the same picture, one
 * 0x00RRGGBB and one RGB565, so that sampling needs neither palette nor pitch. set validates the
 * image, builds a complete new Texels, and only then takes its reference, clears the old state and
 * installs the new. The object owns the arrays and one reference to the image, and clear gives up
 * both.
 */
#include "texture.h"

#include <new>

#include "texture_sampler.h"

namespace engine {
namespace {

std::uint16_t to565(std::uint32_t rgb) {
  return static_cast<std::uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) |
                                    ((rgb >> 3) & 0x001F));
}

// The high bits are repeated in the low ones so that full intensity stays full: 31 becomes 248 | 7
// = 255. to565 cuts them off again, so an RGB565 pixel survives the round trip unchanged.
std::uint32_t from565(std::uint16_t p) {
  const std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

// With both sides within this, an image has at most 2^24 texels.
constexpr std::int32_t kMaxSide = 4096;

}  // namespace

TextureImage::~TextureImage() { clear(); }

void TextureImage::clear() {
  if (texels_ != nullptr) {
    delete[] texels_->rgb;
    delete[] texels_->rgb565;
    delete texels_;
    texels_ = nullptr;
  }
  if (record_.image != nullptr) IBITMAP_Release(record_.image);
  record_ = Texture{};
}

bool TextureImage::hasImage() const { return texels_ != nullptr; }

int TextureImage::set(const Texture& texture) {
  if (texture.image == nullptr) {  // untextured from now on
    clear();
    record_ = texture;
    return SUCCESS;
  }
  // The new image is checked and converted before anything held now is let
  // go: a refused image leaves the texture that was working in place.
  BitmapInfo info{};
  if (IBITMAP_GetInfo(texture.image, &info) != SUCCESS || info.pixels == nullptr ||
      info.width <= 0 || info.height <= 0 || info.width > kMaxSide || info.height > kMaxSide) {
    return EFAILED;
  }
  const bool indexed = info.format == BITMAP_FORMAT_INDEXED8;
  if (!indexed && info.format != BITMAP_FORMAT_RGB565) return EUNSUPPORTED;
  const std::int32_t bpp = indexed ? 1 : 2;
  // Rows are read at multiples of the pitch, so it must cover a whole row; this also refuses a
  // negative pitch.
  if (info.pitch < info.width * bpp) return EFAILED;
  if (indexed && (info.palette == nullptr || info.paletteSize <= 0)) return EFAILED;

  auto* t = new (std::nothrow) Texels;
  const std::size_t n = static_cast<std::size_t>(info.width) * info.height;
  if (t != nullptr) {
    t->rgb = new (std::nothrow) std::uint32_t[n];
    t->rgb565 = new (std::nothrow) std::uint16_t[n];
  }
  // The array pointers start as null in Texels, so whichever allocation failed, the deletes below
  // are valid.
  if (t == nullptr || t->rgb == nullptr || t->rgb565 == nullptr) {
    if (t != nullptr) {
      delete[] t->rgb;
      delete[] t->rgb565;
      delete t;
    }
    return ENOMEMORY;
  }
  t->width = info.width;
  t->height = info.height;
  auto modeOf = [](std::int32_t m) { return (m >= WRAP_REPEAT && m <= WRAP_BORDER) ? m : WRAP_REPEAT; };
  t->wrapS = modeOf(texture.Wrap_s);
  t->wrapT = modeOf(texture.Wrap_t);
  // 0 means no mask, and wrap then divides: 64 gives 63, 48 gives 0. A side of 1 gives 0 too, so
  // such a texture never counts as repeatsByMask.
  auto maskOf = [](std::int32_t n) { return (n & (n - 1)) == 0 && n > 1 ? n - 1 : 0; };
  t->maskS = maskOf(info.width);
  t->maskT = maskOf(info.height);
  const auto* base = static_cast<const std::uint8_t*>(info.pixels);
  for (std::int32_t y = 0; y < info.height; ++y) {
    const std::uint8_t* row = base + static_cast<std::size_t>(y) * info.pitch;
    for (std::int32_t x = 0; x < info.width; ++x) {
      std::uint32_t rgb;
      if (indexed) {
        const std::uint8_t i = row[x];
        // An index past the palette's end becomes black instead of reading beyond it.
        rgb = i < info.paletteSize ? (info.palette[i] & 0xFFFFFF) : 0;
      } else {
        std::uint16_t p;
        // Put together from single bytes, low byte first, so the row needs no 16-bit alignment.
        p = static_cast<std::uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
        rgb = from565(p);
      }
      t->rgb[static_cast<std::size_t>(y) * info.width + x] = rgb;
      t->rgb565[static_cast<std::size_t>(y) * info.width + x] = to565(rgb);
    }
  }
  if (indexed && texture.BorderColorIndex >= 0 && texture.BorderColorIndex < info.paletteSize) {
    t->borderRgb = info.palette[texture.BorderColorIndex] & 0xFFFFFF;
  }
  t->border565 = to565(t->borderRgb);
  // The flat perspective kernel's table, for the textures it draws.
  if (t->repeatsByMask()) t->modulated.reserve(n);
  // Take the new reference first: the new image may be the one held now.
  IBITMAP_AddRef(texture.image);
  clear();
  record_ = texture;
  texels_ = t;
  return SUCCESS;
}

}  // namespace engine
