// The scene set-ups: the model kind, the engine state the scene needs and
// the matrix that places the model in front of the camera.
#include "scenes.h"

#include "model/mesh.h"

namespace {

// Units in 16.16.
constexpr int32 UNITS(int32 n) { return n * 65536; }

constexpr Color SCENE_LIGHT_COLOUR = {255, 127, 100, 0};
// The material page shows and edits the alpha; an opaque surface is the
// natural start.
constexpr Material SCENE_MATERIAL = {{248, 191, 36, 255}, 50, 5};
constexpr Vector STRAIGHT_AHEAD = {0, 0, 16384};  // light direction, 16384 = 1.0
constexpr Vector SCENE_LIGHT_AIM = {2000, 3000, 65536};

constexpr Vector CUBE_TRANSLATION = {0, UNITS(-10), UNITS(200)};
constexpr Vector BALL_TRANSLATION = {0, UNITS(-15), UNITS(200)};
constexpr Vector SPHERE_TRANSLATION = {0, UNITS(-40), UNITS(512)};
constexpr Vector FIELD_TRANSLATION = {0, UNITS(-100), UNITS(128)};
constexpr Vector LADYBUG_TRANSLATION = {0, UNITS(-40), UNITS(600)};

constexpr int32 FIELD_TILT = 341;      // about 30 degrees
constexpr int32 LADYBUG_TURN = 2048;   // half a turn

constexpr int32 CULL_NONE = -1;
constexpr int32 CULL_BACK = 1;

// The engine's identity: 4096 = 1.0 on the diagonal, no translation.
constexpr Matrix IDENTITY_MATRIX = {{4096, 0, 0, 0, 0, 4096, 0, 0, 0, 0, 4096, 0}};

// Matrix words of the 3 x 3 diagonal.
constexpr int M_XX = 0;
// Each row has four words, so the diagonal entries lie five apart, at 0, 5 and 10.
constexpr int M_YY = 5;
constexpr int M_ZZ = 10;

void EraseDisplay(DemoApp* app) {
  IDISPLAY_DrawRect(AppDisplay(app), nullptr, RGB_NONE, RGB_NONE, IDF_RECT_FILL);
}

// Light 0 (diffuse) and light 1 (specular) with the same colour and aim.
void SetSceneLights(DemoApp* app, const Vector& direction, const char* diffuseError,
                    const char* specularError) {
  // One record serves both lights; only its which field changes between the calls. If the diffuse
  // light is refused, the specular one is still tried.
  Light light{};
  light.color = SCENE_LIGHT_COLOUR;
  light.direction = direction;
  light.which = LIGHT_DIFFUSED;
  if (I3D_SetLight(app->i3d, &light) != SUCCESS) DebugPrint("%s", diffuseError);
  light.which = LIGHT_SPECULAR;
  if (I3D_SetLight(app->i3d, &light) != SUCCESS) DebugPrint("%s", specularError);
}

// The unit vector has 4096 as 1.0 while a light direction has 16384, hence the factor of 4.
Vector SceneLightDirection(const Vector& unit) {
  return Vector{unit.x * 4, unit.y * 4, unit.z * 4};
}

// Multiplies before dividing, so that 9/10 is not lost to integer division: 4096 * 9 / 10 gives
// 3686. The other words are left alone, so this is a true scale only while the matrix holds no
// rotation, and a second call compounds the first.
void ScaleDiagonal(Matrix& m, int32 xx, int32 yy, int32 zz, int32 divisor) {
  m.m[M_XX] = m.m[M_XX] * xx / divisor;
  m.m[M_YY] = m.m[M_YY] * yy / divisor;
  m.m[M_ZZ] = m.m[M_ZZ] * zz / divisor;
}

bool HasEngine(DemoApp* app) { return app && app->i3d && app->i3dUtil; }

}  // namespace

