// Each frame starts with an empty depth buffer, whatever earlier frames drew
// and whatever clip rectangle they had: a far surface is never hidden by a
// nearer one from an earlier frame.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace enginetest
