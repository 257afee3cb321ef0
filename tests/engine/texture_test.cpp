// Texture sampling: wrap modes, the engine's hold on the image, perspective
// correction against an exact reference, and blending.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_fixture.h"

namespace enginetest {
namespace {

// Sets a scale where one unit at Z = 256 is one pixel, with the origin at the top-left corner.
// TEXTURE_REPLACE keeps the vertex colour out of the result, so a pixel's green names its texel.
class TextureTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    I3D_SetScreenMapping(i3d, 4096, 4096, 0, 0);
    I3D_SetFocalLength(i3d, 256);
    I3D_SetRenderMode(i3d, TEXTURE_REPLACE);
    I3D_ResetFrame(i3d);
  }
  // Palette entry i has green = 4 i, so a pixel tells which texel it shows.
  static TestBitmap* codedTexture(int width, int height) {
    // Green steps of 4 pass through RGB565's six green bits unchanged: entry 5 is green 20, stored
    // as 5 and read back as 20. The codes repeat every 64 entries, so only the first 64 texels can
    // be told apart.
    std::vector<std::uint32_t> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<std::uint32_t>((i % 64) * 4) << 8;
    palette[255] = 0xFF0000;  // border colour
    TestBitmap* t = TestBitmap::indexed(width, height, palette);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) t->indexAt(x, y) = static_cast<std::uint8_t>(y * width + x);
    }
    return t;
  }
  // A failed ASSERT in here ends only this helper, not the test that called it.
  void setTexture(TestBitmap* image, std::int32_t wrapS, std::int32_t wrapT = WRAP_REPEAT) {
    const Texture t{0, 0, wrapS, wrapT, 255, image->bitmap()};
    ASSERT_EQ(I3D_SetTexture(i3d, &t), SUCCESS);
  }
};

