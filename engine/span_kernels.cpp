// The span kernels for every SIMD target Highway builds, dispatched at run
// time. Without the library the file is empty and the scalar loops draw.
#if defined(QUANDRIX_SIMD_SPANS)

#include "span_kernels.h"

#include <type_traits>
#include <vector>

#include "perspective_segment.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "span_kernels.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "lane_loads-inl.h"

HWY_BEFORE_NAMESPACE();
namespace engine {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// A colour lane stepped in 32 bits (a byte with 16 fraction bits) as a
// byte, clamped to 0..255 as the scalar spans clamp it.
template <class D>
HWY_INLINE hn::Vec<D> toByte(D d, hn::Vec<D> v) {
  const hn::RebindToSigned<D> di;
  const auto x = hn::ShiftRight<16>(hn::BitCast(di, v));
  return hn::BitCast(d, hn::Min(hn::Max(x, hn::Zero(di)), hn::Set(di, 255)));
}

// The same byte times 257 (the clamp commutes with the positive factor).
template <class D>
HWY_INLINE hn::Vec<D> toByte257(D d, hn::Vec<D> v) {
  const hn::RebindToSigned<D> di;
  const auto x = hn::Mul(hn::ShiftRight<16>(hn::BitCast(di, v)), hn::Set(di, 257));
  return hn::BitCast(d, hn::Min(hn::Max(x, hn::Zero(di)), hn::Set(di, 255 * 257)));
}

// Depth lanes: each lane keeps its pixel's w as z * 2^19 + frac with
// 0 <= frac < 2^19, so its depth is z; a step adds lanes * w's step to
// both parts and carries (no 64-bit lanes). Plain functions on vectors,
// since scalable vectors cannot be members of a struct.
constexpr int kDepthLaneShift = 19;
constexpr std::uint32_t kDepthLaneLow = (1u << kDepthLaneShift) - 1;

// The steps of a triangle's depth lanes, the same for all its runs: k
// times w's step in the two parts, and a whole step's.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void depthLaneSteps(D d, V k, std::int64_t wStep, std::uint32_t lanes, V& kq, V& kf, V& zStep,
                               V& fracStep) {
  const std::uint32_t q = static_cast<std::uint32_t>(wStep >> kDepthLaneShift);
  const std::uint32_t f = static_cast<std::uint32_t>(wStep & kDepthLaneLow);
  kq = hn::Mul(k, hn::Set(d, q));
  kf = hn::Mul(k, hn::Set(d, f));
  zStep = hn::Set(d, q * lanes);
  fracStep = hn::Set(d, f * lanes);
}

// The depth lanes at a run's first pixels, w there.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void depthLanesAt(D d, std::int64_t w, V kq, V kf, V& z, V& frac) {
  frac = hn::Add(hn::Set(d, static_cast<std::uint32_t>(w & kDepthLaneLow)), kf);
  z = hn::Add(hn::Add(hn::Set(d, static_cast<std::uint32_t>(w >> kDepthLaneShift)), kq),
              hn::ShiftRight<kDepthLaneShift>(frac));
  frac = hn::And(frac, hn::Set(d, kDepthLaneLow));
}

template <class D, class V = hn::Vec<D>>
HWY_INLINE void startDepthLanes(D d, V k, std::int64_t w, std::int64_t wStep, std::uint32_t lanes, V& z, V& frac,
                                V& zStep, V& fracStep) {
  V kq, kf;
  depthLaneSteps(d, k, wStep, lanes, kq, kf, zStep, fracStep);
  depthLanesAt(d, w, kq, kf, z, frac);
}

template <class V>
HWY_INLINE void stepDepthLanes(V& z, V& frac, V zStep, V fracStep, V low) {
  frac = hn::Add(frac, fracStep);
  z = hn::Add(hn::Add(z, zStep), hn::ShiftRight<kDepthLaneShift>(frac));
  frac = hn::And(frac, low);
}

