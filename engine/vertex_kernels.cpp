// The vertex and list kernels for every SIMD target Highway builds,
// dispatched at run time. Without the library nothing is done here.
#include "vertex_kernels.h"

#include "transform.h"

#if defined(QUANDRIX_SIMD_SPANS)

#include <bit>
#include <cstddef>
#include <cstring>

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each further target, so the kernels
// below are compiled several times, each time into that target's own HWY_NAMESPACE.
#define HWY_TARGET_INCLUDE "vertex_kernels.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "lane_loads-inl.h"
#include "lane_math-inl.h"

HWY_BEFORE_NAMESPACE();
namespace engine {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// One lane holds no pair of 32-bit halves: the caller's scalar loop does all.
std::uint32_t TransformPointRun(const Matrix&, const Vector*, std::uint32_t, void*, std::size_t) { return 0; }
std::uint32_t LightKeyRun(const LightKeyInputs&, const VertexNormal*, std::uint32_t, std::uint32_t*) { return 0; }
// Returning 0 also leaves *sum as it was, so the caller can add its own terms for all the
// triangles to the same total.
std::uint32_t ClosedWindingRun(const std::uint16_t*, std::uint32_t, const CoarsePoint*, __int128*) { return 0; }
std::uint32_t ShadeRun(const ShadeTables&, const std::uint32_t*, std::uint32_t, Vertex*) { return 0; }
#else
// Returns how many leading points were written, a multiple of the lane count, and leaves the tail
// to the caller: with 8 lanes and 21 points it returns 16, and 5 remain. Each output is three
// 32-bit words at dst + i * stride, and the bytes between them are not touched.
std::uint32_t TransformPointRun(const Matrix& m, const Vector* in, std::uint32_t count, void* out,
                                std::size_t stride) {
  const hn::ScalableTag<std::int32_t> d;
  const hn::Repartition<std::uint64_t, decltype(d)> du64;
  using V = hn::Vec<decltype(d)>;
  const std::uint32_t lanes = static_cast<std::uint32_t>(hn::Lanes(d));
  if (count < lanes) return 0;
  static_assert(sizeof(Vector) == 3 * sizeof(std::int32_t));
  const std::int32_t* src = &in[0].x;
  std::uint8_t* dst = static_cast<std::uint8_t*>(out);
  HWY_ALIGN std::int32_t block[3 * HWY_LANES(std::int32_t)];
  V mv[3][3], tv[3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) mv[r][c] = hn::Set(d, m.m[r * 4 + c]);
    // The fourth column is added after the products have been shifted down by 12, so it is in
    // whole output units while the 3 x 3 part carries 12 fraction bits.
    tv[r] = hn::Set(d, m.m[r * 4 + 3]);
  }
  auto small = [&](V c) { return InRangeOfBits<29>(d, c); };
  // MulEven multiplies only the even lanes into 64-bit products, so the odd lanes are moved to
  // even places for a second set of products.
  auto odd = [&](V c) { return OddLanesToEven(d, c); };
  std::uint32_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    V x, y, z;
    hn::LoadInterleaved3(d, src + 3 * std::size_t{i}, x, y, z);
    // One large coordinate sends the whole group to the scalar path. Below 2^29, a product with a
    // 32-bit matrix entry stays within 2^60, so three of them add up inside 64 bits.
    if (!hn::AllTrue(d, hn::And(small(x), hn::And(small(y), small(z))))) {
      // A coordinate of 2^29 or more: the 128-bit sums, point by point.
      for (std::uint32_t k = i; k < i + lanes; ++k) {
        std::int32_t p[3];
        transformPoint(m, in[k].x, in[k].y, in[k].z, &p[0], &p[1], &p[2]);
        std::memcpy(dst + k * stride, p, sizeof p);
      }
      continue;
    }
    const V xo = odd(x), yo = odd(y), zo = odd(z);
    // Each row's 64-bit sum in even and odd lanes; bits 12 to 43 of it are
    // (sum >> 12) truncated to 32 bits, which cannot wrap for this matrix.
    auto row = [&](int r) {
      const auto even = hn::Add(hn::Add(hn::MulEven(mv[r][0], x), hn::MulEven(mv[r][1], y)), hn::MulEven(mv[r][2], z));
      const auto oddSum =
          hn::Add(hn::Add(hn::MulEven(mv[r][0], xo), hn::MulEven(mv[r][1], yo)), hn::MulEven(mv[r][2], zo));
      // The even sums move down so that bit 12 lands at bit 0 of the low half, the odd sums up so
      // that it lands at bit 32, the start of the high half. OddEven then joins the halves without
      // a shuffle. A sum of 8192 gives 2 either way: 8192 >> 12, or the upper word of 8192 << 20.
      // The shifts can be unsigned because the bits filled in at the ends are dropped or lie
      // outside the halves kept.
      const V low = hn::BitCast(d, hn::ShiftRight<12>(hn::BitCast(du64, even)));
      const V high = hn::BitCast(d, hn::ShiftLeft<20>(hn::BitCast(du64, oddSum)));
      return hn::Add(hn::OddEven(high, low), tv[r]);
    };
    hn::StoreInterleaved3(row(0), row(1), row(2), d, block);
    // The points go out one at a time because stride may be wider than the 12 bytes of a position;
    // memcpy asks no alignment of the destination.
    for (std::uint32_t k = 0; k < lanes; ++k) std::memcpy(dst + (i + k) * stride, block + 3 * k, 3 * sizeof(std::int32_t));
  }
  return i;
}