// Pixel x samples u at its centre, so x = 5 reads u = 5.5, texel 5 of an image four wide. Repeat
// gives 5 - 4 = 1, clamp gives 3, mirror gives 2 because the last texel shows twice before the
// walk turns back, and border gives the red entry.
TEST_F(TextureTest, WrapModesSampleWhatTheyShould) {
  TestBitmap* image = codedTexture(4, 1);
  struct Case { std::int32_t mode; int texel[12]; };  // -1: border colour
  const Case cases[] = {
      {WRAP_REPEAT, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
      {WRAP_CLAMP, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {WRAP_MIRROR, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3}},
      {WRAP_BORDER, {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    setTexture(image, c.mode);
    dest->fill(0);
    I3D_ResetFrame(i3d);
    // One texel per pixel: u runs 0..12 over x 0..12.
    drawTriangles({vertex(0, 0, 256, 255, 255, 255, 255, 0, 0), vertex(12, 0, 256, 255, 255, 255, 255, 12, 0),
                   vertex(12, 4, 256, 255, 255, 255, 255, 12, 0), vertex(0, 0, 256, 255, 255, 255, 255, 0, 0),
                   vertex(12, 4, 256, 255, 255, 255, 255, 12, 0), vertex(0, 4, 256, 255, 255, 255, 255, 0, 0)});
    renderFrame();
    for (int x = 0; x < 12; ++x) {
      const std::uint16_t p = dest->at(x, 2);
      if (c.texel[x] < 0) {
        EXPECT_EQ(p, 0xF800) << "mode " << c.mode << " x " << x;
      } else {
        EXPECT_EQ(green(p) / 4, c.texel[x]) << "mode " << c.mode << " x " << x;
        EXPECT_EQ(red(p), 0);
      }
    }
  }
  IBITMAP_Release(image->bitmap());
}

// The counts include the test's own reference: 2 means test and engine, 1 means the test alone.
// Replacing the image or setting a null one must drop the engine's hold at once.
TEST_F(TextureTest, EngineHoldsItsOwnReferenceAndGivesBackTheImage) {
  TestBitmap* a = codedTexture(4, 4);
  TestBitmap* b = codedTexture(2, 2);
  setTexture(a, WRAP_CLAMP);
  EXPECT_EQ(a->references(), 2u);
  Texture got{};
  ASSERT_EQ(I3D_GetTexture(i3d, &got), SUCCESS);
  EXPECT_EQ(got.image, a->bitmap());
  EXPECT_EQ(got.Wrap_s, WRAP_CLAMP);
  EXPECT_EQ(got.BorderColorIndex, 255);
  EXPECT_EQ(a->references(), 2u);  // getting adds no reference
  setTexture(a, WRAP_MIRROR);      // the same image again keeps one hold
  EXPECT_EQ(a->references(), 2u);
  setTexture(b, WRAP_REPEAT);
  EXPECT_EQ(a->references(), 1u);
  EXPECT_EQ(b->references(), 2u);
  const Texture none{0, 0, 0, 0, 255, nullptr};
  ASSERT_EQ(I3D_SetTexture(i3d, &none), SUCCESS);
  EXPECT_EQ(b->references(), 1u);
  IBITMAP_Release(a->bitmap());
  IBITMAP_Release(b->bitmap());
}

// Images the engine cannot take, each refused by I3D_SetTexture.
struct UnusableImage {
  const char* name;
  // Makes a new bitmap whose one reference the caller must release, so the parameter table itself
  // owns no bitmaps.
  TestBitmap* (*make)();
};

void PrintTo(const UnusableImage& image, std::ostream* os) { *os << image.name; }

class RefusedTextureTest : public TextureTest, public ::testing::WithParamInterface<UnusableImage> {};

// The refused settings differ from the good ones in wrap mode as well as image, so a call that
// stored some fields before refusing would show up in Wrap_s.
TEST_P(RefusedTextureTest, KeepsTheTextureThatWorked) {
  TestBitmap* good = codedTexture(4, 1);
  setTexture(good, WRAP_CLAMP);
  TestBitmap* bad = GetParam().make();
  const Texture refused{0, 0, WRAP_REPEAT, WRAP_REPEAT, 0, bad->bitmap()};
  EXPECT_NE(I3D_SetTexture(i3d, &refused), SUCCESS);
  EXPECT_EQ(bad->references(), 1u);  // no hold kept on the refused image
  EXPECT_EQ(good->references(), 2u);
  Texture got{};
  ASSERT_EQ(I3D_GetTexture(i3d, &got), SUCCESS);
  EXPECT_EQ(got.image, good->bitmap());
  EXPECT_EQ(got.Wrap_s, WRAP_CLAMP);
  // Still sampled: texels 0..3, then clamped at 3.
  drawTriangles({vertex(0, 0, 256, 255, 255, 255, 255, 0, 0), vertex(8, 0, 256, 255, 255, 255, 255, 8, 0),
                 vertex(8, 4, 256, 255, 255, 255, 255, 8, 0), vertex(0, 0, 256, 255, 255, 255, 255, 0, 0),
                 vertex(8, 4, 256, 255, 255, 255, 255, 8, 0), vertex(0, 4, 256, 255, 255, 255, 255, 0, 0)});
  renderFrame();
  const int expected[8] = {0, 1, 2, 3, 3, 3, 3, 3};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(green(dest->at(x, 2)) / 4, expected[x]) << "x " << x;
  // These give up only the test's references: bad goes from 1 to 0 and is deleted, while good goes
  // from 2 to 1 and lives on under the engine's hold.
  IBITMAP_Release(bad->bitmap());
  IBITMAP_Release(good->bitmap());
}

const UnusableImage kUnusableImages[] = {
    {"WiderThan4096Texels", [] { return TestBitmap::rgb565(4097, 1); }},
    {"TallerThan4096Texels", [] { return TestBitmap::rgb565(1, 4097); }},
    {"IndexedWithoutAPalette", [] { return TestBitmap::indexed(2, 2, {}); }},
};

INSTANTIATE_TEST_SUITE_P(Images, RefusedTextureTest, ::testing::ValuesIn(kUnusableImages),
                         [](const ::testing::TestParamInfo<UnusableImage>& info) {
                           // GoogleTest makes this part of the test's name, so each name must be
                           // unique and hold only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

// A floor 4 units below the eye, from Z = 8 (u = 0) to Z = 64 (u = 63):
// exact u at screen row y is 63 (Z - 8) / 56 with Z = f 4 / (y - sfy).
TEST_F(TextureTest, PerspectiveCorrectionMatchesTheExactReference) {
  TestBitmap* image = codedTexture(64, 1);
  setTexture(image, WRAP_CLAMP);
  I3D_SetScreenMapping(i3d, 4096, 4096, 32, 0);
  I3D_SetFocalLength(i3d, 64);
  auto render = [&](bool correct) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    I3D_Enable(i3d, Perspective_Correction, correct);
    drawTriangles({vertex(-40, 4, 8, 255, 255, 255, 255, 0, 0), vertex(40, 4, 8, 255, 255, 255, 255, 0, 0),
                   vertex(40, 4, 64, 255, 255, 255, 255, 63, 0), vertex(-40, 4, 8, 255, 255, 255, 255, 0, 0),
                   vertex(40, 4, 64, 255, 255, 255, 255, 63, 0), vertex(-40, 4, 64, 255, 255, 255, 255, 63, 0)});
    renderFrame();
    double worst = 0;
    // The floor spans the screen from 64 * 4 / 64 = 4 down to 64 * 4 / 8 = 32; the loop leaves out
    // the row at the far edge.
    for (int y = 5; y < 32; ++y) {
      const double z = 64.0 * 4 / (y + 0.5);
      // Row 11 has its centre at 11.5, so Z = 256 / 11.5 = 22.3 and u = 16.0. Interpolating u
      // linearly down the screen would give 63 * (32 - 11.5) / 28 = 46.1 there, which is the kind
      // of error the second check below expects.
      const double exact = 63 * (z - 8) / 56;
      const int got = green(dest->at(32, y)) / 4;
      worst = std::max(worst, std::abs(got - exact));
    }
    return worst;
  };
  // Texels are whole numbers, so cutting off the fraction of an exact u already costs up to one.
  EXPECT_LE(render(true), 1.0);
  EXPECT_GT(render(false), 5.0);
  IBITMAP_Release(image->bitmap());
}

TEST_F(TextureTest, RenderModesCombineTextureAndColour) {
  // One grey texel (green 128 in the coded palette is index 32).
  std::vector<std::uint32_t> palette(256, 0x808080);
  // The single texel has index 0 and every palette entry is the same grey, so texture coordinates
  // cannot affect the result.
  TestBitmap* image = TestBitmap::indexed(1, 1, palette);
  setTexture(image, WRAP_REPEAT);
  // Plain shading ignores the texture, texture shading multiplies the channels (green 128 * 128 /
  // 255 = 64), and replace ignores the vertex colour.
  struct Case { std::int32_t mode; int r, g, b; };
  // Vertex colour (255, 128, 0) over the texel (128, 128, 128).
  const Case cases[] = {{FLAT_SHADING, 255, 128, 0},         {SMOOTH_SHADING, 255, 128, 0},
                        {FLAT_TEXTURE_SHADING, 128, 64, 0},  {SMOOTH_TEXTURE_SHADING, 128, 64, 0},
                        {FLAT_TEXTURE_FAST_SHADING, 128, 64, 0}, {SMOOTH_TEXTURE_FAST_SHADING, 128, 64, 0},
                        {TEXTURE_REPLACE, 128, 128, 128}};
  for (const Case& c : cases) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    I3D_SetRenderMode(i3d, c.mode);
    drawTriangles({vertex(0, 0, 256, 255, 128, 0), vertex(0, 20, 256, 255, 128, 0), vertex(20, 20, 256, 255, 128, 0)});
    renderFrame();
    const std::uint16_t p = dest->at(3, 15);
    // The tolerances are one RGB565 step, 8 for red and blue and 4 for green: full red reads back
    // as 31 << 3 = 248, not 255.
    EXPECT_NEAR(red(p), c.r, 8) << c.mode;
    EXPECT_NEAR(green(p), c.g, 4) << c.mode;
    EXPECT_NEAR(blue(p), c.b, 8) << c.mode;
  }
  IBITMAP_Release(image->bitmap());
}

TEST_F(TextureTest, BlendingMixesByInterpolatedAlpha) {
  I3D_SetRenderMode(i3d, SMOOTH_SHADING);
  I3D_Enable(i3d, Blending, 1);
  dest->fill(0x001F);  // blue
  // Alpha 255 at the left edge, 0 at the right: red fades into the blue.
  drawTriangles({vertex(0, 0, 256, 255, 0, 0, 255), vertex(0, 64, 256, 255, 0, 0, 255), vertex(64, 64, 256, 255, 0, 0, 0),
                 vertex(0, 0, 256, 255, 0, 0, 255), vertex(64, 64, 256, 255, 0, 0, 0), vertex(64, 0, 256, 255, 0, 0, 0)});
  renderFrame();
  // Row 10 crosses the quad's diagonal near x = 10, so x = 0 tests the first triangle and the
  // other columns the second.
  for (int x : {0, 16, 32, 48, 63}) {
    // Alpha is taken at the pixel centre: x = 32 gives 255 * (1 - 32.5 / 64) = 125.5, an almost
    // even mix.
    const double a = 255.0 * (1 - (x + 0.5) / 64);
    const std::uint16_t p = dest->at(x, 10);
    EXPECT_NEAR(red(p), a, 10) << x;
    EXPECT_NEAR(blue(p), 255 - a, 10) << x;
  }
  // Starting from 0 makes the check pass only if the call writes the 1.
  boolean on = 0;
  ASSERT_EQ(I3D_IsEnabled(i3d, Blending, &on), SUCCESS);
  EXPECT_EQ(on, 1);
}

}  // namespace
}  // namespace enginetest