// start + k * step in wrapped 32 bits, as the scalar loop steps a value.
template <class D>
HWY_INLINE hn::Vec<D> rampLanes(D d, hn::Vec<D> k, std::uint32_t start, std::uint32_t step) {
  return hn::Add(hn::Set(d, start), hn::Mul(k, hn::Set(d, step)));
}

// RGB565 from bytes in 32-bit lanes.
template <class D>
HWY_INLINE hn::Vec<D> pack565(D d, hn::Vec<D> r, hn::Vec<D> g, hn::Vec<D> b) {
  return hn::Or(hn::Or(hn::ShiftLeft<8>(hn::And(r, hn::Set(d, 0xF8u))), hn::ShiftLeft<3>(hn::And(g, hn::Set(d, 0xFCu)))),
                hn::ShiftRight<3>(b));
}

// A texel channel x times a colour byte c given as 257 c, plus the rounding:
// (x (257 c) + 257 * 128) >> 16 equals mulByte's two roundings of x c / 255.
template <class D>
HWY_INLINE hn::Vec<D> modulatedSum(D d, hn::Vec<D> x, hn::Vec<D> c257) {
  return hn::Add(hn::Mul(x, c257), hn::Set(d, 257u * 128u));
}

// RGB565 cut straight from three modulatedSums.
template <class D>
HWY_INLINE hn::Vec<D> pack565FromSums(D d, hn::Vec<D> sumR, hn::Vec<D> sumG, hn::Vec<D> sumB) {
  return hn::Or(hn::Or(hn::And(hn::ShiftRight<8>(sumR), hn::Set(d, 0xF800u)),
                       hn::And(hn::ShiftRight<13>(sumG), hn::Set(d, 0x7E0u))),
                hn::ShiftRight<19>(sumB));
}

