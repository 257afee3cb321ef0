// Projection, fill rule, clipping and culling, read back from real frames.
// With focal length 256 and Z = 256 units, one unit is one pixel and the
// origin (mapping 0, 0) is the top-left corner.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"

namespace enginetest {
namespace {

constexpr double kZ = 256;
constexpr std::uint16_t kWhite = 0xFFFF;

class RasterTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    I3D_SetScreenMapping(i3d, 4096, 4096, 0, 0);
    I3D_SetFocalLength(i3d, 256);
    I3D_SetViewDepth(i3d, 1, 3072);
    I3D_SetRenderMode(i3d, SMOOTH_SHADING);
    I3D_ResetFrame(i3d);
  }
  Vertex at(double x, double y, std::uint8_t a = 255) { return vertex(x * kZ / 256, y * kZ / 256, kZ, 255, 255, 255, a); }
};

// Pixel centres (c + 0.5) in [lo, hi): the columns a span covers.
int firstCovered(double lo) { return static_cast<int>(std::ceil(lo - 0.5)); }

TEST_F(RasterTest, PointsProjectExactlyByTheRule) {
  struct Case { std::uint16_t f; std::int32_t sx, sy, sfx, sfy; double x0, x1, y0, y1, z; };
  const Case cases[] = {
      {256, 4096, 4096, 88, 104, -10.3, 12.7, -5.2, 20.9, 200},
      {100, 4096, 4096, 32, 32, -30.1, 41.3, -22.6, 17.4, 300},
      {256, 8192, 2048, 10, 50, -3.3, 5.1, -40.2, 30.6, 256},
      {32767, 4096, 4096, 32, 32, -0.21, 0.37, -0.13, 0.29, 600},
      {1, 4096, 4096, 20, 20, -2000.0, 3000.0, -1000.0, 2600.0, 100},
      // Edges within 1/16 pixel past a pixel centre: rounding, not truncation,
      // decides whether the centre's row or column is drawn.
      {256, 4096, 4096, 0, 0, 10.555, 40.54, 20.56, 50.54, 256},
      // The same left of and above the origin; -40.46875 is a half step
      // (647.5 / 16), which rounds away from the origin.
      {256, 4096, 4096, 63, 63, -40.45625, -10.45625, -40.46875, -10.45625, 256},
  };
  for (const Case& c : cases) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    I3D_SetFocalLength(i3d, c.f);
    I3D_SetScreenMapping(i3d, c.sx, c.sy, c.sfx, c.sfy);
    const std::vector<Vertex> quad = {
        vertex(c.x0, c.y0, c.z), vertex(c.x1, c.y0, c.z), vertex(c.x1, c.y1, c.z),
        vertex(c.x0, c.y0, c.z), vertex(c.x1, c.y1, c.z), vertex(c.x0, c.y1, c.z)};
    ASSERT_EQ(drawTriangles(quad), SUCCESS);
    renderFrame();
    // x = sfx + f X / Z * sx / 4096, y = sfy + f Y / Z * sy / 4096 (+Y down),
    // the offset from the origin rounded to the nearest 1/16 pixel, halves
    // away from the origin.
    // From the 16.16 coordinates the engine is given.
    auto sub = [](double v) { return std::copysign(std::floor(std::abs(v) * 16 + 0.5), v) / 16; };
    auto fixed = [](double v) { return static_cast<double>(std::lround(v * 65536)) / 65536; };
    auto px = [&](double x) { return c.sfx + sub(c.f * fixed(x) / fixed(c.z) * c.sx / 4096.0); };
    auto py = [&](double y) { return c.sfy + sub(c.f * fixed(y) / fixed(c.z) * c.sy / 4096.0); };
    const int cx0 = std::max(0, firstCovered(px(c.x0))), cx1 = std::min(64, firstCovered(px(c.x1)));
    const int cy0 = std::max(0, firstCovered(py(c.y0))), cy1 = std::min(64, firstCovered(py(c.y1)));
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool inside = x >= cx0 && x < cx1 && y >= cy0 && y < cy1;
        ASSERT_EQ(dest->at(x, y) == kWhite, inside) << "f " << c.f << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(RasterTest, SharedEdgesCoverEachPixelExactlyOnceWhenBlended) {
  I3D_Enable(i3d, Blending, 1);
  // Half-transparent white over black: one coverage gives 128, two give 191.
  std::vector<Vertex> tris = {at(3.3, 2.1, 128), at(60.2, 9.7, 128), at(20.5, 61.1, 128),
                              at(60.2, 9.7, 128), at(62.9, 58.3, 128), at(20.5, 61.1, 128)};
  // A fan of 40 thin triangles around an off-centre point, sharing every spoke.
  const double cx = 31.37, cy = 33.11, r = 27.3;
  std::vector<Vertex> fan;
  for (int i = 0; i < 40; ++i) {
    const double a0 = i * 2 * M_PI / 40, a1 = (i + 1) * 2 * M_PI / 40;
    fan.push_back(at(cx, cy, 128));
    fan.push_back(at(cx + r * std::cos(a0), cy + r * std::sin(a0), 128));
    fan.push_back(at(cx + r * std::cos(a1), cy + r * std::sin(a1), 128));
  }
  for (const auto* set : {&tris, &fan}) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    ASSERT_EQ(drawTriangles(*set), SUCCESS);
    renderFrame();
    int covered = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const std::uint16_t p = dest->at(x, y);
        ASSERT_TRUE(p == 0 || red(p) == 128) << "pixel " << x << "," << y << " red " << red(p);
        covered += p != 0;
        if (set == &fan && std::hypot(x + 0.5 - cx, y + 0.5 - cy) < r - 1.5) {
          ASSERT_NE(p, 0) << "gap at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(covered, 1500);
  }
}

TEST_F(RasterTest, NearPlaneCutsATriangleAndKeepsTheVisiblePart) {
  // A floor 10 units below the eye from 40 units behind to 400 in front.
  I3D_SetScreenMapping(i3d, 4096, 4096, 32, 0);
  I3D_SetFocalLength(i3d, 64);
  struct Case { std::uint16_t nearZ, farZ; };
  for (const Case c : {Case{5, 3072}, Case{20, 3072}, Case{20, 40}}) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    I3D_SetViewDepth(i3d, c.nearZ, c.farZ);
    ASSERT_EQ(drawTriangles({vertex(-100, 10, -40), vertex(100, 10, -40), vertex(0, 10, 400)}), SUCCESS);
    renderFrame();
    int top = 64, bottom = -1;
    for (int y = 0; y < 64; ++y) {
      if (dest->at(32, y) != 0) { top = std::min(top, y); bottom = std::max(bottom, y); }
    }
    // Rows between the far end (or the far plane) and the near plane.
    const double zFar = std::min<double>(400, c.farZ);
    EXPECT_NEAR(top, 64.0 * 10 / zFar, 1.0) << c.nearZ;
    EXPECT_NEAR(bottom, std::min(63.0, 64.0 * 10 / c.nearZ), 1.0) << c.nearZ;
  }
  // The near plane beyond the far plane draws nothing and breaks nothing.
  dest->fill(0);
  I3D_ResetFrame(i3d);
  I3D_SetViewDepth(i3d, 500, 100);
  EXPECT_EQ(drawTriangles({vertex(-100, 10, 50), vertex(100, 10, 50), vertex(0, 10, 400)}), SUCCESS);
  renderFrame();
  EXPECT_EQ(countPixels(0), 64 * 64);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().type, FRAME_EVENT_DONE);
}

