// The shell: object creation by class id, device information, timers and
// the resource file.
#pragma once

#include "ibase.h"

struct IShell;
struct IShellVtbl {
  uint32 (*AddRef)(IShell* self);
  uint32 (*Release)(IShell* self);
  int (*CreateInstance)(IShell* self, ClassId cls, void** out);
  void (*GetDeviceInfo)(IShell* self, AEEDeviceInfo* info);
  // Calls cb->pfnNotify(cb->pNotifyData) once, ms milliseconds from now, on
  // the application thread. Sets cb->pfnCancel while armed. Arming an armed
  // record re-arms it. Status 0, ENOMEMORY or EINVALIDTIME (ms < 0).
  int (*SetTimerEx)(IShell* self, int32 ms, AEECallback* cb);
  // Calls the notify function on the next turn of the event loop.
  void (*Resume)(IShell* self, AEECallback* cb);
  // Loads string id into a wide buffer of bufBytes bytes (cut and
  // terminated); returns the characters written, 0 on failure.
  int (*LoadResString)(IShell* self, const char* resFile, uint16 id, AECHAR* buf, int bufBytes);
  // Loads bitmap id as an object of class cls (CLASS_BITMAP); none on
  // failure. The caller releases it.
  void* (*LoadResObject)(IShell* self, const char* resFile, uint16 id, ClassId cls);
};
struct IShell {
  const IShellVtbl* pvt;
};

inline uint32 ISHELL_AddRef(IShell* p) { return p->pvt->AddRef(p); }
inline uint32 ISHELL_Release(IShell* p) { return p->pvt->Release(p); }
inline int ISHELL_CreateInstance(IShell* p, ClassId cls, void** out) {
  return p->pvt->CreateInstance(p, cls, out);
}
inline void ISHELL_GetDeviceInfo(IShell* p, AEEDeviceInfo* info) { p->pvt->GetDeviceInfo(p, info); }
inline int ISHELL_SetTimerEx(IShell* p, int32 ms, AEECallback* cb) {
  return p->pvt->SetTimerEx(p, ms, cb);
}
inline void ISHELL_Resume(IShell* p, AEECallback* cb) { p->pvt->Resume(p, cb); }
inline int ISHELL_LoadResString(IShell* p, const char* resFile, uint16 id, AECHAR* buf,
                                int bufBytes) {
  return p->pvt->LoadResString(p, resFile, id, buf, bufBytes);
}
inline void* ISHELL_LoadResObject(IShell* p, const char* resFile, uint16 id, ClassId cls) {
  return p->pvt->LoadResObject(p, resFile, id, cls);
}