// kFlat: the colours do not step (flat shading), so their bytes are found
// once for the run. kInRange: the stepped colours stay within 0..255 along
// the run (the caller found them so at both ends), so no lane clamps.
//
// spans == nullptr: draws the run p and returns how many of its pixels it
// drew. Else (kFlat and kPersp) draws spans[0..n-1], each as the run p with
// the span's fields, and returns how many it left (their indices in left);
// the triangle's constants are found once for all of them.
//
// kModulated (kFlat, opaque, modulated): p.texels is a ModulatedTexels
// table, whose entries are the pixels.
template <bool kBlend, bool kReplace, bool kAffine, bool kPersp, bool kFlat, bool kInRange, bool kModulated = false>
HWY_INLINE std::int32_t TexturedRunsPixels(const TexturedRun& p, const FlatRunSpan* spans, std::int32_t n,
                                           std::int32_t* left) {
  const hn::ScalableTag<std::uint32_t> d;
  const hn::RebindToSigned<decltype(d)> di;
  const hn::Rebind<std::uint16_t, decltype(d)> d16;
  using V = hn::Vec<decltype(d)>;
  const std::int32_t lanes = static_cast<std::int32_t>(hn::Lanes(d));
  if (spans == nullptr && p.count < lanes) return 0;
  const std::uint32_t lanesU = static_cast<std::uint32_t>(lanes);
  const V k = hn::Iota(d, 0);
  V z, frac, kq, kf, zStep, fracStep;
  depthLaneSteps(d, k, p.wStep, lanesU, kq, kf, zStep, fracStep);
  const V low = hn::Set(d, kDepthLaneLow);
  // Colours in wrapped 32 bits, as the scalar loop steps them.
  V r = rampLanes(d, k, p.r, p.rS), g = rampLanes(d, k, p.g, p.gS), b = rampLanes(d, k, p.b, p.bS),
    a = rampLanes(d, k, p.a, p.aS);
  const V rStep = hn::Set(d, p.rS * lanesU), gStep = hn::Set(d, p.gS * lanesU), bStep = hn::Set(d, p.bS * lanesU),
          aStep = hn::Set(d, p.aS * lanesU);
  // Texture coordinates, 16.16; affine ones carry 16 more fraction bits
  // in uf, vf (below 2^16 between steps) the same way as depth.
  const V frac16 = hn::Set(d, 0xFFFFu);
  V u = hn::Zero(d), v = hn::Zero(d), uf = hn::Zero(d), vf = hn::Zero(d);
  V uStep = hn::Zero(d), vStep = hn::Zero(d), ufStep = hn::Zero(d), vfStep = hn::Zero(d);
  if constexpr (kAffine) {
    uf = hn::Add(hn::Set(d, p.uf), hn::Mul(k, hn::Set(d, p.ufS)));
    vf = hn::Add(hn::Set(d, p.vf), hn::Mul(k, hn::Set(d, p.vfS)));
    u = hn::Add(hn::Add(hn::Set(d, p.u), hn::Mul(k, hn::Set(d, p.uS))), hn::ShiftRight<16>(uf));
    v = hn::Add(hn::Add(hn::Set(d, p.v), hn::Mul(k, hn::Set(d, p.vS))), hn::ShiftRight<16>(vf));
    uf = hn::And(uf, frac16); vf = hn::And(vf, frac16);
    uStep = hn::Set(d, p.uS * lanesU); vStep = hn::Set(d, p.vS * lanesU);
    ufStep = hn::Set(d, p.ufS * lanesU); vfStep = hn::Set(d, p.vfS * lanesU);
  }
  const V maskS = hn::Set(d, static_cast<std::uint32_t>(p.maskS));
  const V maskT = hn::Set(d, static_cast<std::uint32_t>(p.maskT));
  const V byte = hn::Set(d, 255u), half = hn::Set(d, 128u);
  const int widthShift = p.widthShift;
  auto mulByte = [&](V x, V y) {  // x * y / 255 rounded, as blending.h
    const V t = hn::Add(hn::Mul(x, y), half);
    return hn::ShiftRight<8>(hn::Add(t, hn::ShiftRight<8>(t)));
  };
  auto div255 = [&](V x) { return hn::ShiftRight<23>(hn::Mul(x, hn::Set(d, 0x8081u))); };
  const V flatA = toByte(d, a);
  const V flatR257 = toByte257(d, r), flatG257 = toByte257(d, g), flatB257 = toByte257(d, b);
  // The run's fields in locals: the vector stores may alias any memory, so
  // fields read through p or a span would be loaded again after each.
  const std::uint32_t* const texels = p.texels;
  const std::int64_t uzStep = p.uzS, vzStep = p.vzS, wnStep = p.wnS;
  const std::int32_t u0 = p.u0, v0 = p.v0;
  const bool spansInRange = kFlat && p.spansInRange;
  // The pixels at dstAt, depthAt (lanes of them), then every lane a step on.
  auto group = [&](std::uint16_t* dstAt, std::uint32_t* depthAt) HWY_ATTR __attribute__((always_inline)) {
    const V old = hn::LoadU(d, depthAt);
    // The depth test as a maximum (unsigned lanes have no direct compare
    // on some targets): a lane keeps its pixel where the maximum is the
    // old depth, and the maximum is the depth written.
    const V nearer = hn::Max(z, old);
    const auto keep = hn::Eq(nearer, old);
    if (!hn::AllTrue(d, keep)) {
      const V tu = hn::And(hn::ShiftRight<16>(u), maskS);
      const V tv = hn::And(hn::ShiftRight<16>(v), maskT);
      const V index = hn::Add(hn::ShiftLeftSame(tv, widthShift), tu);
      const V t = LoadLanesAt(d, texels, hn::BitCast(di, index));
      V outR = hn::ShiftRight<16>(t);  // the texels' top byte is zero
      V outG = hn::And(hn::ShiftRight<8>(t), byte);
      V outB = hn::And(t, byte);
      V pixel;
      if constexpr (kModulated) {
        static_assert(kFlat && !kBlend && !kReplace);
        pixel = t;
      } else if constexpr ((kFlat || kInRange) && !kReplace) {
        // Opaque, the 565 fields are cut from the sums directly.
        const V k257 = hn::Set(d, 257u);
        const V r257 = kFlat ? flatR257 : hn::Mul(hn::ShiftRight<16>(r), k257);
        const V g257 = kFlat ? flatG257 : hn::Mul(hn::ShiftRight<16>(g), k257);
        const V b257 = kFlat ? flatB257 : hn::Mul(hn::ShiftRight<16>(b), k257);
        const V sumR = modulatedSum(d, outR, r257);
        const V sumG = modulatedSum(d, outG, g257);
        const V sumB = modulatedSum(d, outB, b257);
        if constexpr (kBlend) {
          outR = hn::ShiftRight<16>(sumR);
          outG = hn::ShiftRight<16>(sumG);
          outB = hn::ShiftRight<16>(sumB);
        } else {
          pixel = pack565FromSums(d, sumR, sumG, sumB);
        }
      } else if constexpr (!kReplace) {
        outR = mulByte(outR, toByte(d, r));
        outG = mulByte(outG, toByte(d, g));
        outB = mulByte(outB, toByte(d, b));
      }
      const V oldPixel = hn::PromoteTo(d, hn::LoadU(d16, dstAt));
      if constexpr (kBlend) {
        const V ca = kFlat ? flatA : kInRange ? hn::ShiftRight<16>(a) : toByte(d, a);
        const V ia = hn::Sub(byte, ca);
        const V dr5 = hn::And(hn::ShiftRight<11>(oldPixel), hn::Set(d, 31u));
        const V dg6 = hn::And(hn::ShiftRight<5>(oldPixel), hn::Set(d, 63u));
        const V db5 = hn::And(oldPixel, hn::Set(d, 31u));
        const V dr = hn::Or(hn::ShiftLeft<3>(dr5), hn::ShiftRight<2>(dr5));
        const V dg = hn::Or(hn::ShiftLeft<2>(dg6), hn::ShiftRight<4>(dg6));
        const V db = hn::Or(hn::ShiftLeft<3>(db5), hn::ShiftRight<2>(db5));
        outR = div255(hn::Add(hn::Mul(ca, outR), hn::Mul(ia, dr)));
        outG = div255(hn::Add(hn::Mul(ca, outG), hn::Mul(ia, dg)));
        outB = div255(hn::Add(hn::Mul(ca, outB), hn::Mul(ia, db)));
      }
      if constexpr (!(kFlat || kInRange) || kReplace || kBlend) {
        pixel = pack565(d, outR, outG, outB);
      }
      const V out = hn::IfThenElse(keep, oldPixel, pixel);
      hn::StoreU(hn::DemoteTo(d16, hn::BitCast(di, out)), d16, dstAt);
      hn::StoreU(nearer, d, depthAt);
    }
    stepDepthLanes(z, frac, zStep, fracStep, low);
    if constexpr (!kFlat) {
      r = hn::Add(r, rStep); g = hn::Add(g, gStep); b = hn::Add(b, bStep);
      if constexpr (kBlend) a = hn::Add(a, aStep);
    }
    if constexpr (kAffine) {
      uf = hn::Add(uf, ufStep); vf = hn::Add(vf, vfStep);
      u = hn::Add(hn::Add(u, uStep), hn::ShiftRight<16>(uf));
      v = hn::Add(hn::Add(v, vStep), hn::ShiftRight<16>(vf));
      uf = hn::And(uf, frac16); vf = hn::And(vf, frac16);
    }  // perspective coordinates come from the segment buffer
  };
  auto drawRun = [&](const FlatRunSpan& run) HWY_ATTR __attribute__((always_inline)) -> std::int32_t {
    std::uint16_t* const dst = run.dst;
    std::uint32_t* const depth = run.depth;
    const std::int32_t count = run.count;
    depthLanesAt(d, run.w, kq, kf, z, frac);
    std::int32_t i = 0;
    if constexpr (kPersp) {
      // The segments, cut as the scalar loop cuts them, write each pixel's
      // texel coordinates into a buffer (a vector store per lanes pixels, as
      // the scalar loop steps them in wrapped 32 bits); whole groups are drawn
      // from it, so a segment need not be whole SIMD steps. The last pixels,
      // fewer than lanes, are one group whose lanes past the run fail the
      // depth test.
      constexpr std::int32_t kChunk = 256;
      constexpr std::int32_t kBuffer = kChunk + kLongestSegment + static_cast<std::int32_t>(HWY_LANES(std::uint32_t));
      HWY_ALIGN std::uint32_t ub[kBuffer];
      HWY_ALIGN std::uint32_t vb[kBuffer];
      std::int32_t filled = 0;  // pixels i .. i + filled - 1 are in the buffer
      const PerspectivePlanes planes{run.uz, run.vz, run.wn, uzStep, vzStep, wnStep, u0, v0};
      // Runs whose coordinates could leave int32 are rare (texture
      // coordinates of thousands of texels, or 1/Z near its limit): the
      // scalar loop draws them, and the walk here divides without the 1/Z
      // test and the clamps.
      if (!spansInRange && !perspectiveInRange<kPerspectiveFrac>(planes, count)) return 0;
      PerspectiveSpanWalk<kPerspectiveFrac, true> walk(planes, count);
      // With 8 lanes or more, a segment's ramp is written for a fixed length
      // whatever its own, with no loop: one vector when the span's segments
      // fit one, else two (the longest segment). The buffer has room past the
      // chunk, and the next segment overwrites what lies beyond this one.
      static_assert(kLongestSegment <= 2 * 8);
      const bool twoVectors = (std::int32_t{1} << walk.shift()) > lanes;
      // The buffer's fill up to a chunk, with the ramp's length fixed for
      // the span (kTwo: two vectors a segment).
      auto fill = [&](auto two) HWY_ATTR __attribute__((always_inline)) {
        constexpr bool kTwo = decltype(two)::value;
        auto ramp = [&](const PerspectiveSegment& seg) HWY_ATTR __attribute__((always_inline)) {
          const std::uint32_t suS = static_cast<std::uint32_t>(seg.uStep), svS = static_cast<std::uint32_t>(seg.vStep);
          V su = hn::Add(hn::Set(d, static_cast<std::uint32_t>(seg.u)), hn::Mul(k, hn::Set(d, suS)));
          V sv = hn::Add(hn::Set(d, static_cast<std::uint32_t>(seg.v)), hn::Mul(k, hn::Set(d, svS)));
          const std::int32_t length = static_cast<std::int32_t>(seg.length);
          const std::int32_t vectors = lanes < 8 ? length : kTwo ? 2 * lanes : lanes;
          const V suStep = hn::Set(d, suS * lanesU), svStep = hn::Set(d, svS * lanesU);
          for (std::int32_t o = 0; o < vectors; o += lanes) {
            hn::StoreU(su, d, ub + filled + o);
            hn::StoreU(sv, d, vb + filled + o);
            su = hn::Add(su, suStep); sv = hn::Add(sv, svStep);
          }
          filled += length;
        };
        // Whole segments first, as many as the chunk takes (at least one),
        // counted rather than tested against the chunk and the run.
        if (filled < kChunk) {
          std::int64_t room = (kChunk - filled) >> walk.shift();
          if (room < 1) room = 1;
          const std::int64_t whole = walk.wholeLeft();
          for (std::int64_t n = whole < room ? whole : room; n > 0; --n) ramp(walk.nextWhole());
        }
        while (filled < kChunk && i + filled < count) ramp(walk.next());
      };
      while (i < count) {
        if (twoVectors) {
          fill(std::true_type{});
        } else {
          fill(std::false_type{});
        }
        const std::int32_t whole = filled - static_cast<std::int32_t>(static_cast<std::uint32_t>(filled) % lanesU);
        for (std::int32_t j = 0; j < whole; j += lanes) {
          u = hn::Load(d, ub + j);
          v = hn::Load(d, vb + j);
          group(dst + i + j, depth + i + j);
        }
        i += whole;
        const std::int32_t rest = filled - whole;
        if (i + rest == count) {
          if (rest == 0) break;
          u = hn::Load(d, ub + whole);
          v = hn::Load(d, vb + whole);
          if (run.dstRoom >= lanes) {
            // With room after the run (the depth rows are as wide as the
            // destination's), the group reads and writes both in place:
            // the lanes past the run get depth 0, which fails the test, so
            // their pixels and depths are written back as read.
            z = hn::IfThenElseZero(hn::FirstN(d, static_cast<std::size_t>(rest)), z);
            group(dst + i, depth + i);
          } else {
            // At the scissor's right end, on copies whose lanes past the run
            // fail the depth test (the largest depth).
            HWY_ALIGN std::uint32_t zCopy[HWY_LANES(std::uint32_t)];
            HWY_ALIGN std::uint16_t dstCopy[HWY_LANES(std::uint32_t)];
            hn::Store(hn::Zero(d16), d16, dstCopy);
            for (std::int32_t j = 0; j < rest; ++j) dstCopy[j] = dst[i + j];
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
            // Masked loads and stores of 32-bit lanes touch only the lanes
            // inside the span here.
            const auto inSpan = hn::FirstN(d, static_cast<std::size_t>(rest));
            hn::Store(hn::IfThenElse(inSpan, hn::MaskedLoad(inSpan, d, depth + i), hn::Set(d, UINT32_MAX)), d,
                      zCopy);
#else
            hn::Store(hn::Set(d, UINT32_MAX), d, zCopy);
            for (std::int32_t j = 0; j < rest; ++j) zCopy[j] = depth[i + j];
#endif
            group(dstCopy, zCopy);
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
            hn::BlendedStore(hn::Load(d, zCopy), inSpan, d, depth + i);
#else
            for (std::int32_t j = 0; j < rest; ++j) depth[i + j] = zCopy[j];
#endif
            for (std::int32_t j = 0; j < rest; ++j) dst[i + j] = dstCopy[j];
          }
          i += rest;
          break;
        }
        for (std::int32_t j = 0; j < rest; ++j) {
          ub[j] = ub[whole + j];
          vb[j] = vb[whole + j];
        }
        filled = rest;
      }
    } else {
      for (; i + lanes <= count; i += lanes) group(dst + i, depth + i);
    }
    return i;
  };
  if constexpr (kFlat && kPersp) {
    if (spans != nullptr) {
      std::int32_t leftCount = 0;
      for (std::int32_t j = 0; j < n; ++j) {
        if (drawRun(spans[j]) == 0) left[leftCount++] = j;
      }
      return leftCount;
    }
  }
  return drawRun(FlatRunSpan{p.dst, p.depth, p.count, p.w, p.uz, p.vz, p.wn, p.dstRoom});
}

