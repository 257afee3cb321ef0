// Instance creation: the platform scaffolding asks for the applet's class
// and gets a zero-filled DemoApp wired to the event handler and FreeApp.
#include "applet/core/applet.h"

namespace {

// The scaffolding calls its handlers with the record as an untyped pointer.
boolean AppEventHandler(void* app, uint16 code, uint16 first, uint32 second) {
  return HandleAppEvent(static_cast<DemoApp*>(app), code, first, second);
}

void AppFreeHandler(void* app) { FreeApp(static_cast<DemoApp*>(app)); }

}  // namespace

int AEEClsCreateInstance(ClassId cls, IShell* shell, IModule* module, void** out) {
  if (out == nullptr) return EFAILED;
  *out = nullptr;
  if (cls == CLASS_QUANDRIX &&
      AEEApplet_New(sizeof(DemoApp), cls, shell, module, reinterpret_cast<IApplet**>(out),
                    AppEventHandler, AppFreeHandler)) {
    return SUCCESS;
  }
  return EFAILED;
}
