// 32-bit words loaded into SIMD lanes from a table by index (the span
// kernels' texels); built once per Highway target, like the kernels. On
// AVX2 the words are single loads from indices moved out in pairs: on this
// machine's Zen 3 that is faster than the gather instruction (docs/engine.md
// has the figures, and why the vertex kernels still gather). Every other
// target gathers.

// Per-target include guard, as Highway's own headers do it.
#if defined(QUANDRIX_ENGINE_LANE_LOADS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUANDRIX_ENGINE_LANE_LOADS_INL_H_
#undef QUANDRIX_ENGINE_LANE_LOADS_INL_H_
#else
#define QUANDRIX_ENGINE_LANE_LOADS_INL_H_
#endif

#include <cstdint>

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace engine {
namespace HWY_NAMESPACE {

// table[index[k]] in lane k; T is a 32-bit integer type and every index
// lies inside the table.
template <class D, typename T = hwy::HWY_NAMESPACE::TFromD<D>>
HWY_INLINE hwy::HWY_NAMESPACE::Vec<D> LoadLanesAt(D d, const T* table,
                                                  hwy::HWY_NAMESPACE::Vec<hwy::HWY_NAMESPACE::RebindToSigned<D>> index) {
  static_assert(sizeof(T) == 4);
#if HWY_TARGET == HWY_AVX2
  (void)d;
  const __m128i i0 = _mm256_castsi256_si128(index.raw), i1 = _mm256_extracti128_si256(index.raw, 1);
  const std::uint64_t pairs[4] = {static_cast<std::uint64_t>(_mm_cvtsi128_si64(i0)),
                                  static_cast<std::uint64_t>(_mm_extract_epi64(i0, 1)),
                                  static_cast<std::uint64_t>(_mm_cvtsi128_si64(i1)),
                                  static_cast<std::uint64_t>(_mm_extract_epi64(i1, 1))};
  auto at = [table, &pairs](int k) {
    const std::uint64_t pair = pairs[k >> 1];
    const std::uint32_t i = (k & 1) ? static_cast<std::uint32_t>(pair >> 32) : static_cast<std::uint32_t>(pair);
    return static_cast<int>(table[i]);
  };
  __m128i lo = _mm_cvtsi32_si128(at(0));
  lo = _mm_insert_epi32(lo, at(1), 1);
  lo = _mm_insert_epi32(lo, at(2), 2);
  lo = _mm_insert_epi32(lo, at(3), 3);
  __m128i hi = _mm_cvtsi32_si128(at(4));
  hi = _mm_insert_epi32(hi, at(5), 1);
  hi = _mm_insert_epi32(hi, at(6), 2);
  hi = _mm_insert_epi32(hi, at(7), 3);
  return hwy::HWY_NAMESPACE::Vec<D>{_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1)};
#else
  return hwy::HWY_NAMESPACE::GatherIndex(d, table, index);
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace engine
HWY_AFTER_NAMESPACE();

#endif  // per-target include guard