template <bool kBlend, bool kReplace, bool kAffine, bool kPersp, bool kFlat = false, bool kInRange = false>
std::int32_t TexturedRunPixels(const TexturedRun& p) {
  return TexturedRunsPixels<kBlend, kReplace, kAffine, kPersp, kFlat, kInRange>(p, nullptr, 1, nullptr);
}

template <bool kBlend, bool kReplace, bool kModulated = false>
std::int32_t FlatPerspectiveRunsPixels(const TexturedRun& p, const FlatRunSpan* spans, std::int32_t n, std::int32_t* left) {
  return TexturedRunsPixels<kBlend, kReplace, false, true, true, false, kModulated>(p, spans, n, left);
}

using TexturedRunFn = std::int32_t (*)(const TexturedRun&);

// The flat perspective kernels' tables below are indexed by kind and blend.
constexpr int flatKernelIndex(RunKind kind, bool blend) {
  return (blend ? 2 : 0) + (kind == RunKind::kReplace ? 1 : 0);
}

constexpr TexturedRunFn kFlatPerspectiveFns[4] = {
    TexturedRunPixels<false, false, false, true, true>, TexturedRunPixels<false, true, false, true, true>,
    TexturedRunPixels<true, false, false, true, true>, TexturedRunPixels<true, true, false, true, true>};

