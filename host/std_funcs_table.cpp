/*
 * Supplies the plain functions an applet calls for memory, text, debug output and time. They find
 * the running handset through g_context, which setStdFuncContext must set before faults, live
 * counts and the clock take part. Without it, memory and text still work, debugPrint goes to
 * stderr and uptimeMs returns 0.
 */
#include "host/std_funcs_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host_context.h"

namespace host {

namespace {

// The one piece of process-wide state of the host: the table's functions
// have no context parameter.
HostContext* g_context = nullptr;

constexpr const char* kBlockKind = "memory block";

void* allocZeroed(std::size_t size) {
  HostContext* ctx = g_context;
  if (ctx != nullptr && ctx->faults.shouldFail("MemAlloc")) return nullptr;
  // calloc may return null for size 0, which would look like a failed allocation, so one byte is
  // requested.
  void* block = std::calloc(1, size == 0 ? 1 : size);
  if (block != nullptr && ctx != nullptr) ctx->live.created(kBlockKind);
  return block;
}

void freeMemory(void* block) {
  // Returning early keeps the live count in step, as a null was never counted.
  if (block == nullptr) return;
  std::free(block);
  if (g_context != nullptr) g_context->live.released(kBlockKind);
}

void* copyMemory(void* dst, const void* src, std::size_t size) {
  // memmove permits overlapping blocks. The size test keeps null pointers with size 0 away from
  // the library call.
  return size == 0 ? dst : std::memmove(dst, src, size);
}

void* fillMemory(void* dst, int value, std::size_t size) {
  return size == 0 ? dst : std::memset(dst, value, size);
}

int formatText(char* dst, std::size_t size, const char* format, std::va_list args) {
  return std::vsnprintf(dst, size, format, args);
}

// 8-bit text is Latin-1: each byte is one character.
AECHAR* narrowToWide(const char* src, AECHAR* dst, int dstBytes) {
  if (dst == nullptr || dstBytes < 2) return dst;
  const int capacity = dstBytes / 2 - 1;
  int n = 0;
  if (src != nullptr) {
    // Without the unsigned cast, byte E9 could be sign-extended to FFE9 instead of becoming 00E9.
    for (; n < capacity && src[n] != '\0'; ++n) dst[n] = static_cast<unsigned char>(src[n]);
  }
  dst[n] = 0;
  return dst;
}

int wideLength(const AECHAR* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

void debugPrint(const char* format, std::va_list args) {
  char line[1024];
  std::vsnprintf(line, sizeof line, format, args);
  if (g_context != nullptr) {
    g_context->log.write(line, LogSource::kApplet);
  } else {
    std::fprintf(stderr, "%s\n", line);
  }
}

// A polling wait must end on the virtual clock, so every read moves it on.
uint32 uptimeMs() {
  if (g_context == nullptr) return 0;
  g_context->clock.tick(1);
  return static_cast<uint32>(g_context->clock.now());
}

const StdFuncTable kTable = {allocZeroed, freeMemory, copyMemory, fillMemory, formatText,
                             narrowToWide, wideLength, debugPrint,  uptimeMs};

}  // namespace

const StdFuncTable& stdFuncTable() { return kTable; }
void setStdFuncContext(HostContext* context) { g_context = context; }
HostContext* stdFuncContext() { return g_context; }

}  // namespace host
