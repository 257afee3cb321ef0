// The shown faces' kernel for every SIMD target Highway builds, dispatched
// at run time. Without the library the caller examines every face.
#include "shown_faces.h"

#if defined(QUANDRIX_SIMD_SPANS)

#include <array>
#include <cstddef>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shown_faces.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "lane_loads-inl.h"
#include "lane_math-inl.h"

HWY_BEFORE_NAMESPACE();
namespace engine {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_AVX2
// Per mask of eight lanes, the numbers of its set lanes in order, four
// bits each: the permutation that packs those lanes to the front.
constexpr std::array<std::uint32_t, 256> kSetLanes = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t mask = 0; mask < 256; ++mask) {
    std::uint32_t packed = 0, n = 0;
    for (std::uint32_t lane = 0; lane < 8; ++lane) {
      if ((mask >> lane) & 1) packed |= lane << (4 * n++);
    }
    table[mask] = packed;
  }
  return table;
}();
#endif

#if HWY_TARGET == HWY_SCALAR
// One lane holds no pair of 32-bit halves for the area's products.
ShownFaceRun ShownFaceRunOf(const ShownFaceInputs&, std::uint32_t*, std::int64_t*) { return {0, 0, false}; }
#else
ShownFaceRun ShownFaceRunOf(const ShownFaceInputs& in, std::uint32_t* shown, std::int64_t* areas) {
  const hn::ScalableTag<std::int32_t> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const hn::Rebind<std::uint16_t, decltype(du)> du16;
  const hn::Repartition<std::int64_t, decltype(d)> d64;
  using V = hn::Vec<decltype(d)>;
  using M = hn::Mask<decltype(d)>;
  const std::uint32_t lanes = static_cast<std::uint32_t>(hn::Lanes(d));
  ShownFaceRun run{0, 0, false};
  if (in.vertexCount == 0) return run;  // no corner to read for a broken face
  static_assert(sizeof(PreparedVertex) % sizeof(std::int32_t) == 0 && offsetof(PreparedVertex, sy) ==
                                                                           offsetof(PreparedVertex, sx) + 4);
  constexpr std::int32_t kVertexWords = sizeof(PreparedVertex) / sizeof(std::int32_t);
  const std::int32_t* const screen = &in.prepared[0].sx;
  static_assert(offsetof(ModelFace, vertex) == 0 && sizeof(ModelFace::vertex[0]) == 2);

  const V low16 = hn::Set(d, 0xFFFF);
  const V noPart = hn::Set(d, static_cast<std::int32_t>(in.parts));
  const V vertexCount = hn::Set(d, static_cast<std::int32_t>(in.vertexCount));
  const V zero = hn::Zero(d);
  const auto zero64 = hn::Zero(d64);
  // The even faces' areas and the odd ones', in face order.
  auto storeAreas = [&](auto even, auto odd, std::int64_t* out) {
    const auto low = hn::InterleaveLower(d64, even, odd), high = hn::InterleaveUpper(d64, even, odd);
    if constexpr (HWY_LANES(std::int32_t) == 8) {
      hn::StoreU(hn::ConcatLowerLower(d64, high, low), d64, out);  // faces 0-3 from each half's first pair
      hn::StoreU(hn::ConcatUpperUpper(d64, high, low), d64, out + 4);
    } else if constexpr (HWY_LANES(std::int32_t) == 4) {
      hn::StoreU(low, d64, out);
      hn::StoreU(high, d64, out + 2);
    } else {
      HWY_ALIGN std::int64_t e[HWY_LANES(std::int64_t)], o[HWY_LANES(std::int64_t)];
      hn::Store(even, d64, e);
      hn::Store(odd, d64, o);
      for (std::size_t k = 0; k < hn::Lanes(d64); ++k) {
        out[2 * k] = e[k];
        out[2 * k + 1] = o[k];
      }
    }
  };
  std::uint32_t count = 0;
  std::uint32_t f = 0;
  for (; f + lanes <= in.faceCount; f += lanes) {
    // A face's first eight bytes: its corners, then its flags.
    V low, high;
    LoadPairsStrided(d, in.faces + f, sizeof(ModelFace), low, high);
    V cornersLow, cornersHigh;
    hn::LoadInterleaved2(d, reinterpret_cast<const std::int32_t*>(in.corners + f), cornersLow, cornersHigh);
    const V part = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(du16, in.partOfFace + f)));
    const M inPart = hn::Not(hn::Eq(part, noPart));
    const M same = hn::And(hn::Eq(low, cornersLow), hn::Eq(hn::And(high, low16), cornersHigh));
    if (!hn::AllTrue(d, hn::Or(hn::Not(inPart), same))) {
      run.changed = true;
      break;
    }
    const V v0 = hn::And(low, low16), v1 = hn::BitCast(d, hn::ShiftRight<16>(hn::BitCast(du, low)));
    const V v2 = hn::And(high, low16);
    // A part's faces were found whole; a face in none may have been broken.
    const M valid = hn::Or(inPart, hn::And(hn::And(hn::Lt(v0, vertexCount), hn::Lt(v1, vertexCount)),
                                           hn::Lt(v2, vertexCount)));
    V x0, y0, x1, y1, x2, y2;
    LoadPairsAt(d, screen, kVertexWords, hn::IfThenElseZero(valid, v0), x0, y0);
    LoadPairsAt(d, screen, kVertexWords, hn::IfThenElseZero(valid, v1), x1, y1);
    LoadPairsAt(d, screen, kVertexWords, hn::IfThenElseZero(valid, v2), x2, y2);
    // The even faces' areas and the odd ones'.
    hn::Vec<decltype(d64)> evenArea, oddArea;
    DoubledAreas(d, x0, y0, x1, y1, x2, y2, evenArea, oddArea);
    storeAreas(evenArea, oddArea, areas + f);
    const M none = MaskOfHalves(d, hn::Eq(evenArea, zero64), hn::Eq(oddArea, zero64));
    const M negative = MaskOfHalves(d, hn::Lt(evenArea, zero64), hn::Lt(oddArea, zero64));
    // A back face: its area's sign against its part's front faces' (the
    // faces in no part have sign 0).
    const V sign = LoadLanesAt(d, in.frontSign, part);
    const M back = hn::Or(hn::And(negative, hn::Gt(sign, zero)), hn::AndNot(negative, hn::Lt(sign, zero)));
    const M shows = hn::AndNot(hn::Or(none, back), valid);
    // Listed in order (Highway's CompressStore builds its table on the
    // stack at every call). count <= f, so the whole vector stored at count
    // stays within the step's own faces.
