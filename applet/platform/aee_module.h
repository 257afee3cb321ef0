// Module and applet scaffolding: the module object behind AEEMod_Load, the
// applet header every applet record begins with, and AEEApplet_New.
#pragma once

#include "ibase.h"
#include "idisplay.h"
#include "ishell.h"
#include "std_funcs.h"

struct IModule;
struct IModuleVtbl {
  uint32 (*AddRef)(IModule* self);
  uint32 (*Release)(IModule* self);
  // An applet of the class that is alive in the module is returned with one
  // more reference; otherwise AEEClsCreateInstance makes a new one.
  int (*CreateInstance)(IModule* self, IShell* shell, ClassId cls, void** out);
  void (*FreeResources)(IModule* self);
};
struct IModule {
  const IModuleVtbl* pvt;
};

inline uint32 IMODULE_AddRef(IModule* p) { return p->pvt->AddRef(p); }
inline uint32 IMODULE_Release(IModule* p) { return p->pvt->Release(p); }
inline int IMODULE_CreateInstance(IModule* p, IShell* shell, ClassId cls, void** out) {
  return p->pvt->CreateInstance(p, shell, cls, out);
}

struct IApplet;
struct IAppletVtbl {
  uint32 (*AddRef)(IApplet* self);
  uint32 (*Release)(IApplet* self);
  boolean (*HandleEvent)(IApplet* self, uint16 evt, uint16 wParam, uint32 dwParam);
};
struct IApplet {
  const IAppletVtbl* pvt;
};

inline uint32 IAPPLET_AddRef(IApplet* p) { return p->pvt->AddRef(p); }
inline uint32 IAPPLET_Release(IApplet* p) { return p->pvt->Release(p); }
inline boolean IAPPLET_HandleEvent(IApplet* p, uint16 evt, uint16 wParam, uint32 dwParam) {
  return p->pvt->HandleEvent(p, evt, wParam, dwParam);
}

using AEEHANDLER = boolean (*)(void* app, uint16 evt, uint16 wParam, uint32 dwParam);
using PFNFREEAPPDATA = void (*)(void* app);

// The platform's applet header, the first member of every applet record.
struct AEEApplet {
  const IAppletVtbl* pvt;
  AEEApplet* next;  // next applet of the module
  ClassId clsId;
  uint32 refs;
  IShell* shell;
  IModule* module;
  IDisplay* display;
  AEEHANDLER handleEvent;
  PFNFREEAPPDATA freeData;
};

// The module's single export. Fails with 1 when out, shell or funcs is
// missing, 2 when memory runs out.
extern "C" __attribute__((visibility("default"))) int AEEMod_Load(IShell* shell, const StdFuncTable* funcs, IModule** out);
using PFNMODLOAD = int (*)(IShell* shell, const StdFuncTable* funcs, IModule** out);

// Provided by the applet: creates an instance of cls or fails with 1.
int AEEClsCreateInstance(ClassId cls, IShell* shell, IModule* module, void** out);

// Allocates the zero-filled record of size bytes with its header and display.
boolean AEEApplet_New(uint32 size, ClassId cls, IShell* shell, IModule* module, IApplet** out,
                      AEEHANDLER handler, PFNFREEAPPDATA freeData);
