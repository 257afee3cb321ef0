// The applet's built-in cube and ball, built from their published vertex and
// index tables, for rendering the demo scenes without the applet.
#pragma once

#include <cstdint>
#include <vector>

#include "applet/platform/i3d.h"
#include "applet/platform/i3dutil.h"

namespace enginetest {

struct DemoList {
  std::int32_t type;
  std::vector<std::uint16_t> indices;
};

struct DemoMesh {
  std::vector<Vertex> vertices;
  std::vector<Vector> positions;
  std::vector<VertexNormal> normals;
  std::vector<DemoList> lists;
};

DemoMesh buildCube();
DemoMesh buildBall(I3DUtil* util);

// The applet's mesh steps: normals once; per frame transform, light, draw.
int submitMesh(I3D* i3d, DemoMesh& mesh);
int drawMesh(I3D* i3d, DemoMesh& mesh, const Matrix& transform, bool lit);

}  // namespace enginetest
