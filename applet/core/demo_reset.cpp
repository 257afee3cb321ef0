// Engine defaults and the reset of every page selection, run at start and
// on every topic entry.
#include "applet/core/applet.h"

namespace {

constexpr uint16 DEFAULT_TEXTURE_ID = 5012;
constexpr int32 UNIT_SCALE = 4096;
constexpr uint16 DEFAULT_NEAR = 1;
constexpr uint16 DEFAULT_FAR = 3072;
constexpr uint16 DEFAULT_FOCAL_LENGTH = 256;
constexpr int32 LIGHT_DIRECTION_Z = 16384;
constexpr Color DEFAULT_LIGHT_COLOR = {128, 128, 128, 255};

// Sets the default texture, with or without its bitmap.
int SetDefaultTexture(DemoApp* app) {
  Texture texture;
  MemFill(&texture, 0, sizeof(texture));
  texture.BorderColorIndex = 255;
  texture.image = static_cast<IBitmap*>(
      ISHELL_LoadResObject(AppShell(app), QUANDRIX_RES_FILE, DEFAULT_TEXTURE_ID, CLASS_BITMAP));
  // A bitmap that failed to load still goes to the engine as a null image, where TextureModel
  // would give up.
  const int result = I3D_SetTexture(app->i3d, &texture);
  // The reference taken by the load is dropped whether or not the engine accepted the texture.
  if (texture.image != nullptr) IBITMAP_Release(texture.image);
  return result;
}

int SetDefaultLight(DemoApp* app, int32 which) {
  Light light;
  MemFill(&light, 0, sizeof(light));
  light.which = which;
  light.color = DEFAULT_LIGHT_COLOR;
  // x and y stay 0 from the fill, so the direction lies along z alone.
  light.direction.z = LIGHT_DIRECTION_Z;
  return I3D_SetLight(app->i3d, &light);
}

}  // namespace

// Needs the engine objects and deviceInfo that InitApp fills in. The first refused call ends the
// reset: earlier engine settings stay changed, and the selections below keep their old values. The
// translation, alpha and base matrix are not touched.
boolean ResetDemo(DemoApp* app) {
  if (app == nullptr) return false;
  I3D* i3d = app->i3d;

  // The last two arguments are the middle of the screen: a 176 by 220 display gives 88 and 110.
  if (I3D_SetScreenMapping(i3d, UNIT_SCALE, UNIT_SCALE, app->deviceInfo.cxScreen / 2,
                           app->deviceInfo.cyScreen / 2) != SUCCESS) {
    return false;
  }
  if (I3D_SetViewDepth(i3d, DEFAULT_NEAR, DEFAULT_FAR) != SUCCESS) return false;
  if (I3D_SetFocalLength(i3d, DEFAULT_FOCAL_LENGTH) != SUCCESS) return false;
  if (I3D_SetRenderMode(i3d, SMOOTH_SHADING) != SUCCESS) return false;
  if (I3D_SetLightingMode(i3d, DIFFUSED_COLOR_SPECULAR) != SUCCESS) return false;

  app->textureImageId = DEFAULT_TEXTURE_ID;
  if (SetDefaultTexture(app) != SUCCESS) return false;
  if (SetDefaultLight(app, LIGHT_DIFFUSED) != SUCCESS) return false;
  if (SetDefaultLight(app, LIGHT_SPECULAR) != SUCCESS) return false;
  if (I3DUtil_SetIdentityMatrix(app->i3dUtil, &app->modelMatrix) != SUCCESS) return false;
  if (I3D_Enable(i3d, Blending, false) != SUCCESS) return false;
  if (I3D_Enable(i3d, Perspective_Correction, false) != SUCCESS) return false;

  app->helpShown = 0;
  app->rotateAxis = 0;
  app->translateAxis = 0;
  app->depthSelect = 0;
  app->mappingSelect = 0;
  app->clipSelect = 0;
  app->lightSelect = 0;
  app->lightComponent = 0;
  app->materialComponent = 0;
  app->textureImageShown = 0;
  app->blendingEnabled = 0;
  app->perspectiveEnabled = 0;
  app->angles[0] = 0;
  app->angles[1] = 0;
  app->angles[2] = 0;
  // GetRenderPass gives null for this kind, so a topic has to choose its model after the reset,
  // not before.
  app->modelKind = MODEL_NONE;
  app->textureImageId = DEFAULT_TEXTURE_ID;
  return true;
}
