// The render passes: one frame of the active scene each, handed to the
// engine with I3D_StartFrame; the engine reports it through the frame
// callback.
#include "scenes.h"

#include "../core/frame_loop.h"
#include "model/mesh.h"

namespace {

constexpr uint16 SCENE_BACKGROUND_ID = 5014;
constexpr int32 CULL_NONE = -1;
constexpr int32 ALL_PARTS = -1;

void EraseScene(DemoApp* app) {
  IDISPLAY_DrawRect(AppDisplay(app), &app->sceneRect, RGB_NONE, RGB_NONE, IDF_RECT_FILL);
}

void StartFrame(DemoApp* app) {
  const int status = I3D_StartFrame(app->i3d);
  if (status != SUCCESS) DebugPrint("Error: StartFrame() failed");
  NoteFrameStart(app, status);
}

void RenderMesh(DemoApp* app, Mesh* mesh, boolean lit) {
  if (!app || !app->i3d) return;
  EraseScene(app);
  I3D_ResetFrame(app->i3d);
  DrawSceneBackground(app, SCENE_BACKGROUND_ID);
  if (!DrawMesh(app, mesh, &app->modelMatrix, lit)) DebugPrint("Error: can't render object");
  StartFrame(app);
}

// Adds the model to the frame; the caller opens and starts the frame.
void DrawModel(DemoApp* app, I3DModel* model) {
  if (!model) {
    DebugPrint("Error: can't draw model");
    return;
  }
  if (I3DModel_SetModelViewTransform(model, &app->modelMatrix, ALL_PARTS) != SUCCESS) {
    DebugPrint("Error: model-view transform not set");
  }
  if (I3DModel_Draw(model, app->i3d) != SUCCESS) DebugPrint("Error: can't draw model");
}

}  // namespace

void RenderCube(DemoApp* app) { RenderMesh(app, app ? app->cubeMesh : nullptr, false); }

void RenderBall(DemoApp* app) { RenderMesh(app, app ? app->ballMesh : nullptr, true); }

void RenderSphere(DemoApp* app) {
  if (!app || !app->i3d) return;
  EraseScene(app);
  I3D_ResetFrame(app->i3d);
  DrawSceneBackground(app, SCENE_BACKGROUND_ID);
  DrawModel(app, app->sphereModel);
  StartFrame(app);
}

void RenderField(DemoApp* app) {
  if (!app || !app->i3d) return;
  EraseScene(app);
  I3D_ResetFrame(app->i3d);
  DrawModel(app, app->fieldModel);
  StartFrame(app);
}

void RenderLadybug(DemoApp* app) {
  if (!app || !app->i3d) return;
  EraseScene(app);
  I3D_ResetFrame(app->i3d);
  DrawModel(app, app->ladybugModel);
  if (app->state == STATE_ROTATE || app->state == STATE_TRANSLATE) RenderAxes(app);
  StartFrame(app);
}

void RenderAxes(DemoApp* app) {
  if (!app || !app->i3d) return;
  I3D* i3d = app->i3d;
  // A mode that cannot be read has no value to go back to; it is left as the
  // axes need it.
  int32 culling = 0;
  int32 render = 0;
  const bool haveCulling = I3D_GetCullingMode(i3d, &culling) == SUCCESS;
  if (!haveCulling) DebugPrint("Error: Getting Culling Mode");
  const bool haveRender = I3D_GetRenderMode(i3d, &render) == SUCCESS;
  if (!haveRender) DebugPrint("Error: Getting Render Mode");

  if (I3D_SetCullingMode(i3d, CULL_NONE) != SUCCESS) DebugPrint("Error: Setting Culling Mode");
  if (I3D_SetRenderMode(i3d, SMOOTH_SHADING) != SUCCESS) DebugPrint("Error: Setting Render Mode");
  if (!DrawMesh(app, app->axisMesh, &app->axisMatrix, false)) DebugPrint("Error: Can't draw axis");

  if (haveCulling && I3D_SetCullingMode(i3d, culling) != SUCCESS) {
    DebugPrint("Error: Setting Culling Mode");
  }
  if (haveRender && I3D_SetRenderMode(i3d, render) != SUCCESS) {
    DebugPrint("Error: Setting Render mode Mode");
  }
}