constexpr FlatRunsFn kFlatPerspectiveRunsFns[4] = {
    FlatPerspectiveRunsPixels<false, false>, FlatPerspectiveRunsPixels<false, true>,
    FlatPerspectiveRunsPixels<true, false>, FlatPerspectiveRunsPixels<true, true>};

FlatRunsFn FlatPerspectiveRunsKernel(RunKind kind, bool blend) {
  return kFlatPerspectiveRunsFns[flatKernelIndex(kind, blend)];
}

FlatRunsFn ModulatedFlatPerspectiveRunsKernel() { return FlatPerspectiveRunsPixels<false, false, true>; }

// Each texel as the opaque flat modulated runs draw it (the same sums).
void ModulateTexels565(const std::uint32_t* rgb, std::size_t n, std::uint32_t colour, std::uint32_t* out) {
  const hn::ScalableTag<std::uint32_t> d;
  using V = hn::Vec<decltype(d)>;
  const std::size_t lanes = hn::Lanes(d);
  const V byte = hn::Set(d, 255u);
  const V r257 = hn::Set(d, ((colour >> 16) & 255u) * 257u);
  const V g257 = hn::Set(d, ((colour >> 8) & 255u) * 257u);
  const V b257 = hn::Set(d, (colour & 255u) * 257u);
  auto modulate = [&](V t) HWY_ATTR {
    return pack565FromSums(d, modulatedSum(d, hn::ShiftRight<16>(t), r257),
                           modulatedSum(d, hn::And(hn::ShiftRight<8>(t), byte), g257),
                           modulatedSum(d, hn::And(t, byte), b257));
  };
  std::size_t i = 0;
  for (; i + lanes <= n; i += lanes) hn::StoreU(modulate(hn::LoadU(d, rgb + i)), d, out + i);
  if (i < n) {  // fewer texels than lanes left: through a copy
    HWY_ALIGN std::uint32_t rest[HWY_LANES(std::uint32_t)] = {};
    for (std::size_t j = i; j < n; ++j) rest[j - i] = rgb[j];
    hn::Store(modulate(hn::Load(d, rest)), d, rest);
    for (std::size_t j = i; j < n; ++j) out[j] = rest[j - i];
  }
}

