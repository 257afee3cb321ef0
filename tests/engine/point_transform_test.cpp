// A call's point transform skips the 32-bit clamps only where they cannot
// act: on every matrix and coordinate it gives transformPoint's result.
#include <gtest/gtest.h>

#include <random>

#include "engine/transform.h"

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

}  // namespace
}  // namespace enginetest
