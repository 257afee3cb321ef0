// A model loaded from a ".vxm" file and drawn whole (CLASS_I3DMODEL).
#pragma once

#include "i3d.h"
#include "i3d_types.h"
#include "ibase.h"

// Calls on a model go through a table of function pointers: each inline wrapper reads pvt from the
// object and passes the object back as self. The wrappers check nothing, so the object, its pvt
// and the called entry must be valid.
struct I3DModel;
struct I3DModelVtbl {
  uint32 (*AddRef)(I3DModel* self);
  uint32 (*Release)(I3DModel* self);
  int (*Load)(I3DModel* self, const char* fileName);
  int (*SetTexture)(I3DModel* self, const Texture* texture, uint16 part);
  int (*SetModelViewTransform)(I3DModel* self, const Matrix* m, int32 index);  // index -1: all
  int (*Draw)(I3DModel* self, I3D* i3d);
  int (*GetData)(I3DModel* self, ModelData** out);  // the engine's own, editable in place
};
struct I3DModel {
  // Must stay the first member, with AddRef and Release leading the table, because IBASE_AddRef
  // and IBASE_Release cast the object to IBase.
  const I3DModelVtbl* pvt;
};

inline uint32 I3DModel_AddRef(I3DModel* p) { return p->pvt->AddRef(p); }
inline uint32 I3DModel_Release(I3DModel* p) { return p->pvt->Release(p); }
inline int I3DModel_Load(I3DModel* p, const char* fileName) { return p->pvt->Load(p, fileName); }
inline int I3DModel_SetTexture(I3DModel* p, const Texture* texture, uint16 part) {
  return p->pvt->SetTexture(p, texture, part);
}
inline int I3DModel_SetModelViewTransform(I3DModel* p, const Matrix* m, int32 index) {
  return p->pvt->SetModelViewTransform(p, m, index);
}
inline int I3DModel_Draw(I3DModel* p, I3D* i3d) { return p->pvt->Draw(p, i3d); }
inline int I3DModel_GetData(I3DModel* p, ModelData** out) { return p->pvt->GetData(p, out); }
