// I3D_LightVertices writes the colour of the vertices its list uses and of
// no other vertex, whatever vertex count it is given.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "applet/platform/i3dutil.h"
#include "engine/span_kernels.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

struct ListCase {
  const char* name;
  std::int32_t type;
  std::vector<std::uint16_t> indices;
  std::uint32_t triangles;
  std::vector<bool> used;  // of the six vertices
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class LightVerticesTest : public EngineFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(LightVerticesTest, WritesOnlyTheVerticesOfItsList) {
  const ListCase& c = GetParam();
  // Six corners of a hexagon facing the viewer, lit head-on by the default light.
  // Anticlockwise on this y-down screen, so (v1 - v0) x (v2 - v0) points at the viewer.
  const Vector positions[6] = {{0, -0x40000, 0x100000},       {-0x38000, -0x20000, 0x100000},
                               {-0x38000, 0x20000, 0x100000}, {0, 0x40000, 0x100000},
                               {0x38000, 0x20000, 0x100000},  {0x38000, -0x20000, 0x100000}};
  VertexNormal normals[6] = {};
  ASSERT_EQ(I3D_ComputeNormals(i3d, normals, c.indices.data(), c.triangles, positions, c.type), SUCCESS);
  Vertex v[6] = {};
  for (Vertex& x : v) { x.r = 1; x.g = 2; x.b = 3; x.a = 4; }
  ASSERT_EQ(I3D_LightVertices(i3d, v, c.indices.data(), 6, normals, c.type), SUCCESS);
  for (int i = 0; i < 6; ++i) {
    if (c.used[i]) {
      EXPECT_GT(v[i].r, 200) << "vertex " << i << " of the list not lit";
    } else {
      EXPECT_EQ(v[i].r, 1) << "vertex " << i << " outside the list written";
      EXPECT_EQ(v[i].g, 2) << i;
      EXPECT_EQ(v[i].b, 3) << i;
    }
    EXPECT_EQ(v[i].a, 4) << i;
  }
}

// A long call works out its light keys in lanes where it can: on every SIMD
// target each vertex gets the colour the call gives it alone (one vertex,
// never in lanes), for each lighting mode, uniform and other matrices, and
// normals the lanes cannot take (long ones) or that vanish.
struct LaneLightCase {
  const char* name;
  std::int32_t mode;
  std::int32_t columnScale[3];  // of a rotation's columns, in 1/4
  int longEvery;                // one normal in this many near int16's limit (0: none)
  int zeroEvery;                // one normal in this many zero (0: none)
};

void PrintTo(const LaneLightCase& c, std::ostream* os) { *os << c.name; }

class LaneLightTest : public EngineFixture, public ::testing::WithParamInterface<LaneLightCase> {
 protected:
  void TearDown() override {
    engine::useSpanKernelTarget(-1);
    EngineFixture::TearDown();
  }
};

TEST_P(LaneLightTest, EveryTargetGivesEachVertexItsOwnColour) {
  const LaneLightCase& c = GetParam();
  Matrix m{};
  ASSERT_EQ(I3DUtil_GetRotateMatrix(util, 700, &m, 1), SUCCESS);
  Matrix tilt{};
  ASSERT_EQ(I3DUtil_GetRotateMatrix(util, 300, &tilt, 0), SUCCESS);
  Matrix r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      std::int64_t sum = 0;
      for (int k = 0; k < 3; ++k) sum += std::int64_t{m.m[i * 4 + k]} * tilt.m[k * 4 + j];
      r.m[i * 4 + j] = static_cast<std::int32_t>((sum >> 12) * c.columnScale[j] / 4);
    }
  }
  ASSERT_EQ(I3D_SetModelViewTransform(i3d, &r), SUCCESS);
  ASSERT_EQ(I3D_SetLightingMode(i3d, c.mode), SUCCESS);
  const Light diffuse{LIGHT_DIFFUSED, {200, 180, 90, 255}, {3000, -9000, 12000}};
  const Light specular{LIGHT_SPECULAR, {250, 240, 230, 255}, {-5000, 2000, 15000}};
  ASSERT_EQ(I3D_SetLight(i3d, &diffuse), SUCCESS);
  ASSERT_EQ(I3D_SetLight(i3d, &specular), SUCCESS);
  const Material material{{220, 120, 60, 255}, 40, 9};
  ASSERT_EQ(I3D_SetMaterial(i3d, &material), SUCCESS);

  std::mt19937 random(53);
  std::uniform_int_distribution<int> component(-16384, 16384), longComponent(-32768, 32767), pick(0, 1 << 20);
  constexpr std::uint32_t kCount = 700;  // blocks of the call and a tail
  std::vector<VertexNormal> normals(kCount);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    VertexNormal& n = normals[i];
    if (c.zeroEvery != 0 && pick(random) % c.zeroEvery == 0) {
      n = VertexNormal{0, 0, 0};
    } else if (c.longEvery != 0 && pick(random) % c.longEvery == 0) {
      n = VertexNormal{static_cast<int16>(longComponent(random)), static_cast<int16>(longComponent(random)),
                       static_cast<int16>(longComponent(random))};
    } else {
      n = VertexNormal{static_cast<int16>(component(random)), static_cast<int16>(component(random)),
                       static_cast<int16>(component(random))};
    }
  }
  const int targets = engine::spanKernelTargetCount();
  for (int target = 0; target < (targets == 0 ? 1 : targets); ++target) {
    const char* name = engine::useSpanKernelTarget(target);
    std::vector<Vertex> all(kCount), alone(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) all[i].a = alone[i].a = 77;
    ASSERT_EQ(I3D_LightVertices(i3d, all.data(), nullptr, kCount, normals.data(), PRIM_TRIANGLE_LIST), SUCCESS);
    for (std::uint32_t i = 0; i < kCount; ++i) {
      ASSERT_EQ(I3D_LightVertices(i3d, &alone[i], nullptr, 1, &normals[i], PRIM_TRIANGLE_LIST), SUCCESS);
      ASSERT_EQ(all[i].r, alone[i].r) << name << " vertex " << i;
      ASSERT_EQ(all[i].g, alone[i].g) << name << " vertex " << i;
      ASSERT_EQ(all[i].b, alone[i].b) << name << " vertex " << i;
      ASSERT_EQ(all[i].a, 77) << name << " vertex " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaneLightTest,
    ::testing::Values(LaneLightCase{"diffuse_rotation", DIFFUSED, {4, 4, 4}, 0, 0},
                      LaneLightCase{"coloured_specular_scaled", COLOR_DIFFUSED_COLOR_SPECULAR, {10, 10, 10}, 0, 0},
                      LaneLightCase{"specular_long_and_zero_normals", DIFFUSED_COLOR_SPECULAR, {4, 4, 4}, 37, 23},
                      LaneLightCase{"coloured_diffuse_shrunk", COLOR_DIFFUSED, {1, 1, 1}, 0, 11},
                      LaneLightCase{"non_uniform_matrix", COLOR_DIFFUSED_COLOR_SPECULAR, {4, 8, 3}, 50, 0}),
    [](const ::testing::TestParamInfo<LaneLightCase>& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, EmptyListIsSubmittedAndLightsNoVertex) {
  const Vector positions[3] = {{0, 0, 0x100000}, {0x10000, 0, 0x100000}, {0, 0x10000, 0x100000}};
  VertexNormal normals[3] = {};
  EXPECT_EQ(I3D_ComputeNormals(i3d, normals, nullptr, 0, positions, PRIM_TRIANGLE_LIST), SUCCESS);
  const std::uint16_t idx[3] = {0, 1, 2};
  ASSERT_EQ(I3D_ComputeNormals(i3d, normals, idx, 0, positions, PRIM_TRIANGLE_LIST), SUCCESS);
  Vertex v[3] = {};
  for (Vertex& x : v) x.r = 7;
  ASSERT_EQ(I3D_LightVertices(i3d, v, idx, 3, normals, PRIM_TRIANGLE_LIST), SUCCESS);
  for (const Vertex& x : v) EXPECT_EQ(x.r, 7);
}

const ListCase kLists[] = {
    {"ListOfFirstThree", PRIM_TRIANGLE_LIST, {0, 1, 2}, 1, {true, true, true, false, false, false}},
    {"ListOfLastThree", PRIM_TRIANGLE_LIST, {3, 4, 5}, 1, {false, false, false, true, true, true}},
    {"FanSkippingOne", PRIM_TRIANGLE_FAN, {0, 1, 2, 3, 4}, 3, {true, true, true, true, true, false}},
    {"StripOfFour", PRIM_TRIANGLE_STRIP, {0, 1, 5, 4}, 2, {true, true, false, false, true, true}},
};

INSTANTIATE_TEST_SUITE_P(Lists, LightVerticesTest, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace enginetest