// Returns false only when app or one of its engine interfaces is missing. A refused engine call is
// logged and the set-up carries on, so true does not mean that every setting was accepted. The
// other set-ups follow the same rule.
boolean SetupCubeScene(DemoApp* app) {
  if (!HasEngine(app)) return false;
  app->modelKind = MODEL_CUBE;
  SetSceneLights(app, STRAIGHT_AHEAD, "Error: setting light", "Error: setting light");
  if (I3D_SetRenderMode(app->i3d, TEXTURE_REPLACE) != SUCCESS) {
    DebugPrint("Error: setting render mode");
  }
  EraseDisplay(app);
  I3D_ResetFrame(app->i3d);
  if (I3D_SetCullingMode(app->i3d, CULL_BACK) != SUCCESS) DebugPrint("Error: setting culling mode");
  // The translation call further down writes just the translation words, so the identity has to be
  // in place first; otherwise the rotation and scale of the scene shown before would remain.
  if (I3DUtil_SetIdentityMatrix(app->i3dUtil, &app->modelMatrix) != SUCCESS) {
    DebugPrint("Error: can't set identity");
  }
  app->translation = CUBE_TRANSLATION;
  if (I3DUtil_SetTranslationMatrix(app->i3dUtil, &app->translation, &app->modelMatrix) !=
      SUCCESS) {
    DebugPrint("Error: setting translation matrix");
  }
  // Copied last so that it matches the finished placement; a change made to modelMatrix after this
  // line would be missing from baseModelMatrix.
  app->baseModelMatrix = app->modelMatrix;
  return true;
}

boolean SetupBallScene(DemoApp* app) {
  if (!HasEngine(app)) return false;
  app->modelKind = MODEL_BALL;
  Vector unit{};
  // The aim only gives a direction and must be brought to unit length before it is scaled for the
  // light. Its Z part is more than twenty times X or Y, so the light runs nearly straight ahead.
  if (I3DUtil_GetUnitVector(app->i3dUtil, &SCENE_LIGHT_AIM, &unit) != SUCCESS) {
    DebugPrint("Error: gettings unit vector");
  }
  SetSceneLights(app, SceneLightDirection(unit), "Error: setting light", "Error: setting light");
  if (I3D_SetMaterial(app->i3d, &SCENE_MATERIAL) != SUCCESS) DebugPrint("Error: setting material");
  if (I3D_SetRenderMode(app->i3d, SMOOTH_SHADING) != SUCCESS) {
    DebugPrint("Error: setting render mode");
  }
  EraseDisplay(app);
  I3D_ResetFrame(app->i3d);
  // Back-face culling relies on BuildBallMesh winding its caps and bands the same way.
  if (I3D_SetCullingMode(app->i3d, CULL_BACK) != SUCCESS) DebugPrint("Error: setting culling mode");
  if (I3DUtil_SetIdentityMatrix(app->i3dUtil, &app->modelMatrix) != SUCCESS) {
    DebugPrint("Error: can't set identity");
  }
  // Nine tenths, before the translation goes in.
  ScaleDiagonal(app->modelMatrix, 9, 9, 9, 10);
  app->translation = BALL_TRANSLATION;
  if (I3DUtil_SetTranslationMatrix(app->i3dUtil, &app->translation, &app->modelMatrix) !=
      SUCCESS) {
    DebugPrint("Error: setting translation matrix");
  }
  app->baseModelMatrix = app->modelMatrix;
  return true;
}

// Here the scale comes after the translation, the reverse of SetupBallScene. Either order works
// because only the diagonal is scaled: 4096 / 6 leaves 682 there, and the model still stands at
// the full depth of 512 units.
boolean SetupSphereScene(DemoApp* app) {
  if (!HasEngine(app)) return false;
  app->modelKind = MODEL_SPHERE;
  Vector unit{};
  I3DUtil_GetUnitVector(app->i3dUtil, &SCENE_LIGHT_AIM, &unit);
  SetSceneLights(app, SceneLightDirection(unit), "Error: Diffused light not set",
                 "Error: Specular light not set");
  if (I3D_SetMaterial(app->i3d, &SCENE_MATERIAL) != SUCCESS) DebugPrint("Error: setting material");
  if (I3D_SetRenderMode(app->i3d, SMOOTH_SHADING) != SUCCESS) {
    DebugPrint("Error: Problem setting render mode");
  }
  EraseDisplay(app);
  I3D_ResetFrame(app->i3d);
  if (I3D_SetCullingMode(app->i3d, CULL_NONE) != SUCCESS) {
    DebugPrint("Error: Problem setting culling mode");
  }
  if (I3DUtil_SetIdentityMatrix(app->i3dUtil, &app->modelMatrix) != SUCCESS) {
    DebugPrint("Error: can't set identity");
  }
  app->translation = SPHERE_TRANSLATION;
  if (I3DUtil_SetTranslationMatrix(app->i3dUtil, &app->translation, &app->modelMatrix) !=
      SUCCESS) {
    DebugPrint("Error: can't set translation mtx");
  }
  // A sixth of the model's size; only the diagonal, so the translation stays.
  ScaleDiagonal(app->modelMatrix, 1, 1, 1, 6);
  app->baseModelMatrix = app->modelMatrix;
  return true;
}

