/*
 * Puts a C-style function table in front of ShellObject. A call through kVtbl lands in a small
 * forwarding function, which casts the IShell pointer back and calls the method of the object. The
 * methods do their work through the shared HostContext: its class registry, loop, clock and
 * resource loading. Several first ask ctx_.faults whether this call should fail, before anything
 * is created or armed.
 */
#include "host/shell_object.h"

#include <cstdio>

#include "host/bitmap_object.h"
#include "host/host_context.h"

namespace host {

namespace {

// Valid because kVtbl is private and is installed only by the ShellObject constructor.
ShellObject* self(IShell* s) { return static_cast<ShellObject*>(s); }

uint32 vAddRef(IShell* s) { return self(s)->addRef(); }
uint32 vRelease(IShell* s) { return self(s)->release(); }
int vCreateInstance(IShell* s, ClassId cls, void** out) { return self(s)->createInstance(cls, out); }
void vGetDeviceInfo(IShell* s, AEEDeviceInfo* info) { self(s)->deviceInfo(info); }
int vSetTimerEx(IShell* s, int32 ms, AEECallback* cb) { return self(s)->setTimer(ms, cb); }
void vResume(IShell* s, AEECallback* cb) { self(s)->resume(cb); }
int vLoadResString(IShell* s, const char* file, uint16 id, AECHAR* buf, int bytes) {
  return self(s)->loadString(file, id, buf, bytes);
}
void* vLoadResObject(IShell* s, const char* file, uint16 id, ClassId cls) {
  return self(s)->loadObject(file, id, cls);
}

}  // namespace

// Filled by position, so the order must match the fields of IShellVtbl.
const IShellVtbl ShellObject::kVtbl = {vAddRef,   vRelease,       vCreateInstance, vGetDeviceInfo,
                                       vSetTimerEx, vResume, vLoadResString, vLoadResObject};

ShellObject::ShellObject(HostContext& ctx) : IShell{&kVtbl}, ctx_(ctx) {}

ShellObject::~ShellObject() = default;

// The host owns the shell; references taken by the applet are counted as
// live objects so that one never given back shows.
std::uint32_t ShellObject::addRef() {
  ctx_.live.created("IShell reference");
  // The extra 1 stands for the host's own reference: the first addRef returns 2.
  return ++outsideRefs_ + 1;
}

std::uint32_t ShellObject::release() {
  // With no outside reference left the count stays at 0 and does not wrap. Nothing here deletes
  // the object.
  if (outsideRefs_ == 0) return 1;
  ctx_.live.released("IShell reference");
  return --outsideRefs_ + 1;
}

int ShellObject::createInstance(ClassId cls, void** out) {
  if (out == nullptr) return EBADPARM;
  *out = nullptr;
  int status = EFAILED;
  if (ctx_.faults.creationFails(cls, &status)) return status;
  if (ctx_.faults.shouldFail("ISHELL_CreateInstance", &status)) return status;
  // An exception must not travel through the function table into the applet, so any is turned into
  // an error code.
  try {
    status = ctx_.classes.create(cls, out);
  } catch (...) {
    status = ENOMEMORY;
  }
  if (status != SUCCESS) *out = nullptr;
  return status;
}

void ShellObject::deviceInfo(AEEDeviceInfo* info) {
  if (info == nullptr) return;
  info->cxScreen = static_cast<uint16>(ctx_.options.screenWidth);
  info->cyScreen = static_cast<uint16>(ctx_.options.screenHeight);
  info->nColorDepth = 16;
  info->reserved = 0;
  info->dwStructSize = sizeof(AEEDeviceInfo);
}

int ShellObject::setTimer(int32 ms, AEECallback* cb) {
  if (cb == nullptr) return EBADPARM;
  if (ms < 0) return EINVALIDTIME;
  int status = EFAILED;
  if (ctx_.faults.shouldFail("ISHELL_SetTimerEx", &status)) return status;
  // The loop takes an absolute time: at clock 500, a delay of 20 is armed for 520.
  return ctx_.loop.arm(cb, ctx_.clock.now() + static_cast<std::uint32_t>(ms)) ? SUCCESS
                                                                               : ENOMEMORY;
}

void ShellObject::resume(AEECallback* cb) {
  if (cb != nullptr) ctx_.loop.arm(cb, ctx_.clock.now());
}

int ShellObject::loadString(const char* resFile, uint16 id, AECHAR* buf, int bufBytes) {
  if (buf == nullptr || bufBytes < 2) return 0;
  if (ctx_.faults.shouldFail("ISHELL_LoadResString")) return 0;
  std::u16string text;
  if (!ctx_.loadString(resFile, id, &text)) return 0;
  // The size is in bytes and one character is kept for the terminator: 10 bytes hold 4 characters
  // and the nul. Longer text is cut.
  const int capacity = bufBytes / 2 - 1;
  int n = 0;
  for (; n < capacity && n < static_cast<int>(text.size()); ++n) buf[n] = text[n];
  buf[n] = 0;
  return n;
}

void* ShellObject::loadObject(const char* resFile, uint16 id, ClassId cls) {
  if (cls != CLASS_BITMAP) return nullptr;
  if (ctx_.faults.shouldFail("ISHELL_LoadResObject")) return nullptr;
  BitmapObject* bitmap = ctx_.loadBitmap(resFile, id);
  // Converted to IBitmap* before it becomes void*, because the pointer loses its type here and a
  // base class may lie at another address than the whole object.
  return bitmap != nullptr ? static_cast<IBitmap*>(bitmap) : nullptr;
}

}  // namespace host
