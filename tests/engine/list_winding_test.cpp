// The winding of a culled list: the per-frame passes (positions prepared in
// 1/16 units; the volume's flux sum alone for a list known closed) give the
// answer of the reference pass on every list, and a closed list changed after
// its submission is culled as any other list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/span_kernels.h"
#include "engine/submitted_lists.h"
#include "engine/transform.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

// The twelve triangles of a cube's surface, wound one way round: closed.
const std::uint16_t kCubeSurface[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                        2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};

int referenceOrientation(std::int32_t type, const std::uint16_t* indices, std::uint32_t triangles,
                         const std::vector<Vector>& p) {
  return engine::listOrientation(type, indices, triangles, [&p](std::uint16_t i, std::int64_t out[3]) {
    out[0] = p[i].x; out[1] = p[i].y; out[2] = p[i].z;
  });
}

// The positions in 1/16 units as the engine keeps them, a record a point.
struct Coarse {
  std::vector<engine::CoarsePoint> p;
  const engine::CoarsePoint* points() const { return p.data(); }
};

Coarse coarse(const std::vector<Vector>& p) {
  Coarse q;
  for (const Vector& v : p) {
    q.p.push_back({engine::coarseCoordinate(v.x), engine::coarseCoordinate(v.y), engine::coarseCoordinate(v.z), 0});
  }
  return q;
}

TEST(ListWindingTest, PerFramePassesAgreeWithTheReferenceOnRandomLists) {
  std::mt19937 random(14);
  // Coordinates from tiny to the full 32-bit range, where rounding to 1/16
  // unit and the 128-bit sums matter.
  const std::int32_t ranges[] = {40000, 1 << 20, 1 << 26, INT32_MAX};
  int closedSeen = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::int32_t range = ranges[round % 4];
    std::uniform_int_distribution<std::int32_t> coordinate(-range, range);
    std::vector<Vector> p(8);
    for (Vector& v : p) v = Vector{coordinate(random), coordinate(random), coordinate(random)};
    // A cube's surface with its corners moved anywhere (closed, and inside
    // out for half of them), then open lists of each type.
    const std::int32_t type = round % 3;
    std::vector<std::uint16_t> indices(kCubeSurface, kCubeSurface + 36);
    if (round % 2) std::reverse(indices.begin(), indices.end());
    std::uint32_t triangles = 12;
    if (round % 5 == 4) {
      std::uniform_int_distribution<int> corner(0, 7);
      indices.resize(3 + round % 7);
      for (auto& i : indices) i = static_cast<std::uint16_t>(corner(random));
      triangles = type == PRIM_TRIANGLE_LIST ? static_cast<std::uint32_t>(indices.size() / 3)
                                             : static_cast<std::uint32_t>(indices.size() - 2);
    }
    const std::int32_t listType = triangles == 12 ? PRIM_TRIANGLE_LIST : type;
    const int expected = referenceOrientation(listType, indices.data(), triangles, p);
    const auto q = coarse(p);
    ASSERT_EQ(engine::coarseListOrientation(listType, indices.data(), triangles, q.points()), expected) << round;
    engine::SubmittedLists lists;
    ASSERT_TRUE(lists.record(indices.data(), triangles, listType));
    const engine::SubmittedList* known = lists.find(indices.data(), listType);
    ASSERT_NE(known, nullptr);
    if (known->closed) {
      ++closedSeen;
      ASSERT_EQ(engine::closedListOrientation(listType, indices.data(), triangles, q.points()), expected) << round;
    }
  }
  EXPECT_GE(closedSeen, 3200);  // every whole cube surface (and the odd closed random list)
}

// A strip can close too: {0, 1, 2, 3, 0, 1} is a tetrahedron's surface, its
// odd triangles turned by the strip's corner rule. The closed pass agrees
// with the reference on tetrahedra of every size and either way round.
TEST(ListWindingTest, ClosedStripAgreesWithTheReferenceOnRandomTetrahedra) {
  std::mt19937 random(41);
  const std::int32_t ranges[] = {40000, 1 << 20, 1 << 26, INT32_MAX};
  for (int round = 0; round < 2000; ++round) {
    std::uniform_int_distribution<std::int32_t> coordinate(-ranges[round % 4], ranges[round % 4]);
    std::vector<Vector> p(4);
    for (Vector& v : p) v = Vector{coordinate(random), coordinate(random), coordinate(random)};
    const std::uint16_t strip[6] = {0, 1, 2, 3, 0, 1};
    engine::SubmittedLists lists;
    ASSERT_TRUE(lists.record(strip, 4, PRIM_TRIANGLE_STRIP));
    ASSERT_TRUE(lists.find(strip, PRIM_TRIANGLE_STRIP)->closed);
    const auto q = coarse(p);
    ASSERT_EQ(engine::closedListOrientation(PRIM_TRIANGLE_STRIP, strip, 4, q.points()),
              referenceOrientation(PRIM_TRIANGLE_STRIP, strip, 4, p))
        << round;
  }
}

struct ClosedCase {
  const char* name;
  std::vector<std::uint16_t> indices;
  bool closed;
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class ClosedListTest : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedListTest, IsClosedOnlyWhenEveryEdgeMeetsItsReverse) {
  const ClosedCase& c = GetParam();
  engine::SubmittedLists lists;
  const auto triangles = static_cast<std::uint32_t>(c.indices.size() / 3);
  ASSERT_TRUE(lists.record(c.indices.data(), triangles, PRIM_TRIANGLE_LIST));
  EXPECT_EQ(lists.find(c.indices.data(), PRIM_TRIANGLE_LIST)->closed, c.closed);
}

