// Each frame starts with an empty depth buffer, whatever earlier frames drew
// and whatever clip rectangle they had: a far surface is never hidden by a
// nearer one from an earlier frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/depth_clear.h"
#include "engine/span_kernels.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

class DepthClearTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    I3D_SetScreenMapping(i3d, 4096, 4096, 0, 0);
    I3D_SetFocalLength(i3d, 256);
    I3D_SetRenderMode(i3d, SMOOTH_SHADING);
  }
  // A square over the whole 64x64 destination at depth z, in one colour.
  void frameWithSquare(double z, std::uint8_t r, std::uint8_t g, std::uint8_t b, AEERect clip) {
    I3D_SetClipRect(i3d, &clip);
    dest->fill(0);
    I3D_ResetFrame(i3d);
    const double e = 64 * z / 256;
    ASSERT_EQ(drawTriangles({vertex(0, 0, z, r, g, b), vertex(e, 0, z, r, g, b), vertex(e, e, z, r, g, b),
                             vertex(0, 0, z, r, g, b), vertex(e, e, z, r, g, b), vertex(0, e, z, r, g, b)}),
              SUCCESS);
    renderFrame();
  }
};

TEST_F(DepthClearTest, FarSurfaceShowsAfterNearerFramesWithOtherClipRectangles) {
  const AEERect all{0, 0, 64, 64}, inner{10, 12, 20, 16};
  frameWithSquare(100, 255, 255, 255, all);
  frameWithSquare(900, 255, 0, 0, inner);
  EXPECT_EQ(countPixels(0xF800), 20 * 16);
  frameWithSquare(2000, 0, 0, 255, all);
  EXPECT_EQ(countPixels(0x001F), 64 * 64);
  useDestination(48, 40);  // a new destination starts empty too
  frameWithSquare(2500, 0, 255, 0, all);
  EXPECT_EQ(countPixels(0x07E0), 48 * 40);
}

// The row clear on every SIMD target the processor runs: exactly the
// rectangle becomes 0, at every width around the vector lengths (the tail
// stores), and nothing beside, above or below it is touched.
class DepthRowsClearTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::useSpanKernelTarget(-1); }
};

TEST_F(DepthRowsClearTest, EveryTargetClearsExactlyTheRectangle) {
  constexpr std::size_t kPitch = 80, kRows = 5, kX0 = 3, kY0 = 1;
  const int targets = engine::spanKernelTargetCount();
  for (int target = 0; target < (targets > 0 ? targets : 1); ++target) {
    SCOPED_TRACE(engine::useSpanKernelTarget(target));
    for (std::size_t width = 0; width <= kPitch - kX0; ++width) {
      SCOPED_TRACE(width);
      std::vector<std::uint32_t> values(kPitch * kRows, 0xA5A5A5A5u);
      engine::clearDepthRows(values.data() + kY0 * kPitch + kX0, kPitch, width, 3);
      for (std::size_t y = 0; y < kRows; ++y) {
        for (std::size_t x = 0; x < kPitch; ++x) {
          const bool inside = y >= kY0 && y < kY0 + 3 && x >= kX0 && x < kX0 + width;
          ASSERT_EQ(values[y * kPitch + x], inside ? 0u : 0xA5A5A5A5u) << "at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace enginetest
