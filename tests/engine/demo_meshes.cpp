/*
 * Builds a coloured cube and a ball as vertex, position and index arrays, then passes them to the
 * engine. The builders only size the normals; submitMesh has them computed from the index lists,
 * so it must run before drawMesh is called with lit set. drawMesh can then be repeated with a new
 * transform.
 */
#include "demo_meshes.h"

namespace enginetest {
namespace {

constexpr std::int32_t kHalf = 0x1F4000;  // 31.25 in 16.16

}  // namespace

DemoMesh buildCube() {
  DemoMesh m;
  struct Row { int sx, sy, sz; std::uint8_t r, g, b, u, v; };
  const Row rows[8] = {{-1, -1, -1, 0, 0, 255, 0, 95},   {1, -1, -1, 255, 255, 0, 95, 95},
                       {-1, 1, -1, 0, 255, 255, 0, 0},   {-1, -1, 1, 255, 0, 255, 95, 0},
                       {1, 1, 1, 255, 0, 0, 0, 95},      {-1, 1, 1, 0, 255, 0, 95, 95},
                       {1, -1, 1, 0, 0, 255, 0, 0},      {1, 1, -1, 255, 0, 0, 95, 0}};
  for (const Row& r : rows) {
    m.positions.push_back(Vector{r.sx * kHalf, r.sy * kHalf, r.sz * kHalf});
    Vertex v{};
    v.r = r.r; v.g = r.g; v.b = r.b; v.a = 63; v.u = r.u; v.v = r.v;
    m.vertices.push_back(v);
  }
  m.normals.resize(8);
  // Each fan covers the three faces that meet at its first corner: around 0, the indices 1, 6, 3
  // make the -y face, 3, 5, 2 the -x face and 2, 7, 1 the -z face. Corner 4 lies opposite and
  // covers the rest.
  m.lists.push_back({PRIM_TRIANGLE_FAN, {0, 1, 6, 3, 5, 2, 7, 1}});
  m.lists.push_back({PRIM_TRIANGLE_FAN, {4, 5, 3, 6, 1, 7, 2, 5}});
  return m;
}

DemoMesh buildBall(I3DUtil* util) {
  DemoMesh m;
  m.positions.resize(32);
  m.vertices.resize(32);
  m.normals.resize(32);
  m.positions[0] = Vector{0, 0x2EE000, 0};
  m.vertices[0].u = 127; m.vertices[0].v = 127;
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k < 6; ++k) {
      const int i = 1 + 6 * r + k;
      // Angles count 36ths of a turn. Rings lie 30 degrees apart, and 3 * r twists each one 30
      // degrees past the last, so its corners fall between its neighbour's.
      const std::int32_t L = 3 * (r + 1), M = 3 * r + 6 * k;
      const std::int32_t lat = L * 4096 / 36, lon = M * 4096 / 36;
      const std::int32_t sl = I3DUtil_Sin(util, lat), cl = I3DUtil_Cos(util, lat);
      // Shifting by 8 first keeps the product within 32 bits: a sine and cosine of 4096 give 65536
      // * 3000 >> 6, or 0x2EE000, the pole's radius.
      m.positions[i].x = ((I3DUtil_Cos(util, lon) * sl) >> 8) * 3000 >> 6;
      m.positions[i].y = (cl * 3000) >> 2;
      m.positions[i].z = ((I3DUtil_Sin(util, lon) * sl) >> 8) * 3000 >> 6;
      m.vertices[i].u = static_cast<std::uint8_t>(M * 256 / 36);
      m.vertices[i].v = static_cast<std::uint8_t>(127 - (L * 128 / 18));
    }
  }
  m.positions[31] = Vector{0, -0x2EE000, 0};
  m.vertices[31].u = 127; m.vertices[31].v = 0;
  for (auto& v : m.vertices) v.a = 63;
  DemoList list{PRIM_TRIANGLE_LIST, {6, 0, 5, 5, 0, 4, 4, 0, 3, 3, 0, 2, 2, 0, 1, 1, 0, 6}};
  for (int k = 0; k < 6; ++k) {
    const std::uint16_t p = 1 + k, q = 1 + (k + 1) % 6, s = 7 + k, t = 7 + (k + 1) % 6;
    list.indices.insert(list.indices.end(), {p, s, q, q, s, t});
  }
  // Each later band repeats the one 36 indices back, moved on by a ring of six vertices.
  for (int i = 54; i < 162; ++i) list.indices.push_back(list.indices[i - 36] + 6);
  for (int k = 0; k < 6; ++k) {
    list.indices.insert(list.indices.end(), {static_cast<std::uint16_t>(25 + k), 31,
                                             static_cast<std::uint16_t>(25 + (k + 1) % 6)});
  }
  m.lists.push_back(list);
  return m;
}

int submitMesh(I3D* i3d, DemoMesh& mesh) {
  for (DemoList& l : mesh.lists) {
    // A fan or strip must hold at least two indices, or the unsigned subtraction wraps; the cube's
    // 8 make 6 triangles.
    const std::uint32_t tris = l.type == PRIM_TRIANGLE_LIST ? l.indices.size() / 3 : l.indices.size() - 2;
    const int s = I3D_ComputeNormals(i3d, mesh.normals.data(), l.indices.data(), tris,
                                     mesh.positions.data(), l.type);
    if (s != SUCCESS) return s;
  }
  return SUCCESS;
}

int drawMesh(I3D* i3d, DemoMesh& mesh, const Matrix& transform, bool lit) {
  const std::uint32_t n = static_cast<std::uint32_t>(mesh.vertices.size());
  int s = I3D_SetModelViewTransform(i3d, &transform);
  if (s == SUCCESS) s = I3D_TransformVertices(i3d, mesh.vertices.data(), mesh.positions.data(), n);
  for (DemoList& l : mesh.lists) {
    // A failed transform also stops here, so the first failing status is the one returned.
    if (s != SUCCESS) break;
    if (lit) {
      s = I3D_LightVertices(i3d, mesh.vertices.data(), l.indices.data(), n, mesh.normals.data(), l.type);
      if (s != SUCCESS) break;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(l.indices.size());
    if (l.type == PRIM_TRIANGLE_LIST) {
      s = I3D_DrawTriangles(i3d, mesh.vertices.data(), l.indices.data(), count / 3, n);
    } else if (l.type == PRIM_TRIANGLE_FAN) {
      s = I3D_DrawTriangleFan(i3d, mesh.vertices.data(), l.indices.data(), count - 2, n);
    } else {
      s = I3D_DrawTriangleStrip(i3d, mesh.vertices.data(), l.indices.data(), count - 2, n);
    }
  }
  return s;
}

}  // namespace enginetest
