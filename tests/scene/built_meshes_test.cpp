// The three meshes built at start-up: counts, index ranges, closed and
// consistently wound surfaces, the cube's two fans, the ball's rings.
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "applet/scene/model/mesh.h"
#include "scene_fixture.h"

namespace {

using Triangle = std::array<uint16, 3>;

// The triangles of one list, by its primitive type.
std::vector<Triangle> TrianglesOf(const Mesh& mesh, uint16 list) {
  const IndexList& l = mesh.lists[list];
  std::vector<Triangle> out;
  switch (mesh.types[list]) {
    case PRIM_TRIANGLE_LIST:
      // The bound is written as i + 2 < indexCount, not i < indexCount - 2, because the count is
      // unsigned and the subtraction would wrap for a list shorter than two. A trailing partial
      // triple is dropped here; the parameterized test below checks that the count divides by
      // three.
      for (uint32 i = 0; i + 2 < l.indexCount; i += 3) {
        out.push_back({l.indices[i], l.indices[i + 1], l.indices[i + 2]});
      }
      break;
    case PRIM_TRIANGLE_FAN:
      // Index 0 is the hub of every triangle, and each further pair of neighbours closes one: 8
      // indices give i = 1 to 6, so six triangles. The order hub, i, i + 1 is kept because the
      // winding check depends on it.
      for (uint32 i = 1; i + 1 < l.indexCount; ++i) {
        out.push_back({l.indices[0], l.indices[i], l.indices[i + 1]});
      }
      break;
    default:
      // This failure is not fatal, so the caller goes on with an empty triangle list.
      ADD_FAILURE() << "unexpected list type " << mesh.types[list];
  }
  return out;
}

// A closed surface wound one way: every directed edge once, and its reverse once.
void ExpectClosedAndConsistent(const std::vector<Triangle>& triangles, const char* what) {
  std::map<std::pair<int, int>, int> edges;
  for (const Triangle& t : triangles) {
    // The modulo closes the triangle: corners 4, 7, 9 count the edges 4-7, 7-9 and 9-4. Edges are
    // keyed by vertex index, not position, so two vertices at the same point do not join a
    // surface.
    for (int e = 0; e < 3; ++e) ++edges[{t[e], t[(e + 1) % 3]}];
  }
  for (const auto& [edge, count] : edges) {
    // A directed edge seen twice means that two triangles run along it the same way, because one
    // is wound against the other or is a duplicate.
    EXPECT_EQ(count, 1) << what << ": edge " << edge.first << "-" << edge.second << " repeated";
    // A missing reverse edge means that no neighbour runs back along this one: there is a hole, or
    // the neighbour is flipped.
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u)
        << what << ": edge " << edge.first << "-" << edge.second << " is open";
  }
}

struct MeshCase {
  const char* name;
  // A pointer to member, since the cases are built before any applet exists; the test applies it
  // to its own running applet.
  Mesh* DemoApp::*field;
  uint32 vertexCount;
  uint16 listCount;
  int32 type;
  uint32 triangles;
  uint8 alpha;
};