TEST_F(RasterTest, CullingDropsBackFacesOnly) {
  // On this y-down screen the front winding runs anticlockwise as seen.
  const std::vector<Vertex> front = {at(2, 2), at(2, 30), at(30, 30)};
  const std::vector<Vertex> back = {at(34, 2), at(62, 30), at(34, 30)};
  struct Case { std::int32_t mode; bool frontShows, backShows; };
  for (const Case c : {Case{-1, true, true}, Case{1, true, false}}) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    I3D_SetCullingMode(i3d, c.mode);
    drawTriangles(front);
    drawTriangles(back);
    renderFrame();
    EXPECT_EQ(dest->at(8, 25) == kWhite, c.frontShows) << c.mode;
    EXPECT_EQ(dest->at(40, 25) == kWhite, c.backShows) << c.mode;
  }
  EXPECT_EQ(I3D_SetCullingMode(i3d, 0), EBADPARM);
}

TEST_F(RasterTest, DepthBufferKeepsTheNearerSurfaceWhateverTheOrder) {
  const std::vector<Vertex> nearRed = {vertex(0, 0, 100, 255, 0, 0), vertex(100, 0, 100, 255, 0, 0),
                                       vertex(0, 100, 100, 255, 0, 0)};
  const std::vector<Vertex> farGreen = {vertex(0, 0, 200, 0, 255, 0), vertex(200, 0, 200, 0, 255, 0),
                                        vertex(0, 200, 200, 0, 255, 0)};
  for (bool nearFirst : {true, false}) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    drawTriangles(nearFirst ? nearRed : farGreen);
    drawTriangles(nearFirst ? farGreen : nearRed);
    renderFrame();
    EXPECT_EQ(dest->at(10, 10), 0xF800) << nearFirst;
  }
}

