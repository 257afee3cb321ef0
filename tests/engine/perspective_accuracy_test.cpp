// Perspective-correct texturing against the exact texel: a wall receding
// from Z = 20 to Z = 60, minified towards its far end, drawn through both
// rasteriser paths.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/i3d_engine.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

class PerspectiveAccuracyTest : public EngineFixture,
                                public ::testing::WithParamInterface<engine::RasterPath> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useDestination(176, 208);
    engine::engineOf(i3d)->setRasterPath(GetParam());
    I3D_SetScreenMapping(i3d, 4096, 4096, kOriginX, 104);
    I3D_SetFocalLength(i3d, kFocal);
    I3D_SetRenderMode(i3d, TEXTURE_REPLACE);
    I3D_Enable(i3d, Perspective_Correction, 1);
    // Palette entry i has green 4 (i % 64): a pixel tells which texel it shows.
    std::vector<std::uint32_t> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<std::uint32_t>((i % 64) * 4) << 8;
    texture_ = TestBitmap::indexed(64, 1, palette);
    for (int x = 0; x < 64; ++x) texture_->indexAt(x, 0) = static_cast<std::uint8_t>(x);
    const Texture t{0, 0, WRAP_REPEAT, WRAP_REPEAT, 255, texture_->bitmap()};
    ASSERT_EQ(I3D_SetTexture(i3d, &t), SUCCESS);
  }
  void TearDown() override {
    IBITMAP_Release(texture_->bitmap());
    EngineFixture::TearDown();
  }
  static constexpr int kOriginX = 100;
  static constexpr int kFocal = 96;
  static constexpr int kTexels = 240;  // u from 0 at the near edge to 240 at the far edge
  TestBitmap* texture_ = nullptr;
};

// The wall runs from X -20 at Z 20 to X 15 at Z 60; its corners project onto
// whole pixels with X / Z and Y / Z exact in binary (x 4 and 124), so no
// projection rounding enters. On the ray through screen column x,
// X / Z = t = (x - 100) / 96, so the wall's fraction there is
// s = (20 + 20 t) / (35 - 40 t) and the exact u = 240 s.
TEST_P(PerspectiveAccuracyTest, WallFromZ20To60SamplesTheExactTexelWithinHalfATexel) {
  dest->fill(0xF81F);  // no texel has red
  I3D_ResetFrame(i3d);
  auto v = [](double x, double y, double z, std::uint8_t u) { return vertex(x, y, z, 255, 255, 255, 255, u, 0); };
  const Vertex a = v(-20, -10, 20, 0), b = v(15, -15, 60, kTexels), c = v(15, 15, 60, kTexels),
               d = v(-20, 10, 20, 0);
  ASSERT_EQ(drawTriangles({a, b, c, a, c, d}), SUCCESS);
  renderFrame();
  int pixels = 0, exact = 0, beyondHalf = 0;
  for (int y = 0; y < 208; ++y) {
    for (int x = 0; x < 176; ++x) {
      const std::uint16_t p = dest->at(x, y);
      if (p == 0xF81F) continue;
      const double t = (x + 0.5 - kOriginX) / kFocal;
      const double u = kTexels * (20 + 20 * t) / (35 - 40 * t);
      const int got = green(p) / 4;
      const int want = static_cast<int>(std::floor(u)) % 64;
      // Texels any coordinate within half a texel of u would sample.
      const int lo = static_cast<int>(std::floor(u - 0.5)) % 64, hi = static_cast<int>(std::floor(u + 0.5)) % 64;
      ++pixels;
      exact += got == want;
      beyondHalf += got != lo && got != hi;
    }
  }
  ASSERT_GT(pixels, 5000);
  const double share = 100.0 * exact / pixels;
  RecordProperty("ExactTexelPercent", std::to_string(share));
  std::printf("exact texels: %.2f %% of %d pixels, %d beyond half a texel\n", share, pixels, beyondHalf);
  EXPECT_EQ(beyondHalf, 0);
  EXPECT_GE(share, 99.5);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, PerspectiveAccuracyTest,
                         ::testing::Values(engine::RasterPath::kReference, engine::RasterPath::kFast),
                         [](const auto& info) {
                           return info.param == engine::RasterPath::kFast ? "Fast" : "Reference";
                         });

}  // namespace
}  // namespace enginetest