inline TexturedRunFn flatPerspectiveFn(RunKind kind, bool blend) {
  return kFlatPerspectiveFns[flatKernelIndex(kind, blend)];
}

std::int32_t DrawTexturedRun(const TexturedRun& run, RunKind kind, bool blend, bool perspective) {
  using Fn = TexturedRunFn;
  static constexpr Fn kFns[8] = {
      TexturedRunPixels<false, false, true, false>, TexturedRunPixels<false, false, false, true>,
      TexturedRunPixels<false, true, true, false>,  TexturedRunPixels<false, true, false, true>,
      TexturedRunPixels<true, false, true, false>,  TexturedRunPixels<true, false, false, true>,
      TexturedRunPixels<true, true, true, false>,   TexturedRunPixels<true, true, false, true>};
  if (perspective && (run.rS | run.gS | run.bS | run.aS) == 0) return flatPerspectiveFn(kind, blend)(run);
  if (perspective && run.coloursInRange && kind == RunKind::kModulate) {
    return blend ? TexturedRunPixels<true, false, false, true, false, true>(run)
                 : TexturedRunPixels<false, false, false, true, false, true>(run);
  }
  return kFns[(blend ? 4 : 0) + (kind == RunKind::kReplace ? 2 : 0) + (perspective ? 1 : 0)](run);
}

