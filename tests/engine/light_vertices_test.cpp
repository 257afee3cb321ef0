// I3D_LightVertices writes the colour of the vertices its list uses and of
// no other vertex, whatever vertex count it is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