#if HWY_TARGET == HWY_AVX2
    const unsigned mask =
        static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(hn::VecFromMask(d, shows).raw)));
    const __m256i order = _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int>(kSetLanes[mask])),
                                            _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28));
    const __m256i numbers = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(f)), hn::Iota(d, 0).raw);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(shown + count), _mm256_permutevar8x32_epi32(numbers, order));
    count += static_cast<std::uint32_t>(__builtin_popcount(mask));
#else
    std::uint8_t bits[8] = {};
    hn::StoreMaskBits(d, shows, bits);
    std::uint64_t mask;
    std::memcpy(&mask, bits, sizeof mask);
    for (; mask != 0; mask &= mask - 1) shown[count++] = f + static_cast<std::uint32_t>(__builtin_ctzll(mask));
#endif
  }
  run.examined = f;
  run.shown = count;
  return run;
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace engine
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace engine {
HWY_EXPORT(ShownFaceRunOf);

ShownFaceRun shownFaceRun(const ShownFaceInputs& in, std::uint32_t* shown, std::int64_t* areas) {
  return HWY_DYNAMIC_DISPATCH(ShownFaceRunOf)(in, shown, areas);
}
}  // namespace engine
#endif  // HWY_ONCE

#else  // no SIMD

namespace engine {
ShownFaceRun shownFaceRun(const ShownFaceInputs&, std::uint32_t*, std::int64_t*) { return {0, 0, false}; }
}  // namespace engine

#endif  // QUANDRIX_SIMD_SPANS
