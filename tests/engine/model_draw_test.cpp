// Models drawn into the frame through I3DModel: shading flags read on every
// draw, textured parts textured whatever the render mode, broken faces skipped.
#include <gtest/gtest.h>

#include "applet/platform/i3dmodel.h"
#include "engine/i3d_model.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

// Draws a loaded model into a 176 by 208 frame and judges the result by its pixels. load() has to
// succeed first, because render() works on the model it stores; render() then clears the target,
// sets the model-view matrix, draws and finishes the frame, after which pixels() or countPixels()
// can read it. Tests change the model's data or the engine's state between these calls, and a
// model file that cannot be loaded skips its test.
class ModelDrawTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useDestination(176, 208);
    I3D_SetScreenMapping(i3d, 4096, 4096, 88, 104);
  }
  void TearDown() override {
    if (model != nullptr) I3DModel_Release(model);
    EngineFixture::TearDown();
  }
  // When only the loading fails, model is already set, so TearDown still releases it.
  bool load(const char* name) {
    void* p = nullptr;
    if (engine::CreateI3DModel(host, &p) != SUCCESS) return false;
    model = static_cast<I3DModel*>(p);
    return I3DModel_Load(model, name) == SUCCESS;
  }
  // A failed ASSERT leaves only this function; the calling test runs on.
  void render(const Matrix& m) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    ASSERT_EQ(I3DModel_SetModelViewTransform(model, &m, -1), SUCCESS);
    ASSERT_EQ(I3DModel_Draw(model, i3d), SUCCESS);
    renderFrame();
  }
  Matrix placed(Vector t, std::int32_t tiltX = 0) {
    Matrix m, r;
    I3DUtil_SetIdentityMatrix(util, &m);
    I3DUtil_SetTranslationMatrix(util, &t, &m);
    if (tiltX != 0) {
      I3DUtil_GetRotateMatrix(util, tiltX, &r, 0);
      I3DUtil_MatrixMultiply(util, &m, &r);
    }
    return m;
  }
  // Copies the frame row by row, so it outlives the clearing in the next render().
  std::vector<std::uint16_t> pixels() const {
    std::vector<std::uint16_t> out;
    for (int y = 0; y < dest->height(); ++y) {
      for (int x = 0; x < dest->width(); ++x) out.push_back(dest->at(x, y));
    }
    return out;
  }
  I3DModel* model = nullptr;
};

TEST_F(ModelDrawTest, ShadingFlagsChangeTheNextFrameAndBrokenFacesAreSkipped) {
  if (!load("ladybug.vxm")) GTEST_SKIP() << "ladybug.vxm not built";
  const Matrix m = placed({0, -0x280000, 0x2580000});
  ModelData* data = nullptr;
  ASSERT_EQ(I3DModel_GetData(model, &data), SUCCESS);
  // Clears bit 0x2000 alone, in the loaded model itself: with no reload in between, a changed
  // frame means the draw read the flags again.
  for (std::uint32_t f = 0; f < data->faceCount; ++f) data->faces[f].flags &= 0xDFFF;
  render(m);
  save("ladybug_flat.png");
  const auto flat = pixels();
  EXPECT_GT(static_cast<int>(flat.size()) - countPixels(0), 1000) << "the ladybug is drawn";
  for (std::uint32_t f = 0; f < data->faceCount; ++f) data->faces[f].flags |= MODEL_FACE_SMOOTH;
  render(m);
  save("ladybug_smooth.png");
  EXPECT_NE(pixels(), flat);
  // A face whose vertex index the applet broke is skipped, the rest still draw.
  const std::uint16_t keep = data->faces[0].vertex[1];
  data->faces[0].vertex[1] = 0xFFFF;
  render(m);
  EXPECT_GT(176 * 208 - countPixels(0), 1000);
  data->faces[0].vertex[1] = keep;
}

TEST_F(ModelDrawTest, TexturedPartIsTexturedWhateverTheRenderMode) {
  if (!load("field2.vxm")) GTEST_SKIP() << "field2.vxm not built";
  TestBitmap* image = TestBitmap::rgb565(8, 8);
  for (int y = 0; y < 8; ++y) {
    // Even x + y gives green, odd gives white: (0,0) is 0x07E0, (1,0) is 0xFFFF.
    for (int x = 0; x < 8; ++x) image->at(x, y) = ((x + y) & 1) ? 0xFFFF : 0x07E0;
  }
  const Texture t{0, 0, WRAP_REPEAT, WRAP_REPEAT, 255, image->bitmap()};
  ASSERT_EQ(I3DModel_SetTexture(model, &t, 0), SUCCESS);
  I3D_SetRenderMode(i3d, FLAT_SHADING);
  render(placed({0, -0x640000, 0x800000}, 341));
  save("field.png");
  // Both texel colours show (the lit texture: white and green, some darker).
  int greenish = 0, whitish = 0;
  for (std::uint16_t p : pixels()) {
    // Red separates the two texels, since 0x07E0 has none; a pixel with red from 40 to 100 counts
    // as neither.
    if (green(p) > 100 && red(p) < 40) ++greenish;
    if (green(p) > 100 && red(p) > 100) ++whitish;
  }
  EXPECT_GT(greenish, 500);
  EXPECT_GT(whitish, 500);
  IBITMAP_Release(image->bitmap());
}

}  // namespace
}  // namespace enginetest
