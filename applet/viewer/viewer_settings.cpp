// The engine settings the number keys step through, and the view keys
// among them. One table row a key.
#include "applet/viewer/viewer_app.h"

namespace {

// StepRenderMode wraps at this count and RenderModeName uses it as its bound, so the modes must
// run from 0 to 6 in the order of the names.
constexpr int32 RENDER_MODE_COUNT = 7;
constexpr int32 LIGHTING_MODE_COUNT = 4;
constexpr int32 CULL_NONE = -1;
constexpr int32 CULL_BACK = 1;
constexpr uint16 NEAR_PLANE = 1;
constexpr int32 LIGHT_ONE = 16384;
constexpr Color LIGHT_COLOR = {160, 160, 160, 255};
constexpr Color SPECULAR_COLOR = {96, 96, 96, 255};
constexpr Material MATERIAL = {{200, 200, 200, 255}, 32, 0};
// Differs from MATERIAL only in alpha: 144 of 255 is about 56% opaque.
constexpr Material SEE_THROUGH_MATERIAL = {{200, 200, 200, 144}, 32, 0};

constexpr const char* RENDER_MODE_NAMES[RENDER_MODE_COUNT] = {
    "flat", "flat tex fast", "flat tex", "smooth", "smooth tex fast", "smooth tex", "tex replace"};
constexpr const char* LIGHTING_MODE_NAMES[LIGHTING_MODE_COUNT] = {
    "diffuse", "col diffuse", "diffuse+specular", "col diff+specular"};

boolean IsTextured(int32 mode) {
  return mode == FLAT_TEXTURE_FAST_SHADING || mode == FLAT_TEXTURE_SHADING ||
         mode == SMOOTH_TEXTURE_FAST_SHADING || mode == SMOOTH_TEXTURE_SHADING ||
         mode == TEXTURE_REPLACE;
}

// TEXTURE_REPLACE is textured but not in this list, so its faces get the smooth bit.
boolean IsFlat(int32 mode) {
  return mode == FLAT_SHADING || mode == FLAT_TEXTURE_FAST_SHADING || mode == FLAT_TEXTURE_SHADING;
}

// The engine draws a model's faces by their own shading bit and part
// textures; the viewer sets both to follow the render mode.
boolean ApplyModelShading(ViewerApp* app, int32 mode) {
  ModelData* data = nullptr;
  if (I3DModel_GetData(app->model, &data) != SUCCESS || data == nullptr) return false;
  const uint16 smooth = IsFlat(mode) ? 0 : MODEL_FACE_SMOOTH;
  for (uint32 f = 0; f < data->faceCount; ++f) {
    ModelFace& face = data->faces[f];
    // Only the smooth bit is replaced; the face's other flags are kept. The write goes into the
    // data the model handed out, so it lasts until the next mode change.
    face.flags = static_cast<uint16>((face.flags & ~MODEL_FACE_SMOOTH) | smooth);
  }
  Texture texture;
  // Fields not set below must be zero rather than whatever was on the stack.
  MemFill(&texture, 0, sizeof(texture));
  texture.Wrap_s = WRAP_REPEAT;
  texture.Wrap_t = WRAP_REPEAT;
  texture.BorderColorIndex = 255;
  // An untextured mode clears the parts' image. The image is null in a textured mode as well if no
  // texture was loaded.
  texture.image = IsTextured(mode) ? app->texture : nullptr;
  boolean ok = true;
  for (uint8 g = 0; g < data->groupCount; ++g) {
    // One refused part does not stop the others from being set; it only makes the result false.
    if (I3DModel_SetTexture(app->model, &texture, data->groups[g].part) != SUCCESS) ok = false;
  }
  return ok;
}

boolean SetRenderMode(ViewerApp* app, int32 mode) {
  if (I3D_SetRenderMode(app->i3d, mode) != SUCCESS) return false;
  // Recorded only once the engine has accepted the mode, so the overlay does not name a refused
  // one. The other setters keep the same order.
  app->settings.renderMode = mode;
  return ApplyModelShading(app, mode);
}

boolean SetLight(ViewerApp* app, int32 which, Color color, int32 x, int32 y, int32 z) {
  Light light;
  MemFill(&light, 0, sizeof(light));
  light.which = which;
  light.color = color;
  light.direction = {x, y, z};
  return I3D_SetLight(app->i3d, &light) == SUCCESS;
}

boolean StepRenderMode(ViewerApp* app) {
  // The last mode wraps to the first: (6 + 1) % 7 = 0.
  return SetRenderMode(app, (app->settings.renderMode + 1) % RENDER_MODE_COUNT);
}

boolean StepLightingMode(ViewerApp* app) {
  const int32 mode = (app->settings.lightingMode + 1) % LIGHTING_MODE_COUNT;
  if (I3D_SetLightingMode(app->i3d, mode) != SUCCESS) return false;
  app->settings.lightingMode = mode;
  return true;
}

boolean ToggleCulling(ViewerApp* app) {
  const int32 mode = app->settings.cullingMode == CULL_BACK ? CULL_NONE : CULL_BACK;
  if (I3D_SetCullingMode(app->i3d, mode) != SUCCESS) return false;
  app->settings.cullingMode = mode;
  return true;
}

boolean TogglePerspective(ViewerApp* app) {
  const boolean on = !app->settings.perspective;
  if (I3D_Enable(app->i3d, Perspective_Correction, on) != SUCCESS) return false;
  app->settings.perspective = on;
  return true;
}

// Blending shows through a model only where alpha is below 255: blending
// on also makes the engine's material (the faces without a colour of their
// own) see-through.
boolean ToggleBlending(ViewerApp* app) {
  const boolean on = !app->settings.blending;
  if (I3D_Enable(app->i3d, Blending, on) != SUCCESS) return false;
  app->settings.blending = on;
  // The material has to change along with the switch, in both directions, or the faces that use it
  // would keep the wrong alpha.
  return I3D_SetMaterial(app->i3d, on ? &SEE_THROUGH_MATERIAL : &MATERIAL) == SUCCESS;
}

// Changes the camera only. HandleSettingKey remakes the matrix after each key of the table, which
// is what makes the zoom visible.
boolean ZoomIn(ViewerApp* app) {
  ZoomCamera(app, true);
  return true;
}

boolean ZoomOut(ViewerApp* app) {
  ZoomCamera(app, false);
  return true;
}

boolean ResetView(ViewerApp* app) {
  ResetCamera(app);
  return true;
}

boolean ToggleOverlay(ViewerApp* app) {
  app->settings.overlay = !app->settings.overlay;
  return true;
}

// One key and its action. The action returns false when the change was refused, and the last field
// then names the setting in the log line.
struct SettingKey {
  uint16 key;
  boolean (*apply)(ViewerApp* app);
  const char* what;
};

// HandleSettingKey searches these rows in order. A key without a row, such as AVK_9, is reported
// as not handled.
constexpr SettingKey SETTING_KEYS[] = {
    {AVK_1, StepRenderMode, "render mode"},
    {AVK_2, ZoomIn, "zoom in"},
    {AVK_3, StepLightingMode, "lighting mode"},
    {AVK_4, ToggleCulling, "culling"},
    {AVK_5, ResetView, "view reset"},
    {AVK_6, TogglePerspective, "perspective correction"},
    {AVK_7, ToggleBlending, "blending"},
    {AVK_8, ZoomOut, "zoom out"},
    {AVK_0, ToggleOverlay, "overlay"},
};

}  // namespace

