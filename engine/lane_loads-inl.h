// 32-bit words loaded into SIMD lanes by index: from a table (the span
// kernels' texels), from 16-byte records (the closed winding's points), and
// as pairs from records of any size (frame triangles' and prepared
// vertices' screen positions, model faces' corners); built once per Highway
// target, like the kernels. On AVX2 the indices leave the vector in pairs
// and each word, pair or record is a load of its own: on this machine's
// Zen 3 that is faster than the gather instruction (docs/engine.md has the
// figures). Every other target gathers.

// Per-target include guard, as Highway's own headers do it.
#if defined(QUANDRIX_ENGINE_LANE_LOADS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUANDRIX_ENGINE_LANE_LOADS_INL_H_
#undef QUANDRIX_ENGINE_LANE_LOADS_INL_H_
#else
#define QUANDRIX_ENGINE_LANE_LOADS_INL_H_
#endif

#include <cstddef>
#include <cstdint>

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace engine {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_AVX2
// The eight 32-bit lanes of an index vector as scalars, moved out as four
// 64-bit pairs (half the moves of eight single lanes). An aggregate made by
// IndicesOf: as a class with a constructor GCC kept the pairs in memory in
// the affine texture kernels (the textured cube 5-7 % slower).
struct LaneIndices {
  std::uint64_t pairs[4];
  std::uint32_t operator[](int k) const {
    const std::uint64_t pair = pairs[k >> 1];
    return (k & 1) ? static_cast<std::uint32_t>(pair >> 32) : static_cast<std::uint32_t>(pair);
  }
};
HWY_INLINE LaneIndices IndicesOf(__m256i index) {
  const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
  return LaneIndices{{static_cast<std::uint64_t>(_mm_cvtsi128_si64(low)),
                      static_cast<std::uint64_t>(_mm_extract_epi64(low, 1)),
                      static_cast<std::uint64_t>(_mm_cvtsi128_si64(high)),
                      static_cast<std::uint64_t>(_mm_extract_epi64(high, 1))}};
}
#endif

// table[index[k]] in lane k; T is a 32-bit integer type and every index
// lies inside the table.
template <class D, typename T = hwy::HWY_NAMESPACE::TFromD<D>>
HWY_INLINE hwy::HWY_NAMESPACE::Vec<D> LoadLanesAt(D d, const T* table,
                                                  hwy::HWY_NAMESPACE::Vec<hwy::HWY_NAMESPACE::RebindToSigned<D>> index) {
  static_assert(sizeof(T) == 4);
#if HWY_TARGET == HWY_AVX2
  (void)d;
  const LaneIndices indices = IndicesOf(index.raw);
  auto at = [table, &indices](int k) { return static_cast<int>(table[indices[k]]); };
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

// The first three words of the 16-byte records at index (x, y and z of
// CoarsePoint) in three vectors. On AVX2 each record is one 16-byte load,
// transposed in registers; other targets gather every word.
template <class D, class V = hwy::HWY_NAMESPACE::Vec<D>>
HWY_INLINE void LoadRecordsAt(D d, const std::int32_t* records, V index, V& x, V& y, V& z) {
  static_assert(sizeof(hwy::HWY_NAMESPACE::TFromD<D>) == 4 && hwy::IsSigned<hwy::HWY_NAMESPACE::TFromD<D>>());
#if HWY_TARGET == HWY_AVX2
  (void)d;
  const LaneIndices indices = IndicesOf(index.raw);
  auto at = [records, &indices](int k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + 4 * std::size_t{indices[k]}));
  };
  // Records k and k + 4 share a register, one a half.
  auto both = [&at](int k) { return _mm256_inserti128_si256(_mm256_castsi128_si256(at(k)), at(k + 4), 1); };
  const __m256i a = both(0), b = both(1), c = both(2), e = both(3);
  const __m256i ab = _mm256_unpacklo_epi32(a, b), ce = _mm256_unpacklo_epi32(c, e);  // x x y y per half
  const __m256i abHigh = _mm256_unpackhi_epi32(a, b), ceHigh = _mm256_unpackhi_epi32(c, e);  // z z
  x = V{_mm256_unpacklo_epi64(ab, ce)};
  y = V{_mm256_unpackhi_epi64(ab, ce)};
  z = V{_mm256_unpacklo_epi64(abHigh, ceHigh)};
#else
  const V words = hwy::HWY_NAMESPACE::ShiftLeft<2>(index);
  x = hwy::HWY_NAMESPACE::GatherIndex(d, records, words);
  y = hwy::HWY_NAMESPACE::GatherIndex(d, records + 1, words);
  z = hwy::HWY_NAMESPACE::GatherIndex(d, records + 2, words);
#endif
}

