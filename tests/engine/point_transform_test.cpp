// A call's point transform skips the 32-bit clamps only where they cannot
// act: on every matrix and coordinate it gives transformPoint's result.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/span_kernels.h"
#include "engine/transform.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

TEST(PointTransformTest, AgreesWithTheClampedTransformAtTheEdgesOfItsBound) {
  std::mt19937 random(29);
  // Matrix entries and translations around the bound (sum of |m| x 2^17 plus
  // |t| near 2^31), coordinates around +-2^29, where a clamp would start.
  std::uniform_int_distribution<std::int32_t> entry(-6000, 6000), translation(-(1 << 30), 1 << 30);
  const std::int32_t edges[] = {-(1 << 29) - 1, -(1 << 29), -(1 << 29) + 1, -1, 0, 1,
                                (1 << 29) - 1, 1 << 29, INT32_MAX, INT32_MIN};
  std::uniform_int_distribution<int> pick(0, 9);
  for (int round = 0; round < 20000; ++round) {
    Matrix m{};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) m.m[r * 4 + c] = entry(random);
      m.m[r * 4 + 3] = translation(random);
    }
    if (round % 3 == 0) m.m[0] = m.m[5] = m.m[10] = 4096;
    const engine::PointTransform transform(m);
    const std::int32_t x = edges[pick(random)], y = edges[pick(random)], z = edges[pick(random)];
    std::int32_t want[3], got[3];
    engine::transformPoint(m, x, y, z, &want[0], &want[1], &want[2]);
    transform.apply(x, y, z, &got[0], &got[1], &got[2]);
    ASSERT_EQ(got[0], want[0]) << round;
    ASSERT_EQ(got[1], want[1]) << round;
    ASSERT_EQ(got[2], want[2]) << round;
  }
}

// I3D_TransformVertices does whole SIMD steps in lanes where the matrix
// needs no clamps: on every target it writes transformPoint's positions and
// leaves the rest of each vertex alone, for every count (whole steps and a
// tail), coordinates at and beyond 2^29 inside a step, and clamping matrices.
struct VertexRunCase {
  const char* name;
  std::int32_t entryRange;     // matrix entries in [-range, range]
  std::int32_t translation;    // translations in [-t, t]
  std::int32_t coordinate;     // coordinates in [-c, c]
  bool edgesInside;            // some points at +-2^29, INT32_MIN/MAX
};

void PrintTo(const VertexRunCase& c, std::ostream* os) { *os << c.name; }

class VertexRunTest : public EngineFixture, public ::testing::WithParamInterface<VertexRunCase> {
 protected:
  void TearDown() override {
    engine::useSpanKernelTarget(-1);
    EngineFixture::TearDown();
  }
};

TEST_P(VertexRunTest, EveryTargetWritesTheScalarPositions) {
  const VertexRunCase& c = GetParam();
  std::mt19937 random(41);
  std::uniform_int_distribution<std::int32_t> entry(-c.entryRange, c.entryRange),
      translation(-c.translation, c.translation), coordinate(-c.coordinate, c.coordinate);
  const std::int32_t edges[] = {-(1 << 29) - 1, -(1 << 29), (1 << 29) - 1, 1 << 29, INT32_MAX, INT32_MIN};
  std::uniform_int_distribution<int> pick(0, 5), every(0, 40);
  const int targets = engine::spanKernelTargetCount();
  for (int target = 0; target < (targets == 0 ? 1 : targets); ++target) {
    const char* name = engine::useSpanKernelTarget(target);
    for (std::uint32_t count = 1; count <= 70; count += (count < 34 ? 1 : 9)) {
      Matrix m{};
      for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) m.m[r * 4 + k] = entry(random);
        m.m[r * 4 + 3] = translation(random);
      }
      ASSERT_EQ(I3D_SetModelViewTransform(i3d, &m), SUCCESS);
      std::vector<Vector> in(count);
      for (Vector& p : in) {
        p = Vector{coordinate(random), coordinate(random), coordinate(random)};
        if (c.edgesInside && every(random) == 0) p.y = edges[pick(random)];
      }
      std::vector<Vertex> out(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        out[i] = Vertex{0, 0, 0, static_cast<std::uint16_t>(i * 7), 1, 2, 3, 4, 5, 6};
      }
      ASSERT_EQ(I3D_TransformVertices(i3d, out.data(), in.data(), count), SUCCESS);
      for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t want[3];
        engine::transformPoint(m, in[i].x, in[i].y, in[i].z, &want[0], &want[1], &want[2]);
        ASSERT_EQ(out[i].x, want[0]) << name << " count " << count << " point " << i;
        ASSERT_EQ(out[i].y, want[1]) << name << " count " << count << " point " << i;
        ASSERT_EQ(out[i].z, want[2]) << name << " count " << count << " point " << i;
        ASSERT_EQ(out[i].reserved, i * 7) << name;
        ASSERT_EQ(out[i].r + out[i].g + out[i].b + out[i].a + out[i].u + out[i].v, 21) << name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VertexRunTest,
    ::testing::Values(VertexRunCase{"rotation_and_scale", 8192, 1 << 26, 1 << 24, false},
                      VertexRunCase{"coordinates_near_the_bound", 4096, 1 << 20, (1 << 29) - 1, false},
                      VertexRunCase{"large_coordinates_in_some_steps", 6000, 1 << 28, 1 << 26, true},
                      VertexRunCase{"matrix_that_clamps", 60000, 1 << 30, 1 << 28, true},
                      VertexRunCase{"negative_sums_near_the_bound", 3000, (1 << 30) + (1 << 29), 1 << 28, false}),
    [](const ::testing::TestParamInfo<VertexRunCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace enginetest
