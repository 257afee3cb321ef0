// Font objects, installed into the display with IDISPLAY_SetFont.
#pragma once

#include "ibase.h"

struct IFont;
struct IFontVtbl {
  uint32 (*AddRef)(IFont* self);
  uint32 (*Release)(IFont* self);
  // Line height, ascent and descent in pixels; out pointers may be none.
  int (*GetInfo)(IFont* self, int* height, int* ascent, int* descent);
};
struct IFont {
  const IFontVtbl* pvt;
};

inline uint32 IFONT_AddRef(IFont* p) { return p->pvt->AddRef(p); }
inline uint32 IFONT_Release(IFont* p) { return p->pvt->Release(p); }
inline int IFONT_GetInfo(IFont* p, int* height, int* ascent, int* descent) {
  return p->pvt->GetInfo(p, height, ascent, descent);
}
