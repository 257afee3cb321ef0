// The demo scenes rendered whole and compared, pixel for pixel, with the
// pictures the engine drew before its vertex path was reworked (FNV-1a of
// every RGB565 word, recorded from that engine). Any change to transform,
// lighting, winding, culling or the per-face work that moves a pixel fails.
// A change that moves pixels on purpose (and says which and why) records the
// new hashes, which each failure prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "bench/bench_scenes.h"
#include "bench/mesa/torus_mesh.h"

namespace enginetest {
namespace {

using enginebench::Scene;
using enginebench::SceneRig;

struct PictureCase {
  const char* name;
  Scene scene;
  std::int32_t angle;  // turn of the cube, ball and torus; -1: as placed
  std::function<void(SceneRig&)> tweak;
  std::uint64_t hash;
};

std::uint64_t pictureHash(TestBitmap& b) {
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      h = (h ^ b.at(x, y)) * 1099511628211ull;
    }
  }
  return h;
}

void lightBall(SceneRig& rig, std::int32_t mode, std::uint8_t shininess) {
  const Material m{{248, 191, 36, 255}, shininess, 5};
  I3D_SetMaterial(rig.i3d, &m);
  I3D_SetLightingMode(rig.i3d, mode);
  // The specular light from the side, so mode 3 differs from mode 2.
  Light l{LIGHT_SPECULAR, {90, 200, 255, 0}, {-9000, 4000, 12000}};
  I3D_SetLight(rig.i3d, &l);
}

void flatFaces(SceneRig& rig) {
  ModelData* data = nullptr;
  ASSERT_EQ(I3DModel_GetData(rig.model(), &data), SUCCESS);
  for (std::uint32_t f = 0; f < data->faceCount; ++f) data->faces[f].flags &= 0xDFFF;
}

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class DemoPicturesTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DemoPicturesTest, MatchesThePictureOfTheReferenceEngine) {
  const PictureCase& c = GetParam();
  SceneRig rig(176, 208);
  std::string why;
  ASSERT_TRUE(rig.setup(c.scene, &why)) << why;
  if (c.angle >= 0) rig.turn(c.angle);
  if (c.tweak) c.tweak(rig);
  rig.renderFrame();
  ASSERT_EQ(rig.framesDone, 1);
  EXPECT_EQ(pictureHash(*rig.dest), c.hash) << "0x" << std::hex << pictureHash(*rig.dest);
}

// The 100,000-triangle torus, lit and culled through the vertex calls.
TEST(DemoPicturesTorusTest, MatchesThePictureOfTheReferenceEngine) {
  const std::uint64_t expected[] = {0xc2d5695b5c26be22ull, 0xd4bfcf355422a4ffull};
  const std::int32_t angles[] = {300, 1500};
  SceneRig rig(176, 208);
  std::string why;
  ASSERT_TRUE(rig.setup(Scene::kBall, &why)) << why;
  DemoMesh torus = meshcompare::buildTorus();
  ASSERT_EQ(submitMesh(rig.i3d, torus), SUCCESS);
  for (int i = 0; i < 2; ++i) {
    rig.turn(angles[i]);
    Matrix m = rig.transform();
    const Vector place{0, -0x100000, 0xC80000};
    I3DUtil_SetTranslationMatrix(rig.util, &place, &m);
    rig.dest->fill(0xFFFF);
    I3D_ResetFrame(rig.i3d);
    ASSERT_EQ(drawMesh(rig.i3d, torus, m, true), SUCCESS);
    I3D_StartFrame(rig.i3d);
    rig.host.runDue();
    EXPECT_EQ(pictureHash(*rig.dest), expected[i]) << angles[i] << ": 0x" << std::hex << pictureHash(*rig.dest);
  }
}

const PictureCase kCases[] = {
    {"Ladybug", Scene::kLadybug, -1, nullptr, 0x13a5994bf7907207ull},
    {"LadybugFlatFaces", Scene::kLadybug, -1, flatFaces, 0xbfbb6ddf8bed2928ull},
    {"LitSphere", Scene::kSphere, -1, nullptr, 0x3b6f0a58110bfe5aull},
    {"LitSphereFlatFaces", Scene::kSphere, -1, flatFaces, 0xf87732d9aa5f5d5eull},
    {"PerspectiveField", Scene::kField, -1, nullptr, 0xd59efdced0ece4c7ull},
    {"TexturedCube", Scene::kCube, 300, nullptr, 0xf5518dcefe761965ull},
    {"TexturedCubeTurned", Scene::kCube, 1100, nullptr, 0x8e69faeca03226a6ull},
    {"TexturedCubeFlatModulatedBlended", Scene::kCube, 700,
     [](SceneRig& r) {
       I3D_SetRenderMode(r.i3d, FLAT_TEXTURE_SHADING);
       I3D_Enable(r.i3d, Blending, 1);
     },
     0xb613624952595dffull},
    {"LitBall", Scene::kBall, 300, nullptr, 0x5912114d459f275bull},
    {"LitBallTurned", Scene::kBall, 1900, nullptr, 0x8bb9c0886ee45a54ull},
    {"LitBallDiffused", Scene::kBall, 300, [](SceneRig& r) { lightBall(r, DIFFUSED, 50); }, 0x78a4b86f2dd5490aull},
    {"LitBallColorDiffused", Scene::kBall, 300, [](SceneRig& r) { lightBall(r, COLOR_DIFFUSED, 50); }, 0xe218750bf0046eb1ull},
    {"LitBallSpecularShininess0", Scene::kBall, 300,
     [](SceneRig& r) { lightBall(r, DIFFUSED_COLOR_SPECULAR, 0); }, 0xe8f3f554c13bf4c8ull},
    {"LitBallSpecularShininess255", Scene::kBall, 300,
     [](SceneRig& r) { lightBall(r, DIFFUSED_COLOR_SPECULAR, 255); }, 0xa2b5fae171fb93bcull},
    {"LitBallOwnSpecularLight", Scene::kBall, 300,
     [](SceneRig& r) { lightBall(r, COLOR_DIFFUSED_COLOR_SPECULAR, 20); }, 0xc71a8b6b3d34f6a1ull},
    {"LitBallFlatBothSides", Scene::kBall, 800,
     [](SceneRig& r) {
       I3D_SetRenderMode(r.i3d, FLAT_SHADING);
       I3D_SetCullingMode(r.i3d, -1);
     },
     0x1b3844341a93f44cull},
    {"LitBallMirrored", Scene::kBall, 300,
     [](SceneRig& r) { I3D_SetScreenMapping(r.i3d, -4096, 4096, 88, 104); }, 0x688fa6f625e188aeull},
};

INSTANTIATE_TEST_SUITE_P(Scenes, DemoPicturesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace enginetest