std::int32_t DrawSmoothRun(const SmoothRun& p) {
  const hn::ScalableTag<std::uint32_t> d;
  const hn::RebindToSigned<decltype(d)> di;
  const hn::Rebind<std::uint16_t, decltype(d)> d16;
  using V = hn::Vec<decltype(d)>;
  const std::int32_t lanes = static_cast<std::int32_t>(hn::Lanes(d));
  // In locals: the vector stores may alias any memory, so fields read
  // through p would be loaded again after each.
  std::uint16_t* const dst = p.dst;
  std::uint32_t* const depth = p.depth;
  const std::int32_t count = p.count;
  if (count < lanes) return 0;
  const V k = hn::Iota(d, 0);
  const std::uint32_t lanesU = static_cast<std::uint32_t>(lanes);
  V z, frac, zStep, fracStep;
  startDepthLanes(d, k, p.w, p.wStep, lanesU, z, frac, zStep, fracStep);
  const V low = hn::Set(d, kDepthLaneLow);
  // Colours in wrapped 32 bits, as the scalar loop steps them.
  V r = rampLanes(d, k, p.r, p.rS), g = rampLanes(d, k, p.g, p.gS), b = rampLanes(d, k, p.b, p.bS);
  const V rStep = hn::Set(d, p.rS * lanesU), gStep = hn::Set(d, p.gS * lanesU), bStep = hn::Set(d, p.bS * lanesU);
  std::int32_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    const V old = hn::LoadU(d, depth + i);
    // The depth test as a maximum, as in the textured runs: a lane keeps
    // its pixel where the maximum is the old depth; the maximum is written.
    const V nearer = hn::Max(z, old);
    const auto keep = hn::Eq(nearer, old);
    if (!hn::AllTrue(d, keep)) {
      const V cr = toByte(d, r), cg = toByte(d, g), cb = toByte(d, b);
      const V pixel = pack565(d, cr, cg, cb);
      const V oldPixel = hn::PromoteTo(d, hn::LoadU(d16, dst + i));
      const V out = hn::IfThenElse(keep, oldPixel, pixel);
      hn::StoreU(hn::DemoteTo(d16, hn::BitCast(di, out)), d16, dst + i);
      hn::StoreU(nearer, d, depth + i);
    }
    stepDepthLanes(z, frac, zStep, fracStep, low);
    r = hn::Add(r, rStep); g = hn::Add(g, gStep); b = hn::Add(b, bStep);
  }
  return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace engine
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace engine {
HWY_EXPORT(DrawTexturedRun);
HWY_EXPORT(DrawSmoothRun);
HWY_EXPORT(FlatPerspectiveRunsKernel);
HWY_EXPORT(ModulatedFlatPerspectiveRunsKernel);
HWY_EXPORT(ModulateTexels565);

FlatRunsFn flatPerspectiveRunsKernel(RunKind kind, bool blend) {
  return HWY_DYNAMIC_DISPATCH(FlatPerspectiveRunsKernel)(kind, blend);
}

FlatRunsFn modulatedFlatPerspectiveRunsKernel() { return HWY_DYNAMIC_DISPATCH(ModulatedFlatPerspectiveRunsKernel)(); }

void modulateTexels565(const std::uint32_t* rgb, std::size_t n, std::uint32_t colour, std::uint32_t* out) {
  HWY_DYNAMIC_DISPATCH(ModulateTexels565)(rgb, n, colour, out);
}

std::int32_t drawSmoothRun(const SmoothRun& run) { return HWY_DYNAMIC_DISPATCH(DrawSmoothRun)(run); }

std::int32_t drawTexturedRun(const TexturedRun& run, RunKind kind, bool blend, bool perspective) {
  return HWY_DYNAMIC_DISPATCH(DrawTexturedRun)(run, kind, blend, perspective);
}

int spanKernelTargetCount() {
  hwy::SetSupportedTargetsForTest(0);
  return static_cast<int>(hwy::SupportedAndGeneratedTargets().size());
}

const char* useSpanKernelTarget(int i) {
  hwy::SetSupportedTargetsForTest(0);
  const std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
  if (i < 0 || static_cast<std::size_t>(i) >= targets.size()) return hwy::TargetName(targets.front());
  hwy::SetSupportedTargetsForTest(targets[static_cast<std::size_t>(i)]);
  return hwy::TargetName(targets[static_cast<std::size_t>(i)]);
}
}  // namespace engine
#endif  // HWY_ONCE

#else  // no SIMD spans

#include "span_kernels.h"

namespace engine {
int spanKernelTargetCount() { return 0; }
const char* useSpanKernelTarget(int) { return "scalar"; }
}  // namespace engine

#endif  // QUANDRIX_SIMD_SPANS
