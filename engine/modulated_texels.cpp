/*
 * Keeps one copy of a texture's texels multiplied by a colour, and makes it only once that colour
 * has covered enough pixels to repay the filling. reserve() comes first and must be repeated when
 * the texels change, since forColour() compares only the colour.
 */
#include "modulated_texels.h"

#include <new>

#include "span_kernels.h"

namespace engine {

void ModulatedTexels::reserve(std::size_t n) {
  table_.reset();
  count_ = 0;
  colour_ = pending_ = kNoColour;
  pendingPixels_ = 0;
#if defined(QUANDRIX_SIMD_SPANS)
  if (n == 0 || n > kMaxTexels) return;
  table_.reset(new (std::nothrow) std::uint32_t[n]);
  if (table_ != nullptr) count_ = n;
#else
  (void)n;  // only the SIMD kernels draw from a table
#endif
}

const std::uint32_t* ModulatedTexels::forColour(const std::uint32_t* texels, std::uint32_t rgb,
                                                std::int64_t pixels) {
  if (count_ == 0) return nullptr;
  // Returns before the pending count is touched, so drawing in the table's colour does not reset
  // another colour's progress.
  if (rgb == colour_) return table_.get();
  if (rgb != pending_) {
    pending_ = rgb;
    pendingPixels_ = 0;
  }
  pendingPixels_ += pixels;
  if (pendingPixels_ < kPixelsPerTexelToFill * static_cast<std::int64_t>(count_)) return nullptr;
#if defined(QUANDRIX_SIMD_SPANS)
  modulateTexels565(texels, count_, rgb, table_.get());
#else
  (void)texels;
#endif
  // The single table now holds this colour, so pointers returned earlier see the new texels.
  colour_ = rgb;
  pending_ = kNoColour;
  pendingPixels_ = 0;
  return table_.get();
}

}  // namespace engine