TEST_F(RasterTest, ExtremeInputStaysInsideTheBuffersAndTheClip) {
  struct Case {
    const char* what;
    std::uint16_t f;
    std::int32_t sx, sy, sfx, sfy;
    AEERect clip;
    std::vector<Vertex> tri;
  };
  const double big = 32767;
  const std::vector<Case> cases = {
      {"huge", 256, 4096, 4096, 32, 32, {0, 0, 64, 64}, {vertex(-big, -big, 1), vertex(big, -big, 2), vertex(0, big, 3)}},
      {"behind and in front", 256, 4096, 4096, 32, 32, {0, 0, 64, 64}, {vertex(-big, 0, -big), vertex(big, 5, big), vertex(0, -big, 0.001)}},
      {"tiny", 32767, 4096, 4096, 32, 32, {0, 0, 64, 64}, {vertex(0, 0, 1.0 / 65536), vertex(1.0 / 65536, 0, 1), vertex(0, 1.0 / 65536, 1)}},
      {"focal 1", 1, 4096, 4096, 32, 32, {0, 0, 64, 64}, {vertex(-big, -big, 1), vertex(big, 0, 1), vertex(0, big, 1)}},
      {"focal max", 65535, INT32_MAX, INT32_MIN, 32, 32, {0, 0, 64, 64}, {vertex(-5, -5, 1), vertex(5, 0, 1), vertex(0, 5, 1)}},
      {"mapping far off", 256, 4096, 4096, 1000000000, -1000000000, {0, 0, 64, 64}, {vertex(-big, -big, 10), vertex(big, -big, 10), vertex(0, big, 10)}},
      {"clip partly off", 256, 4096, 4096, 32, 32, {-20, 40, 50, 100}, {vertex(-big, -big, 100), vertex(big, -big, 100), vertex(0, big, 100)}},
      {"clip wholly off", 256, 4096, 4096, 32, 32, {100, -300, 40, 40}, {vertex(-big, -big, 100), vertex(big, -big, 100), vertex(0, big, 100)}},
      {"clip empty", 256, 4096, 4096, 32, 32, {10, 10, 0, -5}, {vertex(-big, -big, 100), vertex(big, -big, 100), vertex(0, big, 100)}},
      {"degenerate", 256, 4096, 4096, 32, 32, {0, 0, 64, 64}, {vertex(1, 1, 10), vertex(1, 1, 10), vertex(2, 2, 10)}},
      {"collinear", 256, 4096, 4096, 32, 32, {0, 0, 64, 64}, {vertex(-9, -9, 10), vertex(0, 0, 10), vertex(9, 9, 10)}},
  };
  const std::uint16_t marker = 0x1234;
  for (const Case& c : cases) {
    dest->fill(marker);
    I3D_ResetFrame(i3d);
    I3D_SetFocalLength(i3d, c.f);
    I3D_SetScreenMapping(i3d, c.sx, c.sy, c.sfx, c.sfy);
    I3D_SetClipRect(i3d, &c.clip);
    I3D_SetViewDepth(i3d, 0, 65535);
    ASSERT_EQ(drawTriangles(c.tri), SUCCESS) << c.what;
    renderFrame();
    ASSERT_TRUE(dest->guardsIntact()) << c.what;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool inClip = x >= c.clip.x && x < c.clip.x + c.clip.dx && y >= c.clip.y && y < c.clip.y + c.clip.dy;
        if (!inClip) {
          ASSERT_EQ(dest->at(x, y), marker) << c.what << " wrote " << x << "," << y;
        }
      }
    }
  }
  // The enormous triangle with the partial clip fills exactly the visible part of the clip.
  dest->fill(marker);
  I3D_ResetFrame(i3d);
  I3D_SetScreenMapping(i3d, 4096, 4096, 32, 32);
  I3D_SetFocalLength(i3d, 256);
  const AEERect partial{-20, 40, 50, 100};
  I3D_SetClipRect(i3d, &partial);
  drawTriangles({vertex(-big, -big, 100), vertex(big, -big, 100), vertex(0, big, 100)});
  renderFrame();
  EXPECT_EQ(countPixels(kWhite), 30 * 24);
}

}  // namespace
}  // namespace enginetest