#if HWY_TARGET == HWY_AVX2
// Eight 8-byte pairs of words (each at its own address) as two vectors,
// the first words and the second words: the pairs loaded two to a 16-byte
// register and transposed.
template <class At>
HWY_INLINE void PairsOfEight(At at, __m256i& first, __m256i& second) {
  auto two = [&at](int k) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at(k)));
    return _mm_castps_si128(_mm_loadh_pi(_mm_castsi128_ps(low), reinterpret_cast<const __m64*>(at(k + 1))));
  };
  const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(two(0)), two(4), 1);  // pairs 0 1 | 4 5
  const __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(two(2)), two(6), 1);  // pairs 2 3 | 6 7
  first = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88));
  second = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xDD));
}
#endif

// The two 32-bit words at the start of each of Lanes(d) records `stride`
// bytes apart from base, the first words in first and the second in second.
// On AVX2 each pair is a load of its own; other targets gather.
template <class D, class V = hwy::HWY_NAMESPACE::Vec<D>>
HWY_INLINE void LoadPairsStrided(D d, const void* base, std::size_t stride, V& first, V& second) {
  static_assert(sizeof(hwy::HWY_NAMESPACE::TFromD<D>) == 4);
  const auto* bytes = static_cast<const std::uint8_t*>(base);
#if HWY_TARGET == HWY_AVX2
  (void)d;
  PairsOfEight([bytes, stride](int k) { return bytes + static_cast<std::size_t>(k) * stride; }, first.raw,
               second.raw);
#else
  namespace hn = hwy::HWY_NAMESPACE;
  const hn::RebindToSigned<D> di;
  using T = hn::TFromD<D>;
  const auto offsets = hn::Mul(hn::Iota(di, 0), hn::Set(di, static_cast<std::int32_t>(stride)));
  first = hn::GatherOffset(d, reinterpret_cast<const T*>(bytes), offsets);
  second = hn::GatherOffset(d, reinterpret_cast<const T*>(bytes + 4), offsets);
#endif
}

// The same for the records at index (in records of `stride` words) from
// words: words[index * stride] in first, the next word in second.
template <class D, class V = hwy::HWY_NAMESPACE::Vec<D>>
HWY_INLINE void LoadPairsAt(D d, const std::int32_t* words, std::int32_t stride, V index, V& first, V& second) {
  static_assert(sizeof(hwy::HWY_NAMESPACE::TFromD<D>) == 4 && hwy::IsSigned<hwy::HWY_NAMESPACE::TFromD<D>>());
#if HWY_TARGET == HWY_AVX2
  (void)d;
  const LaneIndices indices = IndicesOf(index.raw);
  PairsOfEight([words, stride, &indices](int k) { return words + std::size_t{indices[k]} * stride; }, first.raw,
               second.raw);
#else
  namespace hn = hwy::HWY_NAMESPACE;
  const V at = hn::Mul(index, hn::Set(d, stride));
  first = hn::GatherIndex(d, words, at);
  second = hn::GatherIndex(d, words + 1, at);
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace engine
HWY_AFTER_NAMESPACE();

#endif  // per-target include guard
