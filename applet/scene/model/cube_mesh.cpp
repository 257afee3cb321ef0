// A cube of edge 62.5 units with a colour and texture coordinates at each
// corner, drawn as two fans around opposite corners.
#include "mesh.h"

namespace {

constexpr int32 H = 0x1F4000;  // 31.25: half the edge, 16.16

struct CubeVertex {
  int32 x, y, z;
  uint8 r, g, b, u, v;
};

constexpr uint32 CUBE_VERTEX_COUNT = 8;
constexpr uint8 CUBE_ALPHA = 63;
constexpr CubeVertex CUBE_VERTICES[CUBE_VERTEX_COUNT] = {
    {-H, -H, -H, 0, 0, 255, 0, 95},   {H, -H, -H, 255, 255, 0, 95, 95},
    {-H, H, -H, 0, 255, 255, 0, 0},   {-H, -H, H, 255, 0, 255, 95, 0},
    {H, H, H, 255, 0, 0, 0, 95},      {-H, H, H, 0, 255, 0, 95, 95},
    {H, -H, H, 0, 0, 255, 0, 0},      {H, H, -H, 255, 0, 0, 95, 0},
};

constexpr uint16 CUBE_LIST_COUNT = 2;
constexpr uint16 CUBE_INDEX_COUNTS[CUBE_LIST_COUNT] = {8, 8};
// Fan around corner 0 (-,-,-), then around the opposite corner 4 (+,+,+).
constexpr uint16 CUBE_INDICES[CUBE_LIST_COUNT][8] = {{0, 1, 6, 3, 5, 2, 7, 1},
                                                     {4, 5, 3, 6, 1, 7, 2, 5}};

}  // namespace

Mesh* BuildCubeMesh(DemoApp* app) {
  if (!app) return nullptr;
  Mesh* mesh = CreateMesh(CUBE_VERTEX_COUNT, CUBE_LIST_COUNT, CUBE_INDEX_COUNTS);
  if (!mesh) return nullptr;

  for (uint32 i = 0; i < CUBE_VERTEX_COUNT; ++i) {
    const CubeVertex& c = CUBE_VERTICES[i];
    mesh->positions[i] = Vector{c.x, c.y, c.z};
    Vertex& v = mesh->vertices[i];
    v = Vertex{};
    v.r = c.r;
    v.g = c.g;
    v.b = c.b;
    v.a = CUBE_ALPHA;
    v.u = c.u;
    v.v = c.v;
  }
  for (uint16 l = 0; l < CUBE_LIST_COUNT; ++l) {
    IndexList& list = mesh->lists[l];
    for (uint32 i = 0; i < list.indexCount; ++i) list.indices[i] = CUBE_INDICES[l][i];
    mesh->types[l] = PRIM_TRIANGLE_FAN;
    list.primitiveCount = list.indexCount - 2;
  }
  return mesh;
}
