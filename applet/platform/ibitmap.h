// Bitmaps: the display's device bitmap and images loaded from the resource
// file. The applet only passes them on and releases them; the engine reads
// and writes their pixels through IBITMAP_GetInfo.
#pragma once

#include "ibase.h"

enum BitmapFormat : int32 {
  BITMAP_FORMAT_RGB565 = 1,    // 16-bit pixels, red in the top 5 bits
  BITMAP_FORMAT_INDEXED8 = 2,  // 8-bit palette indices
};

struct BitmapInfo {
  int32 width;
  int32 height;
  int32 format;          // BitmapFormat
  int32 pitch;           // bytes from one row to the next
  void* pixels;          // width x height pixels, row 0 first
  const uint32* palette; // INDEXED8 only: 0x00RRGGBB entries, else none
  int32 paletteSize;     // entries in palette
  uint16 resourceId;     // id in the resource file it came from, 0 if none
  uint16 reserved;
};

struct IBitmap;
struct IBitmapVtbl {
  uint32 (*AddRef)(IBitmap* self);
  uint32 (*Release)(IBitmap* self);
  int (*GetInfo)(IBitmap* self, BitmapInfo* info);
};
struct IBitmap {
  const IBitmapVtbl* pvt;
};

inline uint32 IBITMAP_AddRef(IBitmap* p) { return p->pvt->AddRef(p); }
inline uint32 IBITMAP_Release(IBitmap* p) { return p->pvt->Release(p); }
inline int IBITMAP_GetInfo(IBitmap* p, BitmapInfo* info) { return p->pvt->GetInfo(p, info); }