class BuiltMesh : public StartedApplet, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(BuiltMesh, CountsTypesAlphaAndIndexRange) {
  const MeshCase& c = GetParam();
  const Mesh* mesh = app->*c.field;
  // Fatal, because everything after it reads through the pointer.
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertexCount, c.vertexCount);
  ASSERT_EQ(mesh->listCount, c.listCount);
  uint32 triangles = 0;
  for (uint16 l = 0; l < mesh->listCount; ++l) {
    const IndexList& list = mesh->lists[l];
    EXPECT_EQ(mesh->types[l], c.type) << "list " << l;
    // A triangle list uses three indices per primitive, while a fan spends two before its first
    // triangle is complete and one for each: 36 indices make 12 triangles in a list, 8 make 6 in a
    // fan.
    const uint32 expected =
        c.type == PRIM_TRIANGLE_LIST ? list.indexCount / 3 : list.indexCount - 2;
    if (c.type == PRIM_TRIANGLE_LIST) {
      EXPECT_EQ(list.indexCount % 3, 0u) << "list " << l;
    } else {
      // With fewer than three indices the unsigned subtraction above would wrap to a huge expected
      // count, so the length is checked in its own right.
      EXPECT_GE(list.indexCount, 3u) << "list " << l;
    }
    EXPECT_EQ(list.primitiveCount, expected) << "list " << l;
    triangles += list.primitiveCount;
    for (uint32 i = 0; i < list.indexCount; ++i) {
      EXPECT_LT(list.indices[i], mesh->vertexCount) << "list " << l << " index " << i;
    }
  }
  // For the axis the sum is 3 arrows of 12 + 4 + 2 triangles, which makes 54.
  EXPECT_EQ(triangles, c.triangles);
  for (uint32 v = 0; v < mesh->vertexCount; ++v) {
    EXPECT_EQ(mesh->vertices[v].a, c.alpha) << "vertex " << v;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, BuiltMesh,
    ::testing::Values(MeshCase{"axis", &DemoApp::axisMesh, 39, 9, PRIM_TRIANGLE_LIST, 54, 255},
                      MeshCase{"cube", &DemoApp::cubeMesh, 8, 2, PRIM_TRIANGLE_FAN, 12, 63},
                      MeshCase{"ball", &DemoApp::ballMesh, 32, 1, PRIM_TRIANGLE_LIST, 60, 63}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartedApplet, EachArrowIsAClosedBarAndAClosedPyramidWithTheTipFurthestOut) {
  const Mesh& axis = *app->axisMesh;
  // The arrows lie in the mesh in the order Y, X, Z. This array and the tips below must keep that
  // order, since both are indexed by the arrow number.
  const int32 Vector::*along[3] = {&Vector::y, &Vector::x, &Vector::z};  // Y, X, Z arrows
  const Vector* tips[3] = {&app->axisEndY, &app->axisEndX, &app->axisEndZ};
  for (int arrow = 0; arrow < 3; ++arrow) {
    // Each arrow owns three consecutive lists, the bar first and then two for the pyramid, so
    // arrow 1 uses lists 3, 4 and 5.
    const uint16 first = static_cast<uint16>(3 * arrow);
    ExpectClosedAndConsistent(TrianglesOf(axis, first), "bar");
    // The pyramid is split over two lists, so they are joined before the check: the edges where
    // they meet find their reverse only in the other list.
    std::vector<Triangle> pyramid = TrianglesOf(axis, first + 1);
    for (const Triangle& t : TrianglesOf(axis, first + 2)) pyramid.push_back(t);
    ExpectClosedAndConsistent(pyramid, "pyramid");

    // The tip is the blue apex, the furthest point along its axis, on the
    // bar's centre line.
    int32 furthest = INT32_MIN;
    // Each arrow has 13 vertices of its own, so arrow 1 covers 13 to 25. The maximum is taken over
    // those alone, as another arrow's vertices say nothing about this tip.
    for (uint32 v = 13 * arrow; v < 13u * (arrow + 1); ++v) {
      furthest = std::max(furthest, axis.positions[v].*along[arrow]);
    }
    // The stored tip is compared with the mesh and then with a fixed length, so the two cannot
    // drift together unnoticed.
    EXPECT_EQ(tips[arrow]->*along[arrow], furthest);
    EXPECT_EQ(tips[arrow]->*along[arrow], Units(59.375));
    bool tipIsBlueVertex = false;
    for (uint32 v = 13 * arrow; v < 13u * (arrow + 1); ++v) {
      const Vector& p = axis.positions[v];
      const Vertex& c = axis.vertices[v];
      if (p.x == tips[arrow]->x && p.y == tips[arrow]->y && p.z == tips[arrow]->z) {
        // All three coordinates must match before the colour is read. If no vertex lies exactly on
        // the tip the flag stays false, and the test fails for that reason too.
        tipIsBlueVertex = c.r == 0 && c.g == 0 && c.b == 255;
      }
    }
    EXPECT_TRUE(tipIsBlueVertex) << "arrow " << arrow;
  }
}

TEST_F(StartedApplet, CubeFansCoverEachFaceOnceAndCloseTheCube) {
  const Mesh& cube = *app->cubeMesh;
  std::vector<Triangle> all;
  std::map<int, std::set<int>> listsOfFace;  // face id -> lists drawing it
  std::map<int, std::set<int>> cornersOfFace;
  for (uint16 l = 0; l < 2; ++l) {
    for (const Triangle& t : TrianglesOf(cube, l)) {
      all.push_back(t);
      // The face a triangle lies in: the coordinate its three corners share.
      int face = -1;
      for (int axis = 0; axis < 3; ++axis) {
        const int32 Vector::*c = axis == 0 ? &Vector::x : axis == 1 ? &Vector::y : &Vector::z;
        const int32 value = cube.positions[t[0]].*c;
        if (cube.positions[t[1]].*c == value && cube.positions[t[2]].*c == value) {
          // The id is twice the axis plus one for the positive side: x = -31.25 gives 0, x =
          // +31.25 gives 1, z = +31.25 gives 5. No cube coordinate is zero, as checked further
          // down, so the sign is enough to tell opposite faces apart.
          face = axis * 2 + (value > 0 ? 1 : 0);
        }
      }
      ASSERT_NE(face, -1) << "a triangle cuts through the cube";
      listsOfFace[face].insert(l);
      for (uint16 v : t) cornersOfFace[face].insert(v);
    }
  }
  EXPECT_EQ(all.size(), 12u);
  EXPECT_EQ(listsOfFace.size(), 6u);
  for (const auto& [face, lists] : listsOfFace) {
    // Four corners alone could come from two overlapping triangles. Together with the total of 12
    // and the closed-surface check below, they mean that each face is two triangles meeting along
    // a diagonal.
    EXPECT_EQ(lists.size(), 1u) << "face " << face << " drawn by both fans";
    EXPECT_EQ(cornersOfFace[face].size(), 4u) << "face " << face << " not covered";
  }
  ExpectClosedAndConsistent(all, "cube");
  for (uint32 v = 0; v < cube.vertexCount; ++v) {
    for (int32 c : {cube.positions[v].x, cube.positions[v].y, cube.positions[v].z}) {
      EXPECT_TRUE(c == Units(31.25) || c == -Units(31.25));
    }
    EXPECT_TRUE(cube.vertices[v].u == 0 || cube.vertices[v].u == 95);
    EXPECT_TRUE(cube.vertices[v].v == 0 || cube.vertices[v].v == 95);
  }
}

TEST_F(StartedApplet, BallIsAClosedSurfaceOnItsRadiusWoundOneWay) {
  const Mesh& ball = *app->ballMesh;
  const std::vector<Triangle> triangles = TrianglesOf(ball, 0);
  ExpectClosedAndConsistent(triangles, "ball");

  const double radius = 46.875;
  for (uint32 v = 0; v < ball.vertexCount; ++v) {
    const Vector& p = ball.positions[v];
    // Positions are 16.16 fixed point, so dividing by 65536 gives units that compare with the
    // radius.
    const double r = std::sqrt(std::pow(p.x / 65536.0, 2) + std::pow(p.y / 65536.0, 2) +
                               std::pow(p.z / 65536.0, 2));
    // The tolerance leaves room for rounding in the fixed-point positions.
    EXPECT_NEAR(r, radius, 0.1) << "vertex " << v;
  }
  // Every triangle faces the same way relative to the centre (none inside out).
  int outward = 0;
  for (const Triangle& t : triangles) {
    double a[3], b[3], c[3];
    for (int k = 0; k < 3; ++k) {
      const Vector& p = ball.positions[t[k]];
      double* d = k == 0 ? a : k == 1 ? b : c;
      d[0] = p.x / 65536.0;
      d[1] = p.y / 65536.0;
      d[2] = p.z / 65536.0;
    }
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // The cross product of two edges is the triangle's normal, and its direction follows the order
    // of the corners.
    const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                         u[0] * w[1] - u[1] * w[0]};
    // The normal is dotted with the sum of the corners, which is three times the triangle's
    // centre. The factor does not change the sign, and the ball is centred on the origin, so a
    // positive value means facing outward.
    const double centre = n[0] * (a[0] + b[0] + c[0]) + n[1] * (a[1] + b[1] + c[1]) +
                          n[2] * (a[2] + b[2] + c[2]);
    outward += centre > 0 ? 1 : -1;
  }
  // Either winding passes as long as it is uniform. One flipped triangle among the 60 would give
  // 59 - 1 = 58 and fail.
  EXPECT_EQ(std::abs(outward), static_cast<int>(triangles.size()));
}

