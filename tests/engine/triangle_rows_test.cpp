// The batch set-up of frame triangles on every SIMD target the processor
// runs: the rows of pixel centres inside the scissor, the corners' walk
// order, which triangles draw nothing, and the rectangle they may write.
// (The pixels that follow from it are compared with the reference path in
// raster_path_test.)
#include "engine/triangle_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/span_kernels.h"

namespace enginetest {
namespace {

using engine::FrameTriangle;
using engine::TriangleRowsBatch;

// The scissor: columns 2..41, rows 3..32.
constexpr std::int32_t kX0 = 2, kY0 = 3, kX1 = 42, kY1 = 33;

FrameTriangle triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2) {
  FrameTriangle t{};
  t.v[0].x = x0; t.v[0].y = y0;
  t.v[1].x = x1; t.v[1].y = y1;
  t.v[2].x = x2; t.v[2].y = y2;
  return t;
}

// Rows (columns) whose centre lies at or below (right of) v, in 1/16 pixel.
std::int32_t firstCentre(std::int32_t v) { return static_cast<std::int32_t>((std::int64_t{v} + 7) >> 4); }

bool above(const engine::ScreenVertex& a, const engine::ScreenVertex& b) {
  return a.y < b.y || (a.y == b.y && a.x < b.x);
}

class TriangleRowsTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::useSpanKernelTarget(-1); }

  // Runs the batch on every target; false when there is no SIMD.
  template <class Check>
  void onEveryTarget(const std::vector<FrameTriangle>& tris, Check check) {
    const int targets = engine::spanKernelTargetCount();
    for (int target = 0; target < (targets > 0 ? targets : 1); ++target) {
      SCOPED_TRACE(engine::useSpanKernelTarget(target));
      TriangleRowsBatch batch;
      if (!engine::findTriangleRows(tris.data(), static_cast<std::uint32_t>(tris.size()), kX0, kY0, kX1, kY1,
                                    &batch)) {
        continue;  // the scalar set-up does it all
      }
      check(batch);
    }
  }
};

// Random triangles of every size and place, a whole batch and a part of one
// (lanes past the count): each one's rows, order and flags as its corners
// say, and the drawn rectangle the union of the ones that draw.
TEST_F(TriangleRowsTest, EveryTriangleGetsItsRowsOrderAndFlags) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::int32_t> pos(-200, 16 * 44 + 200), near(-60, 60), onGrid(0, 3);
  for (std::uint32_t count : {1u, 5u, 37u, TriangleRowsBatch::kSize}) {
    SCOPED_TRACE(count);
    std::vector<FrameTriangle> tris;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::int32_t x = pos(rng), y = pos(rng) * 3 / 4;
      FrameTriangle t = triangle(x, y, x + near(rng), y + near(rng), x + near(rng), y + near(rng));
      if (onGrid(rng) == 0) t.v[1].y = t.v[0].y;  // a flat top or bottom: the order by x
      tris.push_back(t);
    }
    onEveryTarget(tris, [&](const TriangleRowsBatch& batch) {
      std::int32_t dx0 = INT32_MAX, dy0 = INT32_MAX, dx1 = INT32_MIN, dy1 = INT32_MIN;
      for (std::uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const FrameTriangle& t = tris[i];
        const auto& p = t.v;
        const std::int64_t area2 = (std::int64_t{p[1].x} - p[0].x) * (std::int64_t{p[2].y} - p[0].y) -
                                   (std::int64_t{p[2].x} - p[0].x) * (std::int64_t{p[1].y} - p[0].y);
        const std::int32_t minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
        const std::int32_t minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
        const std::int32_t c0 = std::max(firstCentre(minX), kX0), c1 = std::min(firstCentre(maxX), kX1);
        const std::int32_t first = std::max(firstCentre(minY), kY0), last = std::min(firstCentre(maxY), kY1);
        const std::uint32_t code = batch.code[i];
        EXPECT_EQ(code & TriangleRowsBatch::kScalar, 0u);
        const bool draws = area2 > 0 && c0 < c1 && first < last;
        ASSERT_EQ((code & TriangleRowsBatch::kSkip) == 0, draws);
        if (!draws) continue;
        EXPECT_EQ(batch.first[i], first);
        EXPECT_EQ(batch.last[i], last);
        EXPECT_EQ((code & TriangleRowsBatch::kClipX) != 0,
                  firstCentre(minX) < kX0 || firstCentre(maxX) > kX1);
        // Walk order: top before middle before bottom, by y then x; the
        // middle left of the long edge exactly when top, bottom, middle
        // turn the positive way round.
        const engine::CornerOrder order = engine::kCornerOrders[code & TriangleRowsBatch::kOrderMask];
        const auto &top = p[order.top], &mid = p[order.mid], &bottom = p[order.bottom];
        EXPECT_TRUE(above(top, mid) && above(mid, bottom));
        const std::int64_t turn = (std::int64_t{bottom.x} - top.x) * (std::int64_t{mid.y} - top.y) -
                                  (std::int64_t{mid.x} - top.x) * (std::int64_t{bottom.y} - top.y);
        EXPECT_EQ(order.midLeft, turn > 0);
        EXPECT_EQ(batch.rowMid[i], firstCentre(mid.y));
        dx0 = std::min(dx0, c0); dy0 = std::min(dy0, first);
        dx1 = std::max(dx1, c1); dy1 = std::max(dy1, last);
      }
      EXPECT_EQ(batch.drawnX0, dx0);
      EXPECT_EQ(batch.drawnY0, dy0);
      EXPECT_EQ(batch.drawnX1, dx1);
      EXPECT_EQ(batch.drawnY1, dy1);
    });
  }
}

