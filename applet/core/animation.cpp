// The animation step of the texture and blending pages: the cube turns by
// a fixed step per engine animation event, rebuilt from the scene's base
// matrix every time.
#include "applet/core/frame_loop.h"
#include "applet/scene/model/mesh.h"

namespace {

constexpr int32 ANGLE_LIMIT = 4096;
constexpr int32 AXIS_COUNT = 3;

}  // namespace

// Only the cube and the ball have a mesh here; every other kind gives null, so callers must check.
// The mesh stays owned by the app.
Mesh* GetModelMesh(DemoApp* app, ModelKind kind) {
  if (app == nullptr) return nullptr;
  if (kind == MODEL_CUBE) return app->cubeMesh;
  if (kind == MODEL_BALL) return app->ballMesh;
  return nullptr;
}

boolean RotateModel(DemoApp* app, int32 dx, int32 dy, int32 dz, const Vector* translation,
                    Matrix* target) {
  if (app == nullptr || translation == nullptr || target == nullptr) return false;
  app->angles[0] += dx;
  app->angles[1] += dy;
  app->angles[2] += dz;
  for (int32& angle : app->angles) {
    // Either limit itself is kept: in steps of 5 an angle climbs to 4095, and the next sum, 4100,
    // restarts at 0.
    if (angle > ANGLE_LIMIT || angle < -ANGLE_LIMIT) angle = 0;
  }

  // Starting from the base matrix keeps rounding errors from piling up over frames; the angles
  // alone carry the turn from one call to the next.
  MemCopy(target, &app->baseModelMatrix, sizeof(Matrix));
  Matrix rotation;
  for (int32 axis = 0; axis < AXIS_COUNT; ++axis) {
    if (I3DUtil_GetRotateMatrix(app->i3dUtil, app->angles[axis], &rotation, axis) != SUCCESS) {
      return false;
    }
    if (I3DUtil_MatrixMultiply(app->i3dUtil, target, &rotation) != SUCCESS) return false;
  }
  return I3DUtil_SetTranslationMatrix(app->i3dUtil, translation, target) == SUCCESS;
}

void StepAnimation(DemoApp* app) {
  if (app == nullptr) return;
  if (app->state == STATE_BLENDING) {
    Mesh* mesh = GetModelMesh(app, app->modelKind);
    if (mesh != nullptr) {
      // Rewritten on each step, so a changed alpha reaches the vertices at the next animation
      // event.
      for (uint32 i = 0; i < mesh->vertexCount; ++i) mesh->vertices[i].a = app->alpha;
    }
  } else if (app->state != STATE_TEXTURE) {
    return;
  }
  RotateModel(app, ANIMATION_STEP, ANIMATION_STEP, ANIMATION_STEP, &app->translation,
              &app->modelMatrix);
}
