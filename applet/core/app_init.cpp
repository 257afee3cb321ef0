// Start-up: the intro picture and the creation of every platform and
// engine object the applet keeps until FreeApp.
#include "applet/core/applet.h"
#include "applet/core/frame_loop.h"
#include "applet/scene/model/mesh.h"

namespace {

constexpr uint16 INTRO_BITMAP_ID = 5016;
constexpr uint16 FIELD_TEXTURE_ID = 5015;
constexpr uint32 INTRO_DURATION_MS = 1500;
constexpr int INTRO_BLIT_SIZE = 200;

constexpr const char* LADYBUG_MODEL_FILE = "ladybug.vxm";
constexpr const char* SPHERE_MODEL_FILE = "sphere.vxm";
constexpr const char* FIELD_MODEL_FILE = "field2.vxm";

template <typename T>
boolean CreateObject(DemoApp* app, ClassId cls, T** field) {
  return ISHELL_CreateInstance(AppShell(app), cls, reinterpret_cast<void**>(field)) == SUCCESS;
}

boolean CreateModel(DemoApp* app, I3DModel** field, const char* fileName) {
  if (!CreateObject(app, CLASS_I3DMODEL, field)) return false;
  return I3DModel_Load(*field, fileName) == SUCCESS;
}

// Builds a mesh into its field (kept there for FreeApp even when the
// submission fails) and hands it to the engine.
boolean BuildAndSubmit(DemoApp* app, Mesh** field, Mesh* (*build)(DemoApp*)) {
  *field = build(app);
  if (*field == nullptr) return false;
  return SubmitMesh(app, *field);
}

// The display's own font, to put back at stop. On a new start after a stop
// whose restore failed the display still holds the applet's font: the font
// kept at the first start stays.
void KeepPreviousFont(IFont* previous, IFont* installed, IFont** kept) {
  if (previous != installed) *kept = previous;
}

}  // namespace

boolean ShowIntro(DemoApp* app) {
  if (app == nullptr) return false;
  IDisplay* display = AppDisplay(app);
  IBitmap* intro = static_cast<IBitmap*>(
      ISHELL_LoadResObject(AppShell(app), QUANDRIX_RES_FILE, INTRO_BITMAP_ID, CLASS_BITMAP));
  IDISPLAY_DrawRect(display, nullptr, RGB_NONE, RGB_NONE, IDF_RECT_FILL);
  if (intro != nullptr) {
    IDISPLAY_BitBlt(display, 0, 0, INTRO_BLIT_SIZE, INTRO_BLIT_SIZE, intro, 0, 0, AEE_RO_COPY);
    IBITMAP_Release(intro);
  }
  IDISPLAY_UpdateEx(display, false);

  // Hold the thread; the unsigned difference survives a wrap of the clock.
  const uint32 start = UptimeMs();
  while (static_cast<uint32>(UptimeMs() - start) < INTRO_DURATION_MS) {
  }
  return true;
}

boolean TextureModel(DemoApp* app, I3DModel* model, uint16 part, uint16 bitmapId) {
  if (app == nullptr || model == nullptr) return false;
  Texture texture;
  MemFill(&texture, 0, sizeof(texture));
  texture.BorderColorIndex = 255;
  texture.image = static_cast<IBitmap*>(
      ISHELL_LoadResObject(AppShell(app), QUANDRIX_RES_FILE, bitmapId, CLASS_BITMAP));
  if (texture.image == nullptr) return false;
  const int result = I3DModel_SetTexture(model, &texture, part);
  IBITMAP_Release(texture.image);  // the model keeps its own hold
  return static_cast<uint8>(result) == 0;
}

boolean InstallAppFonts(DemoApp* app) {
  if (app == nullptr) return false;
  IDisplay* display = AppDisplay(app);
  KeepPreviousFont(IDISPLAY_SetFont(display, AEE_FONT_NORMAL, app->normalFont), app->normalFont,
                   &app->prevNormalFont);
  KeepPreviousFont(IDISPLAY_SetFont(display, AEE_FONT_BOLD, app->boldFont), app->boldFont,
                   &app->prevBoldFont);
  return app->prevNormalFont != nullptr && app->prevBoldFont != nullptr;
}

boolean InitApp(DemoApp* app) {
  if (app == nullptr) return false;
  IDisplay* display = AppDisplay(app);

  app->deviceInfo.dwStructSize = sizeof(app->deviceInfo);
  ISHELL_GetDeviceInfo(AppShell(app), &app->deviceInfo);
  if (IDISPLAY_GetDeviceBitmap(display, &app->deviceBitmap) != SUCCESS) return false;
  app->mainMenu = nullptr;
  app->topicMenu = nullptr;

  if (!CreateObject(app, CLASS_FONT_PAGE, &app->pageFont)) return false;
  if (!CreateObject(app, CLASS_FONT_NORMAL, &app->normalFont)) return false;
  if (!CreateObject(app, CLASS_FONT_BOLD, &app->boldFont)) return false;

  if (!InstallAppFonts(app)) return false;

  app->lineHeight = IDISPLAY_GetFontMetrics(display, AEE_FONT_NORMAL, nullptr, nullptr);
  if (app->lineHeight == EFAILED) return false;

  if (!CreateObject(app, CLASS_GRAPHICS, &app->graphics)) return false;
  if (!CreateObject(app, CLASS_I3D, &app->i3d)) return false;
  if (!CreateObject(app, CLASS_I3DUTIL, &app->i3dUtil)) return false;

  if (!CreateModel(app, &app->ladybugModel, LADYBUG_MODEL_FILE)) return false;
  if (!CreateModel(app, &app->sphereModel, SPHERE_MODEL_FILE)) return false;
  if (!CreateModel(app, &app->fieldModel, FIELD_MODEL_FILE)) return false;
  if (!TextureModel(app, app->fieldModel, 0, FIELD_TEXTURE_ID)) return false;

  if (I3D_SetDestination(app->i3d, app->deviceBitmap) != SUCCESS) return false;

  if (!BuildAndSubmit(app, &app->axisMesh, BuildAxisMesh)) return false;
  if (!BuildAndSubmit(app, &app->cubeMesh, BuildCubeMesh)) return false;
  if (!BuildAndSubmit(app, &app->ballMesh, BuildBallMesh)) return false;

  I3D_SetFrameCallback(app->i3d, OnEngineFrame, app);

  app->state = STATE_INTRO;
  app->pendingState = STATE_INTRO;
  app->pendingSwitch = 0;
  app->suspended = 0;
  return true;
}
