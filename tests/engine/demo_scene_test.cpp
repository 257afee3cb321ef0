// The applet's cube and ball scenes rendered whole: every face of the turning
// cube shows, the ball is lit on the side facing its light.
#include <gtest/gtest.h>

#include "demo_meshes.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

class DemoSceneTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useDestination(176, 208);
    I3D_SetScreenMapping(i3d, 4096, 4096, 88, 104);
    I3D_SetViewDepth(i3d, 1, 3072);
    I3D_SetFocalLength(i3d, 256);
  }
  Matrix place(std::int32_t ax, std::int32_t ay, std::int32_t az, Vector t, int num = 1, int den = 1) {
    Matrix m, r;
    I3DUtil_SetIdentityMatrix(util, &m);
    m.m[0] = m.m[0] * num / den;
    m.m[5] = m.m[5] * num / den;
    m.m[10] = m.m[10] * num / den;
    const std::int32_t angles[3] = {ax, ay, az};
    for (int axis = 0; axis < 3; ++axis) {
      I3DUtil_GetRotateMatrix(util, angles[axis], &r, axis);
      I3DUtil_MatrixMultiply(util, &m, &r);
    }
    I3DUtil_SetTranslationMatrix(util, &t, &m);
    return m;
  }
};

TEST_F(DemoSceneTest, TurningCubeShowsItsOutsideFacesInFront) {
  DemoMesh cube = buildCube();
  I3D_SetCullingMode(i3d, 1);
  I3D_SetRenderMode(i3d, SMOOTH_SHADING);
  // Seen straight on, the face at -z (corners 0, 1, 2, 7: blue, yellow, cyan,
  // red) is the one in front; the +z face (magenta, red, green, blue) is behind.
  I3D_ResetFrame(i3d);
  ASSERT_EQ(drawMesh(i3d, cube, place(0, 0, 0, {0, 0, 0xC80000}), false), SUCCESS);
  renderFrame();
  save("cube_front.png");
  // Top-left on screen is corner 0 (-x, -y): blue; top-right corner 1: yellow.
  const std::uint16_t tl = dest->at(88 - 35, 104 - 35), tr = dest->at(88 + 35, 104 - 35);
  EXPECT_GT(blue(tl), 150);
  EXPECT_LT(red(tl), 100);
  EXPECT_GT(red(tr), 150);
  EXPECT_GT(green(tr), 150);
  // Over a turn the cube keeps covering the centre, from every side.
  for (std::int32_t a = 0; a < 4096; a += 256) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    ASSERT_EQ(drawMesh(i3d, cube, place(a, a, a, {0, 0, 0xC80000}), false), SUCCESS);
    renderFrame();
    EXPECT_NE(dest->at(88, 104), 0) << a;
    if (a == 512) save("cube_turned.png");
  }
}

TEST_F(DemoSceneTest, LitBallIsBrightTowardsItsLight) {
  DemoMesh ball = buildBall(util);
  ASSERT_EQ(submitMesh(i3d, ball), SUCCESS);
  I3D_SetCullingMode(i3d, 1);
  I3D_SetRenderMode(i3d, SMOOTH_SHADING);
  I3D_SetLightingMode(i3d, DIFFUSED_COLOR_SPECULAR);
  const Material mat{{248, 191, 36, 255}, 50, 5};
  I3D_SetMaterial(i3d, &mat);
  // Light travelling right, down and into the screen lights the upper-left side.
  Light l{LIGHT_DIFFUSED, {255, 127, 100, 0}, {8000, 8000, 12000}};
  I3D_SetLight(i3d, &l);
  l.which = LIGHT_SPECULAR;
  I3D_SetLight(i3d, &l);
  I3D_ResetFrame(i3d);
  ASSERT_EQ(drawMesh(i3d, ball, place(0, 0, 0, {0, 0, 0xC80000}, 9, 10), true), SUCCESS);
  renderFrame();
  save("ball.png");
  const std::uint16_t lit = dest->at(88 - 12, 104 - 12), dark = dest->at(88 + 16, 104 + 16);
  EXPECT_GT(red(lit), red(dark) + 60);
  EXPECT_GT(green(lit), green(dark) + 40);
}

}  // namespace
}  // namespace enginetest