// The cases a batch must not draw, or must leave to the scalar set-up.
TEST_F(TriangleRowsTest, DegenerateOutsideAndFarTrianglesAreMarked) {
  constexpr std::int32_t kFar = 1 << 29;
  const std::vector<FrameTriangle> tris = {
      triangle(100, 100, 300, 100, 200, 300),          // 0: draws
      triangle(100, 100, 200, 300, 300, 100),          // 1: negative area
      triangle(100, 100, 200, 200, 300, 300),          // 2: no area
      triangle(-400, 100, -200, 100, -300, 300),       // 3: left of the scissor
      triangle(121, 121, 123, 121, 121, 123),          // 4: between centres
      triangle(100, 100, kFar, 100, 200, 300),         // 5: a corner 2^29 out
      triangle(100, -kFar - 1, 300, 100, 200, 300)};   // 6: and below -2^29
  onEveryTarget(tris, [&](const TriangleRowsBatch& batch) {
    EXPECT_EQ(batch.code[0] & (TriangleRowsBatch::kSkip | TriangleRowsBatch::kScalar), 0u);
    for (int i : {1, 2, 3, 4}) {
      SCOPED_TRACE(i);
      EXPECT_NE(batch.code[i] & TriangleRowsBatch::kSkip, 0u);
      EXPECT_EQ(batch.code[i] & TriangleRowsBatch::kScalar, 0u);
    }
    for (int i : {5, 6}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(batch.code[i] & (TriangleRowsBatch::kSkip | TriangleRowsBatch::kScalar),
                TriangleRowsBatch::kScalar);
    }
    // Only the first one's rectangle is marked.
    EXPECT_EQ(batch.drawnX0, firstCentre(100));
    EXPECT_EQ(batch.drawnX1, firstCentre(300));
    EXPECT_EQ(batch.drawnY0, firstCentre(100));
    EXPECT_EQ(batch.drawnY1, firstCentre(300));
  });
}

// A batch of which no triangle draws marks no rectangle.
TEST_F(TriangleRowsTest, ABatchThatDrawsNothingMarksNothing) {
  const std::vector<FrameTriangle> tris(9, triangle(100, 100, 200, 200, 300, 300));
  onEveryTarget(tris, [&](const TriangleRowsBatch& batch) {
    EXPECT_GE(batch.drawnX0, batch.drawnX1);
    EXPECT_GE(batch.drawnY0, batch.drawnY1);
  });
}

}  // namespace
}  // namespace enginetest