// Turns each normal by the 3 x 3 rows, takes its dot products with the diffuse and half
// directions, and writes two words per normal: the diffuse term scaled to 0..256 and the half term
// in 0..16384. Returns the normals finished, which may stop short of the last full step when a
// group is out of range.
std::uint32_t LightKeyRun(const LightKeyInputs& in, const VertexNormal* normals, std::uint32_t count,
                          std::uint32_t* keys) {
  const hn::ScalableTag<std::int16_t> d16;
  const hn::Half<decltype(d16)> dh16;
  const hn::Repartition<std::int32_t, decltype(d16)> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const hn::Repartition<std::uint64_t, decltype(d)> du64;
  using V = hn::Vec<decltype(d)>;
  const std::uint32_t lanes = static_cast<std::uint32_t>(hn::Lanes(d));
  const std::uint32_t step = 2 * lanes;  // one vector of 16-bit components
  if (count < step) return 0;
  static_assert(sizeof(VertexNormal) == 3 * sizeof(std::int16_t));
  const std::int16_t* src = &normals[0].x;
  V rows[3][3], diffuse[3], half[3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) rows[r][c] = hn::Set(d, in.rows[r][c]);
    diffuse[r] = hn::Set(d, in.diffuse[r]);
    half[r] = hn::Set(d, in.half[r]);
  }
  // Values here have 14 fraction bits, so 16384 is 1.0 and 8192 is the half added before the last
  // shift.
  const V zero = hn::Zero(d), one = hn::Set(d, 16384), round = hn::Set(d, 8192);
  auto odd = [&](V c) { return OddLanesToEven(d, c); };
  // One lane group of normals; false (nothing written) when a transformed
  // component reaches 2^15, where the dot products need 64 bits.
  auto group = [&](V nx, V ny, V nz, std::uint32_t* out) {
    const V xo = odd(nx), yo = odd(ny), zo = odd(nz);
    // (sum >> 30) in 32 bits: bits 30 to 61 of the 64-bit sum.
    auto row = [&](int r) {
      const auto even = hn::Add(hn::Add(hn::MulEven(rows[r][0], nx), hn::MulEven(rows[r][1], ny)),
                                hn::MulEven(rows[r][2], nz));
      const auto oddSum = hn::Add(hn::Add(hn::MulEven(rows[r][0], xo), hn::MulEven(rows[r][1], yo)),
                                  hn::MulEven(rows[r][2], zo));
      // The same joining of halves as in TransformPointRun, for a shift of 30: the odd sums go up
      // by 2 to bring bit 30 to bit 32. With 16-bit normals a sum stays below 2^48, so the result
      // fits its 32 bits with room to spare.
      const V low = hn::BitCast(d, hn::ShiftRight<30>(hn::BitCast(du64, even)));
      const V high = hn::BitCast(d, hn::ShiftLeft<2>(hn::BitCast(du64, oddSum)));
      return hn::OddEven(high, low);
    };
    const V x = row(0), y = row(1), z = row(2);
    auto small = [&](V c) { return InRangeOfBits<15>(d, c); };
    if (!hn::AllTrue(d, hn::And(small(x), hn::And(small(y), small(z))))) return false;
    // Components below 2^15 and directions at most 16384: each dot product's
    // sum stays below 3 x 2^29.
    auto clampedDot = [&](const V* dir) {
      const V s = hn::Add(hn::Add(hn::Mul(x, dir[0]), hn::Mul(y, dir[1])), hn::Mul(z, dir[2]));
      // A direction facing away gives a negative sum and is held at 0; rounding that takes the sum
      // past 1.0 is held at 16384. The table indices made from these values therefore have fixed
      // bounds.
      return hn::Min(hn::Max(hn::ShiftRight<14>(s), zero), one);
    };
    // Rounds to the nearest 1/256: a dot of 8192 gives 128, 16384 gives 256, 32 gives 1 and 31
    // gives 0.
    const V kd256 = hn::ShiftRight<14>(hn::Add(hn::ShiftLeft<8>(clampedDot(diffuse)), round));
    const V ks = clampedDot(half);
    // The pairs lie as kd, ks, kd, ks, the layout ShadeRun loads.
    hn::StoreInterleaved2(hn::BitCast(du, kd256), hn::BitCast(du, ks), du, out);
    return true;
  };
  std::uint32_t i = 0;
  for (; i + step <= count; i += step) {
    hn::Vec<decltype(d16)> nx, ny, nz;
    hn::LoadInterleaved3(d16, src + 3 * std::size_t{i}, nx, ny, nz);
    std::uint32_t* out = keys + 2 * std::size_t{i};
    // A vector of 16-bit components widens to two groups of 32-bit lanes. If the second group
    // fails, the first has already written its keys, but i does not move on, so the step is not
    // counted and the caller does it again in full.
    if (!group(hn::PromoteTo(d, hn::LowerHalf(dh16, nx)), hn::PromoteTo(d, hn::LowerHalf(dh16, ny)),
               hn::PromoteTo(d, hn::LowerHalf(dh16, nz)), out) ||
        !group(hn::PromoteTo(d, hn::UpperHalf(dh16, nx)), hn::PromoteTo(d, hn::UpperHalf(dh16, ny)),
               hn::PromoteTo(d, hn::UpperHalf(dh16, nz)), out + 2 * lanes)) {
      break;  // the caller's scalar loop from this step on
    }
  }
  return i;
}

