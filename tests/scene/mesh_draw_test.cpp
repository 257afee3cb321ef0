// Submitting meshes (normals once) and drawing them (transform, per-list
// lighting, one draw call per list) through the real engine.
#include <cstring>

#include "applet/scene/model/mesh.h"
#include "applet/scene/scenes.h"
#include "scene_fixture.h"

namespace {

// Compares bytes, so the matrices must agree exactly, with no rounding allowed.
bool SameMatrix(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool NormalIsZero(const VertexNormal& n) { return n.x == 0 && n.y == 0 && n.z == 0; }

class MeshDraw : public StartedApplet {
 protected:
  void SetUp() override {
    StartedApplet::SetUp();
    // Runs after the base set-up, which starts the applet that holds the engine interface used
    // here.
    I3D_ResetFrame(app->i3d);
  }
};

TEST_F(MeshDraw, WithoutAMatrixTheMeshIsDrawnWithTheIdentity) {
  Mesh* cube = app->cubeMesh;
  ASSERT_TRUE(DrawMesh(app, cube, nullptr, false));
  // Zeroed first, so a query that wrote nothing could not pass for the identity.
  Matrix modelView{};
  ASSERT_EQ(I3D_GetModelViewTransform(app->i3d, &modelView), SUCCESS);
  EXPECT_TRUE(SameMatrix(modelView, identity()));
  for (uint32 v = 0; v < cube->vertexCount; ++v) {
    // The positions are the source and the vertices receive the transformed result, so under the
    // identity the two must be equal.
    EXPECT_EQ(cube->vertices[v].x, cube->positions[v].x) << v;
    EXPECT_EQ(cube->vertices[v].y, cube->positions[v].y) << v;
    EXPECT_EQ(cube->vertices[v].z, cube->positions[v].z) << v;
  }
}

TEST_F(MeshDraw, WithAMatrixTheVerticesAreMovedByItAndItStaysTheModelView) {
  Mesh* cube = app->cubeMesh;
  Matrix placed = identity();
  const Vector shift{Units(5), Units(-7), Units(300)};
  ASSERT_EQ(I3DUtil_SetTranslationMatrix(app->i3dUtil, &shift, &placed), SUCCESS);
  ASSERT_TRUE(DrawMesh(app, cube, &placed, false));
  Matrix modelView{};
  ASSERT_EQ(I3D_GetModelViewTransform(app->i3d, &modelView), SUCCESS);
  EXPECT_TRUE(SameMatrix(modelView, placed));
  for (uint32 v = 0; v < cube->vertexCount; ++v) {
    // A translation only adds, so the result is compared exactly: a corner at x = 31.25 moved by 5
    // must land on 36.25.
    EXPECT_EQ(cube->vertices[v].x, cube->positions[v].x + shift.x) << v;
    EXPECT_EQ(cube->vertices[v].y, cube->positions[v].y + shift.y) << v;
    EXPECT_EQ(cube->vertices[v].z, cube->positions[v].z + shift.z) << v;
    // The transform leaves what the builder wrote.
    EXPECT_EQ(cube->vertices[v].a, 63);
  }
}

TEST_F(MeshDraw, AListOfUnknownTypeIsSkippedAndTheDrawStillSucceeds) {
  Mesh* cube = app->cubeMesh;
  // Any fan drawn now fails: only skipping both lists succeeds.
  handset.faults().failAlways("I3D_DrawTriangleFan");
  // This draw shows that the fault really bites. Without it, the success further down would not
  // prove that the fans were skipped.
  EXPECT_FALSE(DrawMesh(app, cube, &app->modelMatrix, false));
  const int32 saved[2] = {cube->types[0], cube->types[1]};
  cube->types[0] = 3;
  cube->types[1] = -1;
  EXPECT_TRUE(DrawMesh(app, cube, &app->modelMatrix, false));
  // The types go back before the last draw, which has to take the fan path again, this time with
  // the fault cleared.
  cube->types[0] = saved[0];
  cube->types[1] = saved[1];
  handset.faults().clear();
  EXPECT_TRUE(DrawMesh(app, cube, &app->modelMatrix, false));
}

struct FailingCall {
  const char* operation;
  Mesh* DemoApp::*mesh;
  // Whether the draw asks for lighting; the lighting call can only fail in a draw that makes it.
  bool lit;
};

class MeshDrawFailure : public MeshDraw, public ::testing::WithParamInterface<FailingCall> {};

TEST_P(MeshDrawFailure, AFailingEngineCallFailsTheDraw) {
  const FailingCall& c = GetParam();
  handset.faults().failNext(c.operation);
  EXPECT_FALSE(DrawMesh(app, app->*c.mesh, nullptr, c.lit));
  // The fault hits a single call, so an identical second draw must succeed. This also shows that a
  // failed draw leaves nothing behind that blocks the next one.
  EXPECT_TRUE(DrawMesh(app, app->*c.mesh, nullptr, c.lit)) << "only the one call failed";
}

// The mesh is picked to reach the call under test: the cube is made of fans, the axis of triangle
// lists, and the ball is drawn lit.
INSTANTIATE_TEST_SUITE_P(
    Calls, MeshDrawFailure,
    ::testing::Values(FailingCall{"I3DUtil_SetIdentityMatrix", &DemoApp::cubeMesh, false},
                      FailingCall{"I3D_SetModelViewTransform", &DemoApp::cubeMesh, false},
                      FailingCall{"I3D_TransformVertices", &DemoApp::cubeMesh, false},
                      FailingCall{"I3D_DrawTriangleFan", &DemoApp::cubeMesh, false},
                      FailingCall{"I3D_DrawTriangles", &DemoApp::axisMesh, false},
                      FailingCall{"I3D_LightVertices", &DemoApp::ballMesh, true}));

TEST_F(MeshDraw, AnUnlitMeshIsNeverLit) {
  handset.faults().failAlways("I3D_LightVertices");
  EXPECT_TRUE(DrawMesh(app, app->cubeMesh, nullptr, false));
  EXPECT_TRUE(DrawMesh(app, app->axisMesh, nullptr, false));
  // The lit ball fails under the same fault, which shows that it was active while the two unlit
  // draws succeeded.
  EXPECT_FALSE(DrawMesh(app, app->ballMesh, nullptr, true));
}

TEST_F(MeshDraw, TheLitBallGetsItsColoursFromTheLightsAndKeepsItsAlpha) {
  SetupBallScene(app);
  Mesh* ball = app->ballMesh;
  for (uint32 v = 0; v < ball->vertexCount; ++v) {
    // The colours are blacked out first, so any colour found after the draw was written by the
    // lighting.
    ball->vertices[v].r = ball->vertices[v].g = ball->vertices[v].b = 0;
  }
  ASSERT_TRUE(DrawMesh(app, ball, &app->modelMatrix, true));
  int coloured = 0;
  for (uint32 v = 0; v < ball->vertexCount; ++v) {
    const Vertex& x = ball->vertices[v];
    if (x.r || x.g || x.b) ++coloured;
    EXPECT_EQ(x.a, 63);
  }
  // One coloured vertex is enough, since vertices turned away from the lights may stay black.
  EXPECT_GT(coloured, 0);
}

TEST_F(MeshDraw, DrawingNothingFails) {
  EXPECT_FALSE(DrawMesh(app, nullptr, nullptr, false));
  EXPECT_FALSE(DrawMesh(nullptr, app->cubeMesh, nullptr, false));
}

TEST_F(StartedApplet, SubmitMeshStopsAtTheFirstListWhoseNormalsFail) {
  Mesh* axis = app->axisMesh;
  // Start-up has already computed the normals, so they are zeroed to make visible which vertices
  // this submission reaches.
  for (uint32 v = 0; v < axis->vertexCount; ++v) axis->normals[v] = VertexNormal{};
  handset.faults().failNext("I3D_ComputeNormals");
  EXPECT_FALSE(SubmitMesh(app, axis));
  // List 0 is the Y bar (vertices 0-7); the later lists would have reached 8-38.
  for (uint32 v = 8; v < axis->vertexCount; ++v) {
    EXPECT_TRUE(NormalIsZero(axis->normals[v])) << "vertex " << v << " was submitted";
  }
  // With the fault used up, the same mesh goes through, and all 39 vertices must get a normal.
  // This also shows that the zeros above came from stopping early.
  ASSERT_TRUE(SubmitMesh(app, axis));
  for (uint32 v = 0; v < axis->vertexCount; ++v) {
    EXPECT_FALSE(NormalIsZero(axis->normals[v])) << "vertex " << v;
  }
  EXPECT_FALSE(SubmitMesh(app, nullptr));
}

// Uses a bare handset instead of the fixture, because the fault has to be armed between creating
// the applet and starting it.
TEST(SceneStartUp, AMeshWhoseNormalsFailEndsTheStart) {
  host::Handset handset;
  ASSERT_EQ(handset.loadModule(AEEMod_Load), 0);
  ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
  handset.faults().failNext("I3D_ComputeNormals");
  EXPECT_FALSE(handset.sendEvent(EVT_APP_START));
  // The applet object outlives the refused start, so its fields show how far the start got.
  const DemoApp* app = reinterpret_cast<const DemoApp*>(handset.applet());
  ASSERT_NE(app, nullptr);
  // The axis was built before its submission failed, and its pointer is kept.
  EXPECT_NE(app->axisMesh, nullptr);
  EXPECT_EQ(app->cubeMesh, nullptr) << "nothing is built after the failing submission";
}

}  // namespace
