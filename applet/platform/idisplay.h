// The display: text, rectangles, frames, bit-blits, colours, fonts,
// clipping and screen updates. Drawing goes into the device bitmap; an update
// puts it on the screen.
#pragma once

#include "ibase.h"
#include "ibitmap.h"
#include "ifont.h"

struct IDisplay;
struct IDisplayVtbl {
  uint32 (*AddRef)(IDisplay* self);
  uint32 (*Release)(IDisplay* self);
  // Returns the font's line height; ascent and descent may be none.
  int (*GetFontMetrics)(IDisplay* self, uint32 font, int* ascent, int* descent);
  // Measures up to count characters (-1: to the terminator) that fit in
  // maxWidth pixels; *fits receives how many; returns their pixel width.
  int (*MeasureTextEx)(IDisplay* self, uint32 font, const AECHAR* text, int count, int maxWidth,
                       int* fits);
  // Draws count characters (-1: to the terminator) at x, y in the text
  // colour, clipped to rc when given; flags IDF_*. With no rc, alignment
  // flags align to the screen and replace x or y.
  int (*DrawText)(IDisplay* self, uint32 font, const AECHAR* text, int count, int x, int y,
                  const AEERect* rc, uint32 flags);
  // rc none is the whole screen; flags IDF_RECT_FRAME and/or IDF_RECT_FILL.
  void (*DrawRect)(IDisplay* self, const AEERect* rc, RGBVAL frame, RGBVAL fill, uint32 flags);
  // Draws a frame of the style around rc and narrows rc to its inside.
  int (*DrawFrame)(IDisplay* self, AEERect* rc, int32 style, RGBVAL fill);
  void (*BitBlt)(IDisplay* self, int x, int y, int dx, int dy, IBitmap* src, int xSrc, int ySrc,
                 int32 rop);
  // item CLR_USER_TEXT: the text colour. Returns the previous colour.
  RGBVAL (*SetColor)(IDisplay* self, uint32 item, RGBVAL colour);
  // Installs font under the id; returns the previous font (none: failure).
  IFont* (*SetFont)(IDisplay* self, uint32 fontId, IFont* font);
  void (*SetClipRect)(IDisplay* self, const AEERect* rc);  // none: whole screen
  void (*GetClipRect)(IDisplay* self, AEERect* rc);
  // Adds a reference for the caller.
  int (*GetDeviceBitmap)(IDisplay* self, IBitmap** out);
  void (*UpdateEx)(IDisplay* self, boolean deferred);
};
struct IDisplay {
  const IDisplayVtbl* pvt;
};

inline uint32 IDISPLAY_AddRef(IDisplay* p) { return p->pvt->AddRef(p); }
inline uint32 IDISPLAY_Release(IDisplay* p) { return p->pvt->Release(p); }
inline int IDISPLAY_GetFontMetrics(IDisplay* p, uint32 font, int* ascent, int* descent) {
  return p->pvt->GetFontMetrics(p, font, ascent, descent);
}
inline int IDISPLAY_MeasureTextEx(IDisplay* p, uint32 font, const AECHAR* text, int count,
                                  int maxWidth, int* fits) {
  return p->pvt->MeasureTextEx(p, font, text, count, maxWidth, fits);
}
inline int IDISPLAY_DrawText(IDisplay* p, uint32 font, const AECHAR* text, int count, int x,
                             int y, const AEERect* rc, uint32 flags) {
  return p->pvt->DrawText(p, font, text, count, x, y, rc, flags);
}
inline void IDISPLAY_DrawRect(IDisplay* p, const AEERect* rc, RGBVAL frame, RGBVAL fill,
                              uint32 flags) {
  p->pvt->DrawRect(p, rc, frame, fill, flags);
}
inline int IDISPLAY_DrawFrame(IDisplay* p, AEERect* rc, int32 style, RGBVAL fill) {
  return p->pvt->DrawFrame(p, rc, style, fill);
}
inline void IDISPLAY_BitBlt(IDisplay* p, int x, int y, int dx, int dy, IBitmap* src, int xSrc,
                            int ySrc, int32 rop) {
  p->pvt->BitBlt(p, x, y, dx, dy, src, xSrc, ySrc, rop);
}
inline RGBVAL IDISPLAY_SetColor(IDisplay* p, uint32 item, RGBVAL colour) {
  return p->pvt->SetColor(p, item, colour);
}
inline IFont* IDISPLAY_SetFont(IDisplay* p, uint32 fontId, IFont* font) {
  return p->pvt->SetFont(p, fontId, font);
}
inline void IDISPLAY_SetClipRect(IDisplay* p, const AEERect* rc) { p->pvt->SetClipRect(p, rc); }
inline void IDISPLAY_GetClipRect(IDisplay* p, AEERect* rc) { p->pvt->GetClipRect(p, rc); }
inline int IDISPLAY_GetDeviceBitmap(IDisplay* p, IBitmap** out) {
  return p->pvt->GetDeviceBitmap(p, out);
}
inline void IDISPLAY_UpdateEx(IDisplay* p, boolean deferred) { p->pvt->UpdateEx(p, deferred); }