TEST_F(StartedApplet, BallTextureCoordinatesWrapPastOneTurn) {
  const Mesh& ball = *app->ballMesh;
  struct Expect {
    uint32 vertex;
    uint8 u, v;
  };
  // Vertex 1 + 6r + k has longitude 3r + 6k in 36ths of a turn.
  const Expect cases[] = {
      {0, 127, 127},  {31, 127, 0},
      {1, 0, 106},    {2, 42, 106},  // ring 0
      {18, 0, 63},                   // ring 2, k 5: a full turn wraps to 0
      {24, 21, 42},                  // ring 3, k 5: 39/36 of a turn
      {30, 42, 21},                  // ring 4, k 5: 42/36 of a turn
      {25, 85, 21},                  // ring 4, k 0
  };
  for (const Expect& e : cases) {
    // Vertex 24 is 1 + 6 * 3 + 5, so its longitude is 9 + 30 = 39 steps. Less a full turn of 36
    // that leaves 3, and 3/36 of 255 is 21.25, hence 21.
    EXPECT_EQ(ball.vertices[e.vertex].u, e.u) << "vertex " << e.vertex;
    EXPECT_EQ(ball.vertices[e.vertex].v, e.v) << "vertex " << e.vertex;
  }
  // Longitudes past a turn land where the same angle less a turn would.
  const Vector& wrapped = ball.positions[18];  // ring 2, 36/36
  // Half a turn would also give z = 0, so the sign of x is needed to tell a full turn from it.
  EXPECT_NEAR(wrapped.z / 65536.0, 0.0, 0.05);
  EXPECT_GT(wrapped.x, 0);
}

TEST_F(StartedApplet, WithoutMemoryABuilderReturnsNoMeshButTheTipsAreKnown) {
  // The start has already filled in the tips. They are cleared so that the values checked below
  // can only come from the builders run here.
  app->axisEndX = app->axisEndY = app->axisEndZ = Vector{};
  for (Mesh* (*build)(DemoApp*) : {BuildAxisMesh, BuildCubeMesh, BuildBallMesh}) {
    // The fault is used up by one call, so it is armed again for each builder.
    handset.faults().failNext("MemAlloc");
    EXPECT_EQ(build(app), nullptr);
  }
  // The tips are set although the allocation failed, so code that reads them does not depend on
  // the mesh.
  EXPECT_EQ(app->axisEndX.x, Units(59.375));
  EXPECT_EQ(app->axisEndY.y, Units(59.375));
  EXPECT_EQ(app->axisEndZ.z, Units(59.375));
  EXPECT_EQ(app->axisEndZ.x, Units(1.875));
}

}  // namespace
