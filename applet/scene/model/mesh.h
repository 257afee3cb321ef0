// Meshes built in code: one allocation per mesh holding every array the
// engine needs to light and draw it.
#pragma once

#include "../../core/demo_app.h"

struct IndexList {
  uint16* indices;
  uint32 indexCount;
  uint32 primitiveCount;
};

struct Mesh {
  int32* types;
  Vertex* vertices;
  Vector* positions;
  VertexNormal* normals;
  uint32 vertexCount;
  IndexList* lists;
  uint16 listCount;
};

Mesh* CreateMesh(uint32 vertexCount, uint16 listCount, const uint16* indexCounts);
Mesh* BuildAxisMesh(DemoApp* app);
Mesh* BuildCubeMesh(DemoApp* app);
Mesh* BuildBallMesh(DemoApp* app);
boolean SubmitMesh(DemoApp* app, Mesh* mesh);
boolean DrawMesh(DemoApp* app, Mesh* mesh, const Matrix* matrix, boolean lit);
void FreeMesh(Mesh* mesh);
boolean SetModelShading(I3DModel* model, boolean on);

// Bytes CreateMesh allocates for these counts (0 when indexCounts is missing).
std::size_t MeshBlockSize(uint32 vertexCount, uint16 listCount, const uint16* indexCounts);