// Looks up each key pair in the diffuse and specular tables, adds the emissive word and writes the
// clamped colour into the vertices. It stops before the first group that meets an unset specular
// entry, with nothing of that group written, and returns the vertices done. The keys index the
// tables directly, without a bounds check.
std::uint32_t ShadeRun(const ShadeTables& tables, const std::uint32_t* keys, std::uint32_t count, Vertex* out) {
  const hn::ScalableTag<std::uint32_t> d;
  const hn::RebindToSigned<decltype(d)> di;
  using V = hn::Vec<decltype(d)>;
  const std::uint32_t lanes = static_cast<std::uint32_t>(hn::Lanes(d));
  if (count < lanes) return 0;
  const std::int32_t* diffuse = reinterpret_cast<const std::int32_t*>(tables.diffuse);
  const std::int32_t* specular = reinterpret_cast<const std::int32_t*>(tables.specular);
  const V unset = hn::Set(d, tables.unset), emissive = hn::Set(d, tables.emissive);
  const V channel = hn::Set(d, 1023), top = hn::Set(d, 255);
  static_assert(offsetof(Vertex, b) == offsetof(Vertex, r) + 2);
  static_assert(std::endian::native == std::endian::little);  // r, g, b as a word's low bytes
  HWY_ALIGN std::uint32_t block[HWY_LANES(std::uint32_t)];
  std::uint32_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    V kd, ks;
    hn::LoadInterleaved2(d, keys + 2 * std::size_t{i}, kd, ks);
    const V specularPart = hn::BitCast(d, hn::GatherIndex(di, specular, hn::BitCast(di, ks)));
    if (!hn::AllFalse(d, hn::Eq(specularPart, unset))) break;  // the caller works that entry out
    // One addition sums three channels at once, which holds while no channel's total passes 1023;
    // beyond that a carry would run into the next channel.
    const V sum = hn::Add(hn::Add(hn::BitCast(d, hn::GatherIndex(di, diffuse, hn::BitCast(di, kd))), specularPart), emissive);
    // Each 10-bit channel clamped to 255, as bytes r, g, b.
    const V r = hn::Min(hn::And(sum, channel), top);
    const V g = hn::Min(hn::And(hn::ShiftRight<10>(sum), channel), top);
    // The top channel needs no mask, since nothing lies above it. A channel total of 300 becomes
    // 255.
    const V b = hn::Min(hn::ShiftRight<20>(sum), top);
    hn::Store(hn::Or(r, hn::Or(hn::ShiftLeft<8>(g), hn::ShiftLeft<16>(b))), d, block);
    // Exactly three bytes are copied, so whatever follows b in the vertex keeps its value.
    for (std::uint32_t k = 0; k < lanes; ++k) std::memcpy(&out[i + k].r, &block[k], 3);
  }
  return i;
}

