// Integer helpers shared by the SIMD kernels on 32-bit lanes, built once per
// Highway target like them: a range test, the odd lanes in MulEven's
// places, a triangle's doubled signed area in 64 bits, and a mask of the
// 32-bit lanes from masks of the 64-bit halves.

// Per-target include guard, as Highway's own headers do it.
#if defined(QUANDRIX_ENGINE_LANE_MATH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUANDRIX_ENGINE_LANE_MATH_INL_H_
#undef QUANDRIX_ENGINE_LANE_MATH_INL_H_
#else
#define QUANDRIX_ENGINE_LANE_MATH_INL_H_
#endif

#include <cstdint>

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace engine {
namespace HWY_NAMESPACE {

// The lanes of v (signed 32-bit) that lie in [-2^kBits, 2^kBits).
template <int kBits, class D, class V = hwy::HWY_NAMESPACE::Vec<D>>
HWY_INLINE hwy::HWY_NAMESPACE::Mask<D> InRangeOfBits(D d, V v) {
  namespace hn = hwy::HWY_NAMESPACE;
  static_assert(kBits > 0 && kBits < 31);
  const hn::RebindToUnsigned<D> du;
  const auto shifted = hn::Add(hn::BitCast(du, v), hn::Set(du, std::uint32_t{1} << kBits));
  return hn::RebindMask(d, hn::Lt(shifted, hn::Set(du, std::uint32_t{2} << kBits)));
}

// The odd 32-bit lanes moved to the even places, where MulEven reads them.
template <class D, class V = hwy::HWY_NAMESPACE::Vec<D>>
HWY_INLINE V OddLanesToEven(D d, V v) {
  namespace hn = hwy::HWY_NAMESPACE;
  const hn::Repartition<std::uint64_t, D> du64;
  return hn::BitCast(d, hn::ShiftRight<32>(hn::BitCast(du64, v)));
}

// doubledArea() of the lanes' triangles a, b, c (positions in [-2^29,
// 2^29)): the even lanes' in even, the odd lanes' in odd, 64 bits each.
template <class D, class V = hwy::HWY_NAMESPACE::Vec<D>,
          class V64 = hwy::HWY_NAMESPACE::Vec<hwy::HWY_NAMESPACE::Repartition<std::int64_t, D>>>
HWY_INLINE void DoubledAreas(D d, V xa, V ya, V xb, V yb, V xc, V yc, V64& even, V64& odd) {
  namespace hn = hwy::HWY_NAMESPACE;
  const V dx1 = hn::Sub(xb, xa), dy1 = hn::Sub(yb, ya), dx2 = hn::Sub(xc, xa), dy2 = hn::Sub(yc, ya);
  even = hn::Sub(hn::MulEven(dx1, dy2), hn::MulEven(dx2, dy1));
  odd = hn::Sub(hn::MulEven(OddLanesToEven(d, dx1), OddLanesToEven(d, dy2)),
                hn::MulEven(OddLanesToEven(d, dx2), OddLanesToEven(d, dy1)));
}

// A mask of the 64-bit lanes for the even 32-bit lanes and one for the odd
// ones, as one mask of the 32-bit lanes.
template <class D, class M64>
HWY_INLINE hwy::HWY_NAMESPACE::Mask<D> MaskOfHalves(D d, M64 even, M64 odd) {
  namespace hn = hwy::HWY_NAMESPACE;
  const hn::Repartition<std::int64_t, D> d64;
  return hn::MaskFromVec(
      hn::OddEven(hn::BitCast(d, hn::VecFromMask(d64, odd)), hn::BitCast(d, hn::VecFromMask(d64, even))));
}

}  // namespace HWY_NAMESPACE
}  // namespace engine
HWY_AFTER_NAMESPACE();

#endif  // per-target include guard
