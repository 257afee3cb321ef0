/*
 * Builds the services that host objects share and carries pixels and resources between them.
 * Drawing goes into one device bitmap shared by reference count; present copies it to the screen
 * buffer and then calls the front end's update hook. Strings and bitmaps are looked up by file and
 * id, and a failed lookup answers false or null.
 */
#include "host/host_context.h"

#include <cstdarg>
#include <cstdio>

#include "host/bitmap_object.h"
#include "host/colour.h"
#include "host/resource_file.h"

namespace host {

// The width and height must already be positive, since their product sizes the screen buffer,
// which starts white.
HostContext::HostContext(const HandsetOptions& opts)
    : options(opts),
      log(opts.logFile, opts.logToStderr, opts.logVerbose),
      clock(opts.virtualClock, opts.startUptimeMs),
      resources(opts.dataDir, log),
      screen(static_cast<std::size_t>(opts.screenWidth) * opts.screenHeight, 0xFFFF) {}

void HostContext::logf(const char* format, ...) {
  char line[1024];
  std::va_list args;
  va_start(args, format);
  // A longer line is cut to 1023 characters plus the terminator.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log.write(line);
}

BitmapObject* HostContext::acquireDeviceBitmap() {
  if (deviceBitmap != nullptr) {
    deviceBitmap->addRef();
    return deviceBitmap;
  }
  deviceBitmap = new BitmapObject(live, options.screenWidth, options.screenHeight);
  // The context keeps no reference of its own. Its pointer is cleared when the last holder lets
  // go, so the next call makes a new bitmap.
  deviceBitmap->clearOnDestroy(&deviceBitmap);
  // A fresh device starts white, like the screen.
  std::uint16_t* p = deviceBitmap->pixels565();
  for (std::size_t i = 0; i < screen.size(); ++i) p[i] = 0xFFFF;
  return deviceBitmap;
}

void HostContext::present() {
  if (deviceBitmap == nullptr) return;
  const std::uint16_t* p = deviceBitmap->pixels565();
  screen.assign(p, p + screen.size());
  if (options.onScreenUpdate) options.onScreenUpdate();
}

}  // namespace host

namespace host {

bool HostContext::loadString(const char* file, uint16 id, std::u16string* out) {
  const ResourceFile* res = resources.file(file);
  if (res == nullptr) return false;
  const std::u16string* text = res->string(id);
  if (text == nullptr) {
    logf("host: %s has no string %u", file, id);
    return false;
  }
  *out = *text;
  return true;
}

BitmapObject* HostContext::loadBitmap(const char* file, uint16 id) {
  const ResourceFile* res = resources.file(file);
  if (res == nullptr) return nullptr;
  const ResourceBitmap* image = res->bitmap(id);
  if (image == nullptr) {
    logf("host: %s has no bitmap %u", file, id);
    return nullptr;
  }
  const bool rgb = image->format == BITMAP_FORMAT_RGB565;
  const bool known = rgb || image->format == BITMAP_FORMAT_INDEXED8;
  // Bytes the pixels must fill: 10 x 4 needs 80 in RGB565 and 40 in 8-bit indexed. A negative side
  // counts as 0, which the check below rejects.
  const std::size_t expected = static_cast<std::size_t>(image->width > 0 ? image->width : 0) *
                               static_cast<std::size_t>(image->height > 0 ? image->height : 0) *
                               (rgb ? 2 : 1);
  if (!known || expected == 0 || image->pixels.size() != expected) {
    logf("host: %s bitmap %u is malformed", file, id);
    return nullptr;
  }
  if (BitmapObject* reused = recycledBitmaps.reuse(*image)) return reused;
  try {
    return new BitmapObject(live, *image, &recycledBitmaps);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace host