std::vector<std::uint16_t> cubeWith(int dropTriangle, int doubleTriangle) {
  std::vector<std::uint16_t> v;
  for (int t = 0; t < 12; ++t) {
    if (t == dropTriangle) continue;
    for (int n = 0; n < (t == doubleTriangle ? 2 : 1); ++n) v.insert(v.end(), kCubeSurface + 3 * t, kCubeSurface + 3 * t + 3);
  }
  return v;
}

const ClosedCase kClosedCases[] = {
    {"CubeSurface", cubeWith(-1, -1), true},
    {"CubeWithAHole", cubeWith(5, -1), false},
    {"CubeWithADoubledFace", cubeWith(-1, 5), false},
    {"TwoSidedTriangle", {0, 1, 2, 0, 2, 1}, true},
    {"OneTriangle", {0, 1, 2}, false},
};

INSTANTIATE_TEST_SUITE_P(Lists, ClosedListTest, ::testing::ValuesIn(kClosedCases),
                         [](const ::testing::TestParamInfo<ClosedCase>& i) { return std::string(i.param.name); });

class ListCullingTest : public EngineFixture {};

// A closed list submitted, then changed into an open one: the engine must
// not use what it knew of the old list. A two-sided triangle is closed; the
// same triangle twice is flat and open, so it counts as anticlockwise.
TEST_F(ListCullingTest, ListChangedAfterSubmissionIsCulledByItsNewWinding) {
  useDestination(64, 64);
  I3D_SetScreenMapping(i3d, 4096, 4096, 32, 32);
  I3D_SetCullingMode(i3d, 1);
  const std::vector<Vector> corners = {{-0x10000, -0x10000, 0x40000}, {-0x10000, 0x10000, 0x40000},
                                       {0x10000, 0, 0x40000}};
  std::vector<std::uint16_t> list = {0, 1, 2, 0, 2, 1};
  VertexNormal normals[3];
  ASSERT_EQ(I3D_ComputeNormals(i3d, normals, list.data(), 2, corners.data(), PRIM_TRIANGLE_LIST), SUCCESS);
  Vertex v[3] = {};
  ASSERT_EQ(I3D_TransformVertices(i3d, v, corners.data(), 3), SUCCESS);
  for (Vertex& x : v) { x.r = x.g = x.b = x.a = 255; }
  auto drawnPixels = [&](const std::uint16_t* indices) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    EXPECT_EQ(I3D_DrawTriangles(i3d, v, indices, 2, 3), SUCCESS);
    renderFrame();
    return countPixels(0xFFFF);
  };
  EXPECT_GT(drawnPixels(list.data()), 0);  // one side always faces the viewer
  const std::vector<std::uint16_t> fresh = {0, 1, 2, 0, 1, 2};  // never submitted
  std::copy(fresh.begin(), fresh.end(), list.begin());
  EXPECT_EQ(drawnPixels(list.data()), drawnPixels(fresh.data()));
}

TEST_F(ListCullingTest, IndexPastTheVertexCountIsRefusedAnywhereInALongList) {
  useDestination(16, 16);
  std::vector<Vertex> tri(3, vertex(0, 0, 4));
  for (std::size_t bad = 0; bad < 30; ++bad) {
    std::vector<std::uint16_t> indices(30, 1);
    indices[bad] = 3;
    EXPECT_EQ(I3D_DrawTriangles(i3d, tri.data(), indices.data(), 10, 3), EBADPARM) << bad;
  }
}

// Long closed lists take their sum in SIMD lanes, whole steps of triangles
// and a tail: on every target the answer is the reference pass's, for many
// cubes with corners anywhere (each turned either way, so the sum is often
// near zero), at every coordinate range.
class ClosedWindingLanesTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::useSpanKernelTarget(-1); }
};

TEST_F(ClosedWindingLanesTest, EveryTargetAgreesWithTheReference) {
  const std::int32_t ranges[] = {40000, 1 << 20, 1 << 26, INT32_MAX};
  const int targets = engine::spanKernelTargetCount();
  for (int target = 0; target < (targets == 0 ? 1 : targets); ++target) {
    const char* name = engine::useSpanKernelTarget(target);
    std::mt19937 random(77);
    for (int round = 0; round < 400; ++round) {
      std::uniform_int_distribution<std::int32_t> coordinate(-ranges[round % 4], ranges[round % 4]);
      const int cubes = 1 + round % 45;
      std::vector<Vector> p(8 * static_cast<std::size_t>(cubes));
      for (Vector& v : p) v = Vector{coordinate(random), coordinate(random), coordinate(random)};
      std::vector<std::uint16_t> indices;
      for (int k = 0; k < cubes; ++k) {
        std::vector<std::uint16_t> cube(kCubeSurface, kCubeSurface + 36);
        if (random() % 2) std::reverse(cube.begin(), cube.end());
        for (std::uint16_t i : cube) indices.push_back(static_cast<std::uint16_t>(8 * k + i));
      }
      const std::uint32_t triangles = static_cast<std::uint32_t>(indices.size() / 3);
      engine::SubmittedLists lists;
      ASSERT_TRUE(lists.record(indices.data(), triangles, PRIM_TRIANGLE_LIST));
      ASSERT_TRUE(lists.find(indices.data(), PRIM_TRIANGLE_LIST)->closed);
      const auto q = coarse(p);
      ASSERT_EQ(engine::closedListOrientation(PRIM_TRIANGLE_LIST, indices.data(), triangles, q.points()),
                referenceOrientation(PRIM_TRIANGLE_LIST, indices.data(), triangles, p))
          << name << " round " << round;
    }
  }
}

}  // namespace
}  // namespace enginetest
