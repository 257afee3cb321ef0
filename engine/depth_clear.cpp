// The depth clear's stores for every SIMD target Highway builds, chosen at
// run time as the span kernels are; memset without the library.
#include "depth_clear.h"

#if defined(QUANDRIX_SIMD_SPANS)

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "depth_clear.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace engine {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void ClearDepthRows(std::uint32_t* first, std::size_t pitch, std::size_t width, std::size_t rows) {
  const hn::ScalableTag<std::uint32_t> d;
  const std::size_t lanes = hn::Lanes(d);
  const auto zero = hn::Zero(d);
  for (std::size_t y = 0; y < rows; ++y) {
    std::uint32_t* p = first + y * pitch;
    std::size_t i = 0;
    for (; i + 4 * lanes <= width; i += 4 * lanes) {
      hn::StoreU(zero, d, p + i);
      hn::StoreU(zero, d, p + i + lanes);
      hn::StoreU(zero, d, p + i + 2 * lanes);
      hn::StoreU(zero, d, p + i + 3 * lanes);
    }
    for (; i + lanes <= width; i += lanes) hn::StoreU(zero, d, p + i);
    if (i < width) {
      if (width >= lanes) {
        hn::StoreU(zero, d, p + width - lanes);  // the last lanes again, ending at the row's end
      } else {
        for (; i < width; ++i) p[i] = 0;
      }
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace engine
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace engine {
HWY_EXPORT(ClearDepthRows);

void clearDepthRows(std::uint32_t* first, std::size_t pitch, std::size_t width, std::size_t rows) {
  HWY_DYNAMIC_DISPATCH(ClearDepthRows)(first, pitch, width, rows);
}
}  // namespace engine
#endif  // HWY_ONCE

#else  // no SIMD

#include <cstring>

namespace engine {
void clearDepthRows(std::uint32_t* first, std::size_t pitch, std::size_t width, std::size_t rows) {
  for (std::size_t y = 0; y < rows; ++y) std::memset(first + y * pitch, 0, width * sizeof(std::uint32_t));
}
}  // namespace engine

#endif  // QUANDRIX_SIMD_SPANS
