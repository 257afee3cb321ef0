// The batch set-up of frame triangles for every SIMD target Highway builds,
// dispatched at run time. Without the library the rasteriser sets each
// triangle up itself.
#include "triangle_rows.h"

#if defined(QUANDRIX_SIMD_SPANS)

#include <cstddef>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "triangle_rows.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "lane_loads-inl.h"
#include "lane_math-inl.h"

HWY_BEFORE_NAMESPACE();
namespace engine {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// One lane holds no pair of 32-bit halves for the area's products.
bool FindTriangleRows(const FrameTriangle*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      TriangleRowsBatch*) {
  return false;
}
#else
bool FindTriangleRows(const FrameTriangle* triangles, std::uint32_t count, std::int32_t sx0, std::int32_t sy0,
                      std::int32_t sx1, std::int32_t sy1, TriangleRowsBatch* out) {
  const hn::ScalableTag<std::int32_t> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const hn::Repartition<std::int64_t, decltype(d)> d64;
  using V = hn::Vec<decltype(d)>;
  using M = hn::Mask<decltype(d)>;
  const std::uint32_t lanes = static_cast<std::uint32_t>(hn::Lanes(d));
  if (count == 0 || count > TriangleRowsBatch::kSize || TriangleRowsBatch::kSize % lanes != 0) return false;

  // The corners' positions as 32-bit words of the triangles' records.
  static_assert(sizeof(FrameTriangle) % sizeof(std::int32_t) == 0 && sizeof(ScreenVertex) % sizeof(std::int32_t) == 0);
  constexpr std::int32_t kStride = sizeof(FrameTriangle) / sizeof(std::int32_t);
  constexpr std::int32_t kCorner = sizeof(ScreenVertex) / sizeof(std::int32_t);
  constexpr std::int32_t kX = (offsetof(FrameTriangle, v) + offsetof(ScreenVertex, x)) / sizeof(std::int32_t);
  constexpr std::int32_t kY = (offsetof(FrameTriangle, v) + offsetof(ScreenVertex, y)) / sizeof(std::int32_t);
  const std::int32_t* const words = reinterpret_cast<const std::int32_t*>(triangles);

  const V iota = hn::Iota(d, 0);
  const V lastTriangle = hn::Set(d, static_cast<std::int32_t>(count - 1));
  const V stride = hn::Set(d, kStride);
  const V x0s = hn::Set(d, sx0), y0s = hn::Set(d, sy0), x1s = hn::Set(d, sx1), y1s = hn::Set(d, sy1);
  const V round = hn::Set(d, kSubPixel - 1 - kSubPixel / 2);
  const V tall = hn::Set(d, 1 << 16);
  auto small = [&](V c) { return InRangeOfBits<29>(d, c); };
  // Rows (columns) whose centre lies at or below (right of) v: ceil((v - 1/2) / 1).
  auto firstCentre = [&](V v) { return hn::ShiftRight<kSubPixelBits>(hn::Add(v, round)); };
  // Corner a above corner b: by y, then x.
  auto above = [&](V ax, V ay, V bx, V by) { return hn::Or(hn::Lt(ay, by), hn::And(hn::Eq(ay, by), hn::Lt(ax, bx))); };
  auto bit = [&](M m, std::int32_t value) { return hn::IfThenElseZero(m, hn::Set(d, value)); };

  static_assert(kY == kX + 1);
  // A corner's x and y in the lanes' triangles (their words at `at`):
  // whole vectors as pairs of words, the batch's last part gathered.
  auto loadCorner = [&](const std::int32_t* corner, V at, std::uint32_t i, std::uint32_t n, V& x, V& y) {
    if (i + lanes <= n) {
      LoadPairsStrided(d, corner + std::size_t{i} * kStride, sizeof(FrameTriangle), x, y);
      return;
    }
    x = hn::GatherIndex(d, corner, at);
    y = hn::GatherIndex(d, corner + 1, at);
  };

  V drawnX0 = hn::Set(d, INT32_MAX), drawnY0 = hn::Set(d, INT32_MAX);
  V drawnX1 = hn::Set(d, INT32_MIN), drawnY1 = hn::Set(d, INT32_MIN);
  for (std::uint32_t i = 0; i < count; i += lanes) {
    // Lanes past the batch repeat its last triangle.
    const V at = hn::Mul(hn::Min(hn::Add(hn::Set(d, static_cast<std::int32_t>(i)), iota), lastTriangle), stride);
    V xa, ya, xb, yb, xc, yc;
    loadCorner(words + kX, at, i, count, xa, ya);
    loadCorner(words + kX + kCorner, at, i, count, xb, yb);
    loadCorner(words + kX + 2 * kCorner, at, i, count, xc, yc);
    const M inRange = hn::And(hn::And(hn::And(small(xa), small(ya)), hn::And(small(xb), small(yb))),
                              hn::And(small(xc), small(yc)));

    // Positive area, in 64 bits.
    hn::Vec<decltype(d64)> evenArea, oddArea;
    DoubledAreas(d, xa, ya, xb, yb, xc, yc, evenArea, oddArea);
    const auto zero64 = hn::Zero(d64);
    const M positive = MaskOfHalves(d, hn::Gt(evenArea, zero64), hn::Gt(oddArea, zero64));

    const V minX = hn::Min(hn::Min(xa, xb), xc), maxX = hn::Max(hn::Max(xa, xb), xc);
    const V minY = hn::Min(hn::Min(ya, yb), yc), maxY = hn::Max(hn::Max(ya, yb), yc);
    // The middle corner (by y, then x) has the middle y.
    const V midY = hn::Sub(hn::Sub(hn::Add(hn::Add(ya, yb), yc), minY), maxY);
    const V order = hn::Or(hn::Or(bit(above(xb, yb, xa, ya), 1), bit(above(xc, yc, xa, ya), 2)),
                           bit(above(xc, yc, xb, yb), 4));

    V c0 = firstCentre(minX), c1 = firstCentre(maxX);
    // Under 2^16 sub-pixels tall, every row's span lies within the
    // triangle's columns; else a row's span is clipped to the scissor.
    M clipX = hn::Not(hn::Lt(hn::Sub(maxY, minY), tall));
    clipX = hn::Or(clipX, hn::Or(hn::Lt(c0, x0s), hn::Gt(c1, x1s)));
    c0 = hn::Max(c0, x0s);
    c1 = hn::Min(c1, x1s);
    const V first = hn::Max(firstCentre(minY), y0s);
    const V last = hn::Min(firstCentre(maxY), y1s);
    const M empty = hn::Or(hn::Not(hn::Lt(c0, c1)), hn::Not(hn::Lt(first, last)));
    const M skip = hn::And(inRange, hn::Or(empty, hn::Not(positive)));
    const M drawn = hn::AndNot(skip, inRange);

    const V code = hn::Or(hn::Or(order, bit(clipX, static_cast<std::int32_t>(TriangleRowsBatch::kClipX))),
                          hn::Or(bit(skip, static_cast<std::int32_t>(TriangleRowsBatch::kSkip)),
                                 bit(hn::Not(inRange), static_cast<std::int32_t>(TriangleRowsBatch::kScalar))));
    hn::Store(hn::BitCast(du, code), du, out->code + i);
    hn::Store(first, d, out->first + i);
    hn::Store(last, d, out->last + i);
    hn::Store(firstCentre(midY), d, out->rowMid + i);

    drawnX0 = hn::Min(drawnX0, hn::IfThenElse(drawn, c0, hn::Set(d, INT32_MAX)));
    drawnY0 = hn::Min(drawnY0, hn::IfThenElse(drawn, first, hn::Set(d, INT32_MAX)));
    drawnX1 = hn::Max(drawnX1, hn::IfThenElse(drawn, c1, hn::Set(d, INT32_MIN)));
    drawnY1 = hn::Max(drawnY1, hn::IfThenElse(drawn, last, hn::Set(d, INT32_MIN)));
  }
  out->drawnX0 = hn::GetLane(hn::MinOfLanes(d, drawnX0));
  out->drawnY0 = hn::GetLane(hn::MinOfLanes(d, drawnY0));
  out->drawnX1 = hn::GetLane(hn::MaxOfLanes(d, drawnX1));
  out->drawnY1 = hn::GetLane(hn::MaxOfLanes(d, drawnY1));
  return true;
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace engine
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace engine {
HWY_EXPORT(FindTriangleRows);

bool findTriangleRows(const FrameTriangle* triangles, std::uint32_t count, std::int32_t x0, std::int32_t y0,
                      std::int32_t x1, std::int32_t y1, TriangleRowsBatch* out) {
  return HWY_DYNAMIC_DISPATCH(FindTriangleRows)(triangles, count, x0, y0, x1, y1, out);
}
}  // namespace engine
#endif  // HWY_ONCE

#else  // no SIMD

namespace engine {
bool findTriangleRows(const FrameTriangle*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      TriangleRowsBatch*) {
  return false;
}
}  // namespace engine

#endif  // QUANDRIX_SIMD_SPANS
