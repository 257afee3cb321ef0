// Handing meshes to the engine: normals once at start-up, then one
// transform, per-list lighting and one draw call per list every frame.
#include "mesh.h"

boolean SubmitMesh(DemoApp* app, Mesh* mesh) {
  if (!app || !mesh || !app->i3d) return false;
  for (uint16 i = 0; i < mesh->listCount; ++i) {
    const IndexList& list = mesh->lists[i];
    if (I3D_ComputeNormals(app->i3d, mesh->normals, list.indices, list.primitiveCount,
                           mesh->positions, mesh->types[i]) != SUCCESS) {
      return false;
    }
  }
  return true;
}

namespace {

int DrawList(I3D* i3d, const Mesh* mesh, uint16 i) {
  const IndexList& list = mesh->lists[i];
  switch (mesh->types[i]) {
    case PRIM_TRIANGLE_LIST:
      return I3D_DrawTriangles(i3d, mesh->vertices, list.indices, list.indexCount / 3,
                               mesh->vertexCount);
    case PRIM_TRIANGLE_FAN:
      return I3D_DrawTriangleFan(i3d, mesh->vertices, list.indices, list.indexCount - 2,
                                 mesh->vertexCount);
    case PRIM_TRIANGLE_STRIP:
      return I3D_DrawTriangleStrip(i3d, mesh->vertices, list.indices, list.indexCount - 2,
                                   mesh->vertexCount);
    default:
      return SUCCESS;  // a type the engine has no draw call for: nothing to draw
  }
}

}  // namespace

boolean DrawMesh(DemoApp* app, Mesh* mesh, const Matrix* matrix, boolean lit) {
  if (!app || !mesh || !app->i3d || !app->i3dUtil) return false;
  I3D* i3d = app->i3d;

  Matrix local;
  if (I3DUtil_SetIdentityMatrix(app->i3dUtil, &local) != SUCCESS) return false;
  if (matrix && I3DUtil_MatrixMultiply(app->i3dUtil, &local, matrix) != SUCCESS) return false;
  if (I3D_SetModelViewTransform(i3d, &local) != SUCCESS) return false;
  if (I3D_TransformVertices(i3d, mesh->vertices, mesh->positions, mesh->vertexCount) != SUCCESS) {
    return false;
  }

  for (uint16 i = 0; i < mesh->listCount; ++i) {
    // Lit right before its own draw, list after list.
    if (lit && I3D_LightVertices(i3d, mesh->vertices, mesh->lists[i].indices, mesh->vertexCount,
                                 mesh->normals, mesh->types[i]) != SUCCESS) {
      return false;
    }
    if (DrawList(i3d, mesh, i) != SUCCESS) return false;
  }
  return true;
}
