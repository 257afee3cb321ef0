// The module and applet scaffolding: AEEMod_Load, the module object that
// counts references and creates applets, AEEApplet_New and the release of
// an applet record. Uses nothing but the platform headers.
#include "applet/platform/aee_module.h"

// Links the platform to the applet: loading stores the function table and builds a module with one
// reference, and the module then hands out applets by class id. An applet holds a counted
// reference to its module, while the module's list points back at applets without counting them,
// so an applet must leave the list before its record is freed. The table has to be set first,
// since MemAlloc and MemFree call through it.
const StdFuncTable* g_stdFuncs = nullptr;

namespace {

struct AppletModule {
  IModule base;
  uint32 refs;
  AEEApplet* applets;  // live applets of this module, linked through next
};

// The cast holds only while base is the first member of AppletModule.
AppletModule* AsModule(IModule* module) { return reinterpret_cast<AppletModule*>(module); }

uint32 ModuleAddRef(IModule* self) { return ++AsModule(self)->refs; }

uint32 ModuleRelease(IModule* self) {
  AppletModule* module = AsModule(self);
  if (module->refs == 0) return 0;
  if (--module->refs > 0) return module->refs;
  MemFree(module);
  return 0;
}

int ModuleCreateInstance(IModule* self, IShell* shell, ClassId cls, void** out) {
  if (out == nullptr) return EFAILED;
  *out = nullptr;
  for (AEEApplet* app = AsModule(self)->applets; app != nullptr; app = app->next) {
    // A live applet of the same class is shared: its refs goes from 1 to 2, and both holders must
    // release it.
    if (app->clsId == cls) {
      ++app->refs;
      *out = app;
      return SUCCESS;
    }
  }
  return AEEClsCreateInstance(cls, shell, self, out);
}

void ModuleFreeResources(IModule*) {}

const IModuleVtbl kModuleVtbl = {ModuleAddRef, ModuleRelease, ModuleCreateInstance,
                                 ModuleFreeResources};

AEEApplet* AsApplet(IApplet* applet) { return reinterpret_cast<AEEApplet*>(applet); }

uint32 AppletAddRef(IApplet* self) { return ++AsApplet(self)->refs; }

void UnlinkApplet(AEEApplet* app) {
  AppletModule* module = AsModule(app->module);
  // Walks the links rather than the records, so removing the head needs no special case.
  for (AEEApplet** link = &module->applets; *link != nullptr; link = &(*link)->next) {
    if (*link == app) {
      *link = app->next;
      break;
    }
  }
  app->next = nullptr;
}

// The last release: the applet's free function, then the display, the
// module link and reference, the record and finally the shell.
uint32 AppletRelease(IApplet* self) {
  AEEApplet* app = AsApplet(self);
  if (app->refs == 0) return 0;
  if (--app->refs > 0) return app->refs;
  // Runs while the display, module and shell are still held, so the free function can use them.
  if (app->freeData != nullptr) app->freeData(app);
  if (app->display != nullptr) IDISPLAY_Release(app->display);
  UnlinkApplet(app);
  // May free the module, so it has to follow UnlinkApplet, which writes to the module's list.
  IMODULE_Release(app->module);
  // Copied out because the record is gone by the time the shell is released.
  IShell* shell = app->shell;
  MemFree(app);
  ISHELL_Release(shell);
  return 0;
}

boolean AppletHandleEvent(IApplet* self, uint16 evt, uint16 wParam, uint32 dwParam) {
  AEEApplet* app = AsApplet(self);
  if (app->handleEvent == nullptr) return 0;
  return app->handleEvent(app, evt, wParam, dwParam);
}

const IAppletVtbl kAppletVtbl = {AppletAddRef, AppletRelease, AppletHandleEvent};

}  // namespace

int AEEMod_Load(IShell* shell, const StdFuncTable* funcs, IModule** out) {
  if (out == nullptr || shell == nullptr || funcs == nullptr) return EFAILED;
  *out = nullptr;
  g_stdFuncs = funcs;
  AppletModule* module = static_cast<AppletModule*>(MemAlloc(sizeof(AppletModule)));
  if (module == nullptr) return ENOMEMORY;
  module->base.pvt = &kModuleVtbl;
  module->refs = 1;
  module->applets = nullptr;
  *out = &module->base;
  return SUCCESS;
}

boolean AEEApplet_New(uint32 size, ClassId cls, IShell* shell, IModule* module, IApplet** out,
                      AEEHANDLER handler, PFNFREEAPPDATA freeData) {
  if (out == nullptr) return 0;
  *out = nullptr;
  // size may exceed AEEApplet, leaving room for the applet's own data behind the common header;
  // MemAlloc zero-fills it.
  if (shell == nullptr || module == nullptr || size < sizeof(AEEApplet)) return 0;
  AEEApplet* app = static_cast<AEEApplet*>(MemAlloc(size));
  if (app == nullptr) return 0;
  app->pvt = &kAppletVtbl;
  app->refs = 1;
  app->clsId = cls;
  app->shell = shell;
  app->module = module;
  app->handleEvent = handler;
  app->freeData = freeData;
  // The display is created before any reference is taken or the list is touched, so a failure here
  // only has to free the record.
  if (ISHELL_CreateInstance(shell, CLASS_DISPLAY, reinterpret_cast<void**>(&app->display)) !=
          SUCCESS ||
      app->display == nullptr) {
    MemFree(app);
    return 0;
  }
  // These two references are given back by the last AppletRelease.
  ISHELL_AddRef(shell);
  IMODULE_AddRef(module);
  AppletModule* owner = AsModule(module);
  app->next = owner->applets;
  owner->applets = app;
  *out = reinterpret_cast<IApplet*>(app);
  return 1;
}
