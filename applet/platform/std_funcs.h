// The platform's standard-function table. AEEMod_Load keeps it for the whole
// module; every memory, string, print and uptime call of the applet goes
// through it.
#pragma once

#include "aee_types.h"

struct StdFuncTable {
  void* (*allocZeroed)(std::size_t size);  // zero-filled, or none
  void (*freeMemory)(void* block);         // none is ignored
  void* (*copyMemory)(void* dst, const void* src, std::size_t size);
  void* (*fillMemory)(void* dst, int value, std::size_t size);
  // printf-like formatting into 8-bit text; always terminated; returns the
  // length the full text would have.
  int (*formatText)(char* dst, std::size_t size, const char* format, std::va_list args);
  // Narrow (8-bit) to wide text into a buffer of dstBytes bytes; a longer
  // text is cut; the result is always terminated when dstBytes >= 2.
  AECHAR* (*narrowToWide)(const char* src, AECHAR* dst, int dstBytes);
  int (*wideLength)(const AECHAR* text);
  void (*debugPrint)(const char* format, std::va_list args);  // one line
  uint32 (*uptimeMs)();
};

// The module-wide table, set by AEEMod_Load.
extern const StdFuncTable* g_stdFuncs;

inline void* MemAlloc(std::size_t size) { return g_stdFuncs->allocZeroed(size); }
inline void MemFree(void* block) { g_stdFuncs->freeMemory(block); }
inline void* MemCopy(void* dst, const void* src, std::size_t size) {
  return g_stdFuncs->copyMemory(dst, src, size);
}
inline void* MemFill(void* dst, int value, std::size_t size) {
  return g_stdFuncs->fillMemory(dst, value, size);
}
__attribute__((format(printf, 3, 4))) inline int FormatText(char* dst, std::size_t size,
                                                          const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  int n = g_stdFuncs->formatText(dst, size, format, args);
  va_end(args);
  return n;
}
inline AECHAR* ToWide(const char* src, AECHAR* dst, int dstBytes) {
  return g_stdFuncs->narrowToWide(src, dst, dstBytes);
}
inline int WideLength(const AECHAR* text) { return g_stdFuncs->wideLength(text); }
__attribute__((format(printf, 1, 2))) inline void DebugPrint(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  g_stdFuncs->debugPrint(format, args);
  va_end(args);
}
inline uint32 UptimeMs() { return g_stdFuncs->uptimeMs(); }
