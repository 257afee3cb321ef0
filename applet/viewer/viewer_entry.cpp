// Instance creation and the viewer's event handler: start, stop, suspend,
// resume and the keys.
#include "applet/viewer/viewer_app.h"

namespace {

constexpr int32 ORBIT_STEP = 128;  // 4096 a turn: 1/32 of a turn a press

// The matrix is remade right after the camera moves, because RenderViewerFrame hands the stored
// app->modelMatrix to the engine. A failure is only logged, and the key still counts as handled.
boolean Orbit(ViewerApp* app, int32 dYaw, int32 dPitch) {
  OrbitCamera(app, dYaw, dPitch);
  if (!UpdateModelMatrix(app)) DebugPrint("viewer: the view matrix could not be made");
  return true;
}

boolean OnKey(ViewerApp* app, uint16 key) {
  if (app->model == nullptr) return false;
  switch (key) {
    case AVK_LEFT: return Orbit(app, -ORBIT_STEP, 0);
    case AVK_RIGHT: return Orbit(app, ORBIT_STEP, 0);
    case AVK_UP: return Orbit(app, 0, ORBIT_STEP);
    case AVK_DOWN: return Orbit(app, 0, -ORBIT_STEP);
    default: return HandleSettingKey(app, key);
  }
}

boolean OnStart(ViewerApp* app) {
  // A repeated start succeeds without setting anything up again.
  if (app->started) return true;
  if (!StartViewer(app)) return false;
  app->started = true;
  app->suspended = false;
  // StartViewer also succeeds when there is no model. The message is then drawn once and no timer
  // is armed.
  if (app->model == nullptr) {
    DrawViewerMessage(app);
  } else {
    ScheduleViewerFrame(app);
  }
  return true;
}

boolean HandleViewerEvent(ViewerApp* app, uint16 code, uint16 first, uint32) {
  switch (code) {
    case EVT_APP_START:
      return OnStart(app);
    case EVT_APP_STOP:
      CancelViewerFrame(app);
      // A frame already in flight still reports to OnViewerFrame, which finds this flag cleared
      // and arms no new timer.
      app->started = false;
      return true;
    case EVT_APP_SUSPEND:
      CancelViewerFrame(app);
      app->suspended = true;
      return true;
    case EVT_APP_RESUME:
      app->suspended = false;
      // Both tests are needed: a stopped viewer must stay idle, and without a model there is
      // nothing to render.
      if (app->started && app->model != nullptr) ScheduleViewerFrame(app);
      return true;
    case EVT_KEY: {
      if (!app->started) return false;
      // The result is kept so that the frame loop can be looked after before returning, whether or
      // not the key was one of the viewer's.
      const boolean handled = OnKey(app, first);
      // A timer that could not be armed is armed again by the next key.
      if (app->model != nullptr && !app->suspended && !app->frameInFlight &&
          app->frameTimer.pfnCancel == nullptr) {
        ScheduleViewerFrame(app);
      }
      return handled;
    }
    // The work is done on EVT_KEY. These two are claimed only while a model is shown.
    case EVT_KEY_PRESS:
    case EVT_KEY_RELEASE:
      return app->started && app->model != nullptr;
    default:
      return false;
  }
}

// The scaffolding calls its handlers with the record as an untyped pointer.
boolean ViewerEventHandler(void* app, uint16 code, uint16 first, uint32 second) {
  return HandleViewerEvent(static_cast<ViewerApp*>(app), code, first, second);
}

void ViewerFreeHandler(void* app) { FreeViewer(static_cast<ViewerApp*>(app)); }

}  // namespace

int AEEClsCreateInstance(ClassId cls, IShell* shell, IModule* module, void** out) {
  if (out == nullptr) return EFAILED;
  *out = nullptr;
  if (cls == CLASS_QUANDRIX_VIEWER &&
      AEEApplet_New(sizeof(ViewerApp), cls, shell, module, reinterpret_cast<IApplet**>(out),
                    ViewerEventHandler, ViewerFreeHandler)) {
    return SUCCESS;
  }
  return EFAILED;
}