// Sets no light, material or render mode, so those the engine holds on entry stay in force. It
// does not erase or reset the frame either; RenderField does both before drawing.
boolean SetupFieldScene(DemoApp* app) {
  if (!HasEngine(app)) return false;
  app->modelKind = MODEL_FIELD;
  if (I3DUtil_SetIdentityMatrix(app->i3dUtil, &app->modelMatrix) != SUCCESS) {
    DebugPrint("Error: can't set identity");
  }
  if (I3D_SetCullingMode(app->i3d, CULL_NONE) != SUCCESS) DebugPrint("Error: setting culling mode");
  app->translation = FIELD_TRANSLATION;
  if (I3DUtil_SetTranslationMatrix(app->i3dUtil, &app->translation, &app->modelMatrix) !=
      SUCCESS) {
    DebugPrint("Error: can't set translation");
  }
  Matrix tilt{};
  I3DUtil_GetRotateMatrix(app->i3dUtil, FIELD_TILT, &tilt, I3D_AXIS_X);
  // The product goes back into modelMatrix with tilt on the right, so vertices are tilted about
  // the model's own origin first and moved afterwards. With the order swapped, the translation
  // itself would be turned and the field would end up elsewhere.
  I3DUtil_MatrixMultiply(app->i3dUtil, &app->modelMatrix, &tilt);
  app->baseModelMatrix = app->modelMatrix;
  return true;
}

// The state in app must already be that of the topic being entered, because it decides whether the
// half turn is applied.
boolean SetupLadybugScene(DemoApp* app) {
  if (!HasEngine(app)) return false;
  app->modelKind = MODEL_LADYBUG;
  if (I3DUtil_SetIdentityMatrix(app->i3dUtil, &app->modelMatrix) != SUCCESS) {
    DebugPrint("Error: can't set identity");
  }
  app->translation = LADYBUG_TRANSLATION;
  if (I3DUtil_SetTranslationMatrix(app->i3dUtil, &app->translation, &app->modelMatrix) !=
      SUCCESS) {
    DebugPrint("Error: can't set translation");
  }
  // The Transform topic looks at the ladybug upright; the Projection topic turned over.
  if (app->state != STATE_TRANSFORM_MENU) {
    Matrix turn{};
    if (I3DUtil_GetRotateMatrix(app->i3dUtil, LADYBUG_TURN, &turn, I3D_AXIS_X) != SUCCESS) {
      DebugPrint("Error: rotation matrix");
    }
    if (I3DUtil_MatrixMultiply(app->i3dUtil, &app->modelMatrix, &turn) != SUCCESS) {
      DebugPrint("Error: matrix multiply");
    }
  }
  // The flag is written into the model's own face data, so it stays set after this scene. A null
  // ladybugModel makes SetModelShading return false, which is only logged here.
  if (!SetModelShading(app->ladybugModel, true)) DebugPrint("Error: setting shading mode");
  app->baseModelMatrix = app->modelMatrix;
  return true;
}

// Prepares only axisMatrix and axisTranslation, for RenderAxes to draw with; modelKind,
// modelMatrix and the engine's modes stay as they are. The axes start at the ladybug's own
// starting position.
boolean SetupAxisScene(DemoApp* app) {
  if (!HasEngine(app)) return false;
  // From the identity as a constant: a refused identity must not leave the
  // last visit's matrix to be stretched again.
  Matrix axes = IDENTITY_MATRIX;
  if (I3DUtil_SetIdentityMatrix(app->i3dUtil, &axes) != SUCCESS) {
    DebugPrint("Error: can't set identity");
  }
  app->axisTranslation = LADYBUG_TRANSLATION;
  // X and Y arrows to 9/4 of the mesh's length, Z to 3 times; before the
  // translation goes in.
  ScaleDiagonal(axes, 9, 9, 12, 4);
  app->axisMatrix = axes;
  if (I3DUtil_SetTranslationMatrix(app->i3dUtil, &app->axisTranslation, &app->axisMatrix) !=
      SUCCESS) {
    DebugPrint("Error: setting translation matrix");
  }
  return true;
}
