// Transform, normals and the four lighting modes on known normals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "demo_meshes.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

using VertexWorkTest = EngineFixture;

TEST_F(VertexWorkTest, TransformWritesOnlyThePosition) {
  Matrix m;
  I3DUtil_SetIdentityMatrix(util, &m);
  m.m[0] = 8192;  // x doubled
  const Vector t{0x10000, -0x20000, 0xC80000};
  I3DUtil_SetTranslationMatrix(util, &t, &m);
  I3D_SetModelViewTransform(i3d, &m);
  const Vector in[2] = {{0x18000, 0x10000, -0x10000}, {0, 0, 0}};
  Vertex out[3];
  std::memset(out, 0xAB, sizeof out);
  ASSERT_EQ(I3D_TransformVertices(i3d, out, in, 2), SUCCESS);
  EXPECT_EQ(out[0].x, 0x40000);
  EXPECT_EQ(out[0].y, -0x10000);
  EXPECT_EQ(out[0].z, 0xC70000);
  EXPECT_EQ(out[1].z, 0xC80000);
  for (const Vertex& v : out) {
    EXPECT_EQ(v.r, 0xAB);
    EXPECT_EQ(v.a, 0xAB);
    EXPECT_EQ(v.u, 0xAB);
    EXPECT_EQ(v.v, 0xAB);
  }
  EXPECT_EQ(out[2].x, static_cast<std::int32_t>(0xABABABAB));  // beyond the count
}

TEST_F(VertexWorkTest, NormalsPointOutOfTheBuiltInMeshesForEveryPrimitive) {
  DemoMesh ball = buildBall(util);
  ASSERT_EQ(submitMesh(i3d, ball), SUCCESS);
  for (std::size_t i = 0; i < ball.positions.size(); ++i) {
    const VertexNormal& n = ball.normals[i];
    const double len = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    EXPECT_NEAR(len, 16384, 40) << i;
    const double dot = double(n.x) * ball.positions[i].x + double(n.y) * ball.positions[i].y +
                       double(n.z) * ball.positions[i].z;
    EXPECT_GT(dot / len / 0x2EE000, 0.9) << "vertex " << i << " normal not outward";
  }
  // A strip and a fan over the same square give the same outward normal.
  const Vector square[4] = {{0, 0, 0}, {0x10000, 0, 0}, {0, 0x10000, 0}, {0x10000, 0x10000, 0}};
  const std::uint16_t strip[4] = {0, 1, 2, 3};
  const std::uint16_t fan[4] = {0, 1, 3, 2};
  for (auto [type, idx] : {std::pair{PRIM_TRIANGLE_STRIP, strip}, std::pair{PRIM_TRIANGLE_FAN, fan}}) {
    VertexNormal n[4] = {};
    ASSERT_EQ(I3D_ComputeNormals(i3d, n, idx, 2, square, type), SUCCESS);
    for (const VertexNormal& v : n) {
      EXPECT_EQ(v.x, 0);
      EXPECT_EQ(v.y, 0);
      EXPECT_EQ(v.z, 16384) << type;
    }
  }
  VertexNormal n[4];
  EXPECT_EQ(I3D_ComputeNormals(i3d, n, strip, 2, square, 7), EBADPARM);
}

TEST_F(VertexWorkTest, FourLightingModesOnKnownNormals) {
  const Material mat{{200, 100, 50, 255}, 0, 0};
  I3D_SetMaterial(i3d, &mat);
  // The diffuse light shines into the screen: full on a normal facing the viewer.
  const Light diffuse{LIGHT_DIFFUSED, {128, 255, 0, 255}, {0, 0, 16384}};
  const Light specular{LIGHT_SPECULAR, {0, 0, 255, 255}, {16384, 0, 0}};
  I3D_SetLight(i3d, &diffuse);
  I3D_SetLight(i3d, &specular);
  Matrix id;
  I3DUtil_SetIdentityMatrix(util, &id);
  I3D_SetModelViewTransform(i3d, &id);
  const VertexNormal normals[3] = {{0, 0, -16384}, {0, 0, 16384}, {0, 0, -16384}};
  struct Case { std::int32_t mode; int facing[3]; int away[3]; };
  const Case cases[] = {
      {DIFFUSED, {200, 100, 50}, {0, 0, 0}},
      {COLOR_DIFFUSED, {100, 100, 0}, {0, 0, 0}},
      // Specular along the diffuse light's direction: the highlight faces the viewer.
      {DIFFUSED_COLOR_SPECULAR, {200, 100, 255}, {0, 0, 0}},
      // The specular light's own direction (from the side): cos 45 of it.
      {COLOR_DIFFUSED_COLOR_SPECULAR, {100, 100, 180}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    I3D_SetLightingMode(i3d, c.mode);
    Vertex v[3] = {};
    for (Vertex& x : v) { x.a = 77; x.u = 5; }
    const std::uint16_t idx[3] = {0, 1, 2};
    ASSERT_EQ(I3D_LightVertices(i3d, v, idx, 2, normals, PRIM_TRIANGLE_LIST), SUCCESS);
    EXPECT_NEAR(v[0].r, c.facing[0], 2) << c.mode;
    EXPECT_NEAR(v[0].g, c.facing[1], 2) << c.mode;
    EXPECT_NEAR(v[0].b, c.facing[2], 2) << c.mode;
    EXPECT_EQ(v[1].r, c.away[0]) << c.mode;
    EXPECT_EQ(v[1].b, c.away[2]) << c.mode;
    EXPECT_EQ(v[0].a, 77);
    EXPECT_EQ(v[0].u, 5);
    EXPECT_EQ(v[2].r, 0) << "vertex beyond the count lit";
  }
  // Emissive adds to every vertex; shininess narrows the highlight.
  I3D_SetLightingMode(i3d, COLOR_DIFFUSED_COLOR_SPECULAR);
  const VertexNormal side[1] = {{0, 0, -16384}};
  int last = 256;
  for (std::uint8_t shininess : {0, 40, 200}) {
    const Material m2{{200, 100, 50, 255}, shininess, 20};
    I3D_SetMaterial(i3d, &m2);
    Vertex v[1] = {};
    const std::uint16_t idx[3] = {0, 0, 0};
    I3D_LightVertices(i3d, v, idx, 1, side, PRIM_TRIANGLE_LIST);
    EXPECT_EQ(v[0].g, 120) << "emissive";
    EXPECT_LT(v[0].b, last) << "shininess " << int(shininess);
    last = v[0].b;
  }
  // Normals turn with the model-view transform: a half turn about y faces the +z normal forward.
  Matrix half;
  I3DUtil_GetRotateMatrix(util, 2048, &half, 1);
  I3D_SetModelViewTransform(i3d, &half);
  I3D_SetLightingMode(i3d, DIFFUSED);
  Vertex v[2] = {};
  const std::uint16_t idx[3] = {0, 1, 0};
  I3D_LightVertices(i3d, v, idx, 2, normals, PRIM_TRIANGLE_LIST);
  EXPECT_LT(v[0].r, 25);
  EXPECT_GT(v[1].r, 195);
}

}  // namespace
}  // namespace enginetest
