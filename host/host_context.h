// The services every host object reaches: options, clock, event loop,
// debug log, faults, live objects, resources, classes and the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/bitmap_recycler.h"
#include "host/class_registry.h"
#include "host/clock.h"
#include "host/debug_log.h"
#include "host/event_loop.h"
#include "host/fault_table.h"
#include "host/handset.h"
#include "host/live_objects.h"
#include "host/resource_store.h"

namespace host {

class BitmapObject;

struct HostContext {
  explicit HostContext(const HandsetOptions& opts);

  HandsetOptions options;
  DebugLog log;
  Clock clock;
  EventLoop loop;
  FaultTable faults;
  LiveObjects live;
  // Released resource bitmaps for reuse; gone before the live count.
  BitmapRecycler recycledBitmaps;
  ResourceStore resources;
  ClassRegistry classes;
  std::uint64_t framesStarted = 0;

  // The display's device bitmap while any display or holder keeps it.
  BitmapObject* deviceBitmap = nullptr;
  // The screen as last updated, RGB565.
  std::vector<std::uint16_t> screen;

  // A printf-like line to the debug log.
  __attribute__((format(printf, 2, 3))) void logf(const char* format, ...);
  // The device bitmap, made on first use; the caller gets a reference.
  BitmapObject* acquireDeviceBitmap();
  // Copies the device bitmap to the screen.
  void present();

  // Resource file contents; failures are logged. The bitmap comes with one
  // reference.
  bool loadString(const char* file, uint16 id, std::u16string* out);
  BitmapObject* loadBitmap(const char* file, uint16 id);
};

}  // namespace host