// Adds (x0 + x1 + x2) times the x component of the edges' cross product for each triangle. Over a
// closed surface this totals six times the signed volume, so its sign tells which way the
// triangles wind. The terms are added to *sum, which the caller must have set beforehand, and the
// return value is the number of triangles covered.
std::uint32_t ClosedWindingRun(const std::uint16_t* indices, std::uint32_t triangleCount, const CoarsePoint* q,
                               __int128* sum) {
  const hn::ScalableTag<std::uint16_t> d16;
  const hn::Half<decltype(d16)> dh16;
  const hn::Repartition<std::int32_t, decltype(d16)> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const hn::Repartition<std::int64_t, decltype(d)> d64;
  using V = hn::Vec<decltype(d)>;
  using V64 = hn::Vec<decltype(d64)>;
  const std::uint32_t lanes = static_cast<std::uint32_t>(hn::Lanes(d));
  const std::uint32_t step = 2 * lanes;  // one vector of 16-bit indices per corner
  if (triangleCount < step) return 0;
  auto odd = [&](V c) { return OddLanesToEven(d, c); };
  const V64 low21 = hn::Set(d64, (std::int64_t{1} << 21) - 1);
  // Coordinates within 2^19: x0 + x1 + x2 within 2^21, differences within
  // 2^20, the cross term c within 2^41. The product (x0 + x1 + x2) c is
  // summed as two 32 x 32 products, by c >> 21 (scaled by 2^21 at the end)
  // and by its low 21 bits; each stays below 2^42, so a lane adds 2^16 of
  // them in 64 bits before they go into the 128-bit sum.
  V64 high = hn::Zero(d64), low = hn::Zero(d64);
  HWY_ALIGN std::int64_t lane[2 * HWY_LANES(std::int64_t)];
  auto flush = [&]() {
    hn::Store(high, d64, lane);
    hn::Store(low, d64, lane + hn::Lanes(d64));
    // The high parts are scaled back by 2^21 only here, in 128 bits, where the product cannot
    // overflow.
    for (std::size_t k = 0; k < hn::Lanes(d64); ++k) *sum += __int128{lane[k]} * (1 << 21) + lane[hn::Lanes(d64) + k];
    high = low = hn::Zero(d64);
  };
  static_assert(sizeof(CoarsePoint) == 4 * sizeof(std::int32_t) && offsetof(CoarsePoint, x) == 0);
  const std::int32_t* records = reinterpret_cast<const std::int32_t*>(q);
  auto group = [&](V i0, V i1, V i2) {
    V x0, y0, z0, x1, y1, z1, x2, y2, z2;
    LoadRecordsAt(d, records, i0, x0, y0, z0);
    LoadRecordsAt(d, records, i1, x1, y1, z1);
    LoadRecordsAt(d, records, i2, x2, y2, z2);
    const V x = hn::Add(hn::Add(x0, x1), x2);
    const V ay = hn::Sub(y1, y0), az = hn::Sub(z1, z0);
    const V by = hn::Sub(y2, y0), bz = hn::Sub(z2, z0);
    auto add = [&](V sx, V ay2, V az2, V by2, V bz2) {
      const V64 c = hn::Sub(hn::MulEven(ay2, bz2), hn::MulEven(az2, by2));
      // The arithmetic shift rounds down and the low bits are never negative, so the split is
      // exact for negative c too: -1 becomes -1 x 2^21 + 2097151. Both parts fit a signed 32-bit
      // lane, as MulEven requires.
      high = hn::Add(high, hn::MulEven(sx, hn::BitCast(d, hn::ShiftRight<21>(c))));
      low = hn::Add(low, hn::MulEven(sx, hn::BitCast(d, hn::And(c, low21))));
    };
    add(x, ay, az, by, bz);
    add(odd(x), odd(ay), odd(az), odd(by), odd(bz));
  };
  // Counted in triangles, which are spread over the 64-bit lanes, so a lane takes no more than
  // 2^16 products between flushes and stays near 2^58 at most.
  constexpr std::uint32_t kFlush = 1u << 16;
  std::uint32_t t = 0, sinceFlush = 0;
  for (; t + step <= triangleCount; t += step) {
    hn::Vec<decltype(d16)> a, b, c;
    hn::LoadInterleaved3(d16, indices + 3 * std::size_t{t}, a, b, c);
    // Widened as unsigned, so that index 40000 stays 40000 and does not turn into -25536.
    auto widen = [&](auto half) { return hn::BitCast(d, hn::PromoteTo(du, half)); };
    group(widen(hn::LowerHalf(dh16, a)), widen(hn::LowerHalf(dh16, b)), widen(hn::LowerHalf(dh16, c)));
    group(widen(hn::UpperHalf(dh16, a)), widen(hn::UpperHalf(dh16, b)), widen(hn::UpperHalf(dh16, c)));
    sinceFlush += step;
    if (sinceFlush >= kFlush) {
      flush();
      sinceFlush = 0;
    }
  }
  // Brings in what has gathered since the last flush; without it a run shorter than kFlush would
  // add nothing to *sum.
  flush();
  return t;
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace engine
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace engine {
// HWY_EXPORT makes a table of the versions built for each target, and HWY_DYNAMIC_DISPATCH picks
// from it by what the CPU supports. HWY_ONCE keeps this part to a single pass, so the public
// functions are defined once.
HWY_EXPORT(TransformPointRun);
HWY_EXPORT(LightKeyRun);
HWY_EXPORT(ClosedWindingRun);
HWY_EXPORT(ShadeRun);

std::uint32_t shadeRun(const ShadeTables& tables, const std::uint32_t* keys, std::uint32_t count, Vertex* out) {
  return HWY_DYNAMIC_DISPATCH(ShadeRun)(tables, keys, count, out);
}

std::uint32_t closedWindingRun(const std::uint16_t* indices, std::uint32_t triangleCount, const CoarsePoint* q,
                               __int128* sum) {
  return HWY_DYNAMIC_DISPATCH(ClosedWindingRun)(indices, triangleCount, q, sum);
}

std::uint32_t lightKeyRun(const LightKeyInputs& inputs, const VertexNormal* in, std::uint32_t count,
                          std::uint32_t* keys) {
  return HWY_DYNAMIC_DISPATCH(LightKeyRun)(inputs, in, count, keys);
}

std::uint32_t transformPointRun(const Matrix& m, const Vector* in, std::uint32_t count, void* out,
                                std::size_t stride) {
  return HWY_DYNAMIC_DISPATCH(TransformPointRun)(m, in, count, out, stride);
}
}  // namespace engine
#endif  // HWY_ONCE

#else  // no SIMD

namespace engine {
// A count of 0 is the same answer a SIMD kernel gives for a run shorter than its step, so callers
// need no separate case for a build without the library.
std::uint32_t transformPointRun(const Matrix&, const Vector*, std::uint32_t, void*, std::size_t) { return 0; }
std::uint32_t lightKeyRun(const LightKeyInputs&, const VertexNormal*, std::uint32_t, std::uint32_t*) { return 0; }
std::uint32_t closedWindingRun(const std::uint16_t*, std::uint32_t, const CoarsePoint*, __int128*) { return 0; }
std::uint32_t shadeRun(const ShadeTables&, const std::uint32_t*, std::uint32_t, Vertex*) { return 0; }
}  // namespace engine

#endif  // QUANDRIX_SIMD_SPANS
