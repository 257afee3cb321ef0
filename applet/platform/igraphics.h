// The 2-D graphics object: points and lines in a colour of separate red,
// green, blue and alpha bytes, with a clip and a point size.
#pragma once

#include "ibase.h"

struct AEEPoint {
  int16 x;
  int16 y;
};

struct AEELine {
  int16 sx;
  int16 sy;
  int16 ex;
  int16 ey;
};

struct IGraphics;
struct IGraphicsVtbl {
  uint32 (*AddRef)(IGraphics* self);
  uint32 (*Release)(IGraphics* self);
  // Returns the previous colour as 0xBBGGRR00.
  RGBVAL (*SetColor)(IGraphics* self, uint8 r, uint8 g, uint8 b, uint8 alpha);
  void (*GetColor)(IGraphics* self, uint8* r, uint8* g, uint8* b, uint8* alpha);
  uint8 (*SetPointSize)(IGraphics* self, uint8 size);  // returns the previous size
  uint8 (*GetPointSize)(IGraphics* self);
  int (*SetClip)(IGraphics* self, const AEEClip* clip, uint8 flag);
  int (*GetClip)(IGraphics* self, AEEClip* clip);
  // A point is a square of the point size centred on (x, y).
  int (*DrawPoint)(IGraphics* self, const AEEPoint* point);
  int (*DrawLine)(IGraphics* self, const AEELine* line);
  void (*Update)(IGraphics* self);
};
struct IGraphics {
  const IGraphicsVtbl* pvt;
};

inline uint32 IGRAPHICS_AddRef(IGraphics* p) { return p->pvt->AddRef(p); }
inline uint32 IGRAPHICS_Release(IGraphics* p) { return p->pvt->Release(p); }
inline RGBVAL IGRAPHICS_SetColor(IGraphics* p, uint8 r, uint8 g, uint8 b, uint8 alpha) {
  return p->pvt->SetColor(p, r, g, b, alpha);
}
inline void IGRAPHICS_GetColor(IGraphics* p, uint8* r, uint8* g, uint8* b, uint8* alpha) {
  p->pvt->GetColor(p, r, g, b, alpha);
}
inline uint8 IGRAPHICS_SetPointSize(IGraphics* p, uint8 size) {
  return p->pvt->SetPointSize(p, size);
}
inline uint8 IGRAPHICS_GetPointSize(IGraphics* p) { return p->pvt->GetPointSize(p); }
inline int IGRAPHICS_SetClip(IGraphics* p, const AEEClip* clip, uint8 flag) {
  return p->pvt->SetClip(p, clip, flag);
}
inline int IGRAPHICS_GetClip(IGraphics* p, AEEClip* clip) { return p->pvt->GetClip(p, clip); }
inline int IGRAPHICS_DrawPoint(IGraphics* p, const AEEPoint* point) {
  return p->pvt->DrawPoint(p, point);
}
inline int IGRAPHICS_DrawLine(IGraphics* p, const AEELine* line) {
  return p->pvt->DrawLine(p, line);
}
inline void IGRAPHICS_Update(IGraphics* p) { p->pvt->Update(p); }