// Needs the engine, the screen size, the camera and a loaded model to be in place. The first
// refusal returns false and leaves the later settings untouched.
boolean ApplyDefaultSettings(ViewerApp* app) {
  I3D* i3d = app->i3d;
  const int32 w = app->deviceInfo.cxScreen, h = app->deviceInfo.cyScreen;
  // The centre of the view goes to the middle of the screen: 176 by 220 gives 88, 110.
  if (I3D_SetScreenMapping(i3d, 4096, 4096, w / 2, h / 2) != SUCCESS) return false;
  if (I3D_SetFocalLength(i3d, 256) != SUCCESS) return false;
  if (I3D_SetViewDepth(i3d, NEAR_PLANE, CameraFarPlane(&app->camera)) != SUCCESS) return false;
  if (I3D_SetMaterial(i3d, &MATERIAL) != SUCCESS) return false;
  // From above left and in front, the way the light travels.
  if (!SetLight(app, LIGHT_DIFFUSED, LIGHT_COLOR, LIGHT_ONE / 3, LIGHT_ONE / 3, LIGHT_ONE * 7 / 8)) {
    return false;
  }
  if (!SetLight(app, LIGHT_SPECULAR, SPECULAR_COLOR, 0, 0, LIGHT_ONE)) return false;
  if (I3D_SetLightingMode(i3d, COLOR_DIFFUSED_COLOR_SPECULAR) != SUCCESS) return false;
  if (I3D_SetCullingMode(i3d, CULL_NONE) != SUCCESS) return false;
  if (I3D_Enable(i3d, Perspective_Correction, false) != SUCCESS) return false;
  if (I3D_Enable(i3d, Blending, false) != SUCCESS) return false;
  // The record is written after the engine has taken all the values above, so the two agree from
  // the start.
  app->settings.lightingMode = COLOR_DIFFUSED_COLOR_SPECULAR;
  app->settings.cullingMode = CULL_NONE;
  app->settings.perspective = false;
  app->settings.blending = false;
  app->settings.overlay = true;
  // Also rewrites the model's face flags and part textures, and records the render mode itself.
  return SetRenderMode(app, SMOOTH_SHADING);
}

boolean HandleSettingKey(ViewerApp* app, uint16 key) {
  for (const SettingKey& k : SETTING_KEYS) {
    if (k.key != key) continue;
    // A refused change is logged, but the key still counts as handled.
    if (!k.apply(app)) DebugPrint("viewer: the %s could not be changed", k.what);
    if (!UpdateModelMatrix(app)) DebugPrint("viewer: the view matrix could not be made");
    return true;
  }
  return false;
}

const char* RenderModeName(int32 mode) {
  // A mode outside the table gives "?" instead of reading past its end.
  return mode >= 0 && mode < RENDER_MODE_COUNT ? RENDER_MODE_NAMES[mode] : "?";
}

const char* LightingModeName(int32 mode) {
  return mode >= 0 && mode < LIGHTING_MODE_COUNT ? LIGHTING_MODE_NAMES[mode] : "?";
}
