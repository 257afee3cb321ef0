// Every platform and engine object starts with a pointer to its operation
// table, whose first two operations add and drop a reference.
#pragma once

#include "aee_types.h"

struct IBase;
struct IBaseVtbl {
  uint32 (*AddRef)(IBase* self);
  uint32 (*Release)(IBase* self);
};
struct IBase {
  const IBaseVtbl* pvt;
};

// Works on any object of this platform or of the engine.
inline uint32 IBASE_AddRef(void* object) {
  return static_cast<IBase*>(object)->pvt->AddRef(static_cast<IBase*>(object));
}
inline uint32 IBASE_Release(void* object) {
  return static_cast<IBase*>(object)->pvt->Release(static_cast<IBase*>(object));
}
