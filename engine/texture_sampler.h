// Nearest-texel sampling of a TextureImage with the four wrap modes.
// Coordinates are texels in 16.16.
#pragma once

#include <cstdint>

#include "modulated_texels.h"
#include "texture.h"

namespace engine {

struct TextureImage::Texels {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t* rgb = nullptr;     // 0x00RRGGBB per texel, row 0 first
  std::uint16_t* rgb565 = nullptr;  // the same texels as RGB565
  std::uint32_t borderRgb = 0;      // WRAP_BORDER: palette[BorderColorIndex], else black
  std::uint16_t border565 = 0;
  std::int32_t wrapS = WRAP_REPEAT;
  std::int32_t wrapT = WRAP_REPEAT;
  // size - 1 for a power-of-two side (wrapping by masking), else 0.
  std::int32_t maskS = 0;
  std::int32_t maskT = 0;
  // rgb modulated by one flat colour, for the flat perspective kernel: a
  // cache the renderer fills while it draws, so it is written through the
  // const texture the frame refers to.
  mutable ModulatedTexels modulated;

  // Both sides powers of two and both wrap modes WRAP_REPEAT: sampled with
  // masks alone.
  bool repeatsByMask() const {
    return wrapS == WRAP_REPEAT && wrapT == WRAP_REPEAT && maskS != 0 && maskT != 0;
  }
};

class TextureSampler {
 public:
  // image may be none when nothing is sampled.
  explicit TextureSampler(const TextureImage* image) : t_(image ? image->texels_ : nullptr) {}

  // Index of the texel at (u, v), or -1 for the border colour.
  [[gnu::always_inline]] std::int32_t texelIndex(std::int32_t u, std::int32_t v) const {
    const std::int32_t x = wrap(u >> 16, t_->width, t_->maskS, t_->wrapS);
    const std::int32_t y = wrap(v >> 16, t_->height, t_->maskT, t_->wrapT);
    if ((x | y) < 0) return -1;
    return y * t_->width + x;
  }
  // Both sides powers of two and both wrap modes WRAP_REPEAT: the common
  // case, sampled with masks alone (repeatRgb, repeatRgb565).
  bool repeatsByMask() const { return t_ != nullptr && t_->repeatsByMask(); }
  // What a kernel needs to sample a repeatsByMask() image itself.
  struct RepeatImage {
    const std::uint32_t* rgb;
    std::int32_t maskS, maskT, widthShift;  // width = 1 << widthShift
    ModulatedTexels* modulated;             // rgb's cache by flat colour
  };
  RepeatImage repeatImage() const {
    return {t_->rgb, t_->maskS, t_->maskT, __builtin_ctz(static_cast<std::uint32_t>(t_->width)), &t_->modulated};
  }
  [[gnu::always_inline]] std::uint32_t repeatRgb(std::int32_t u, std::int32_t v) const {
    return t_->rgb[((v >> 16) & t_->maskT) * t_->width + ((u >> 16) & t_->maskS)];
  }
  [[gnu::always_inline]] std::uint16_t repeatRgb565(std::int32_t u, std::int32_t v) const {
    return t_->rgb565[((v >> 16) & t_->maskT) * t_->width + ((u >> 16) & t_->maskS)];
  }
  [[gnu::always_inline]] std::uint32_t rgb(std::int32_t u, std::int32_t v) const {
    const std::int32_t i = texelIndex(u, v);
    return i < 0 ? t_->borderRgb : t_->rgb[i];
  }
  [[gnu::always_inline]] std::uint16_t rgb565(std::int32_t u, std::int32_t v) const {
    const std::int32_t i = texelIndex(u, v);
    return i < 0 ? t_->border565 : t_->rgb565[i];
  }

  // The mode is the same for a whole span, so the branches predict well; a
  // power-of-two side wraps by masking instead of dividing.
  [[gnu::always_inline]] static std::int32_t wrap(std::int32_t c, std::int32_t size, std::int32_t mask, std::int32_t mode) {
    switch (mode) {
      case WRAP_CLAMP:
        return c < 0 ? 0 : (c >= size ? size - 1 : c);
      case WRAP_MIRROR: {
        const std::int32_t period = 2 * size;
        std::int32_t m;
        if (mask != 0) {
          m = c & (period - 1);
        } else {
          m = c % period;
          if (m < 0) m += period;
        }
        return m < size ? m : period - 1 - m;
      }
      case WRAP_BORDER:
        return (c < 0 || c >= size) ? -1 : c;
      default: {  // WRAP_REPEAT
        if (mask != 0) return c & mask;
        std::int32_t m = c % size;
        return m < 0 ? m + size : m;
      }
    }
  }

 private:
  const TextureImage::Texels* t_;
};

}  // namespace engine
