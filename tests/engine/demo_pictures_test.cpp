// The demo scenes rendered whole and compared, pixel for pixel, with the
// pictures of the reference engine (FNV-1a of every RGB565 word): the engine
// before its vertex path was reworked, with the projection's rounding to the
// nearest 1/16 pixel (which moved pixels on purpose; recorded from that
// engine with the old vertex path and checked equal here). Any change to transform,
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
  const std::uint64_t expected[] = {0xe4207a55aa824293ull, 0x4fa68035224a3ee2ull};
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
    // Recorded again when the ladybug's convex parts (its legs, antennae
    // and seam too) began to lose every back face: three pixels along an
    // antenna's outline, black where its far side tied in depth, are lit.
    {"Ladybug", Scene::kLadybug, -1, nullptr, 0x432ca07db7b62b33ull},
    {"LadybugFlatFaces", Scene::kLadybug, -1, flatFaces, 0x74a1544df0ce50e6ull},
    {"LitSphere", Scene::kSphere, -1, nullptr, 0x9f763284fcbe07d0ull},
    {"LitSphereFlatFaces", Scene::kSphere, -1, flatFaces, 0x3b97271f59167d82ull},
    {"PerspectiveField", Scene::kField, -1, nullptr, 0x20fda6e3bb194556ull},
    {"TexturedCube", Scene::kCube, 300, nullptr, 0x717f243ccfca7c5aull},
    {"TexturedCubeTurned", Scene::kCube, 1100, nullptr, 0x40b1bd07135b128bull},
    {"TexturedCubeFlatModulatedBlended", Scene::kCube, 700,
     [](SceneRig& r) {
       I3D_SetRenderMode(r.i3d, FLAT_TEXTURE_SHADING);
       I3D_Enable(r.i3d, Blending, 1);
     },
     0x57b5bc3c37f56803ull},
    {"LitBall", Scene::kBall, 300, nullptr, 0x603146f52982341dull},
    {"LitBallTurned", Scene::kBall, 1900, nullptr, 0x45af2d15f79cec9aull},
    {"LitBallDiffused", Scene::kBall, 300, [](SceneRig& r) { lightBall(r, DIFFUSED, 50); }, 0xfd5bb06652ef3f11ull},
    {"LitBallColorDiffused", Scene::kBall, 300, [](SceneRig& r) { lightBall(r, COLOR_DIFFUSED, 50); }, 0x6f79654967d383dfull},
    {"LitBallSpecularShininess0", Scene::kBall, 300,
     [](SceneRig& r) { lightBall(r, DIFFUSED_COLOR_SPECULAR, 0); }, 0x405963251e29d962ull},
    {"LitBallSpecularShininess255", Scene::kBall, 300,
     [](SceneRig& r) { lightBall(r, DIFFUSED_COLOR_SPECULAR, 255); }, 0x6ac9594e2560949eull},
    {"LitBallOwnSpecularLight", Scene::kBall, 300,
     [](SceneRig& r) { lightBall(r, COLOR_DIFFUSED_COLOR_SPECULAR, 20); }, 0x5ae82bea0e052504ull},
    {"LitBallFlatBothSides", Scene::kBall, 800,
     [](SceneRig& r) {
       I3D_SetRenderMode(r.i3d, FLAT_SHADING);
       I3D_SetCullingMode(r.i3d, -1);
     },
     0x81c940650fc70bbbull},
    {"LitBallMirrored", Scene::kBall, 300,
     [](SceneRig& r) { I3D_SetScreenMapping(r.i3d, -4096, 4096, 88, 104); }, 0x6664659966525993ull},
};

INSTANTIATE_TEST_SUITE_P(Scenes, DemoPicturesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace enginetest
