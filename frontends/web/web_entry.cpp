// The browser's way into the handset: plain C functions the page's script
// calls (start, keys, time, the screen). The page drives the clock: each
// animation frame it moves the virtual clock on by the real time passed.
// The start is awaited by the page (it yields while the intro holds it).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "applet/core/demo_app.h"
#include "cli/option_values.h"
#include "frontends/tour/screen_size.h"
#include "frontends/web/held_wait_pacer.h"
#include "host/handset.h"

namespace {

// The page has one handset; the C entry points below reach it here.
struct PageHandset {
  std::unique_ptr<host::Handset> handset;
  bool started = false;
};

PageHandset& page() {
  static PageHandset one;
  return one;
}

std::unique_ptr<host::Handset>& theHandset() { return page().handset; }

// The applet module as linked in, given the host's table with the paced uptime.
int loadPacedModule(IShell* shell, const StdFuncTable* funcs, IModule** out) {
  return AEEMod_Load(shell, web::heldWaitPacer().wrap(funcs), out);
}

// Brackets the start so that only it may yield to the browser.
struct YieldingEvent {
  YieldingEvent() { web::heldWaitPacer().beginYieldingEvent(); }
  ~YieldingEvent() { web::heldWaitPacer().endYieldingEvent(); }
  YieldingEvent(const YieldingEvent&) = delete;
  YieldingEvent& operator=(const YieldingEvent&) = delete;
};

}  // namespace

extern "C" {

// The screen the handset has when the address names none.
EMSCRIPTEN_KEEPALIVE int qx_default_screen() {
  const frontends::ScreenSize size;
  return size.width << 16 | size.height;
}

// The smallest (largest == 0) or largest side qx_parse_screen takes: the
// native command lines' limits, so that the page's message cannot drift.
EMSCRIPTEN_KEEPALIVE int qx_screen_side_limit(int largest) {
  return largest ? cli::kMaxScreenSide : cli::kMinScreenSide;
}

// "WxH" as the native front ends take --screen: width << 16 | height, or 0
// for anything they refuse.
EMSCRIPTEN_KEEPALIVE int qx_parse_screen(const char* text) {
  cli::Size size;
  std::string error;
  if (text == nullptr || !cli::screenSizeValue("screen", text, &size, &error)) return 0;
  return size.width << 16 | size.height;
}

// Loads the applet and starts it: 0 on success, else the failing step's status
// (the debug log, on the browser console, tells more). The page calls it
// asynchronously: it gives the thread back while the intro is shown.
EMSCRIPTEN_KEEPALIVE int qx_start(int width, int height) {
  if (theHandset()) return 1;
  host::HandsetOptions options;
  options.screenWidth = width;
  options.screenHeight = height;
  options.virtualClock = true;
  options.dataDir = "/data";
  options.onScreenUpdate = [] {
    if (!theHandset()) return;
    const host::Handset& h = *theHandset();
    web::heldWaitPacer().screenUpdated(h.screenPixels(), h.screenWidth(), h.screenHeight());
  };
  theHandset() = std::make_unique<host::Handset>(options);
  host::Handset& h = *theHandset();
  if (int status = h.loadModule(&loadPacedModule)) return status;
  if (int status = h.createApplet(CLASS_QUANDRIX)) return status;
  const YieldingEvent yielding;
  page().started = h.sendEvent(EVT_APP_START);
  return page().started ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE void qx_stop() {
  if (!theHandset()) return;
  if (page().started) theHandset()->sendEvent(EVT_APP_STOP);
  theHandset()->releaseApplet();
  theHandset()->unloadModule();
  theHandset().reset();
  page().started = false;
}

// A key going down sends what a handset key does: press, then key.
EMSCRIPTEN_KEEPALIVE void qx_key_down(int key) {
  if (!page().started) return;
  theHandset()->sendEvent(EVT_KEY_PRESS, static_cast<std::uint16_t>(key));
  theHandset()->sendEvent(EVT_KEY, static_cast<std::uint16_t>(key));
}

EMSCRIPTEN_KEEPALIVE void qx_key_up(int key) {
  if (page().started) theHandset()->sendEvent(EVT_KEY_RELEASE, static_cast<std::uint16_t>(key));
}

EMSCRIPTEN_KEEPALIVE void qx_suspend() {
  if (page().started) theHandset()->sendEvent(EVT_APP_SUSPEND);
}

EMSCRIPTEN_KEEPALIVE void qx_resume() {
  if (page().started) theHandset()->sendEvent(EVT_APP_RESUME);
}

EMSCRIPTEN_KEEPALIVE void qx_advance(int ms) {
  if (page().started && ms > 0) theHandset()->advance(static_cast<std::uint32_t>(ms));
}

EMSCRIPTEN_KEEPALIVE const std::uint16_t* qx_screen() {
  return theHandset() ? theHandset()->screenPixels() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int qx_screen_width() { return theHandset() ? theHandset()->screenWidth() : 0; }
EMSCRIPTEN_KEEPALIVE int qx_screen_height() {
  return theHandset() ? theHandset()->screenHeight() : 0;
}

// Frames handed to the engine so far; the page's test watches it move.
EMSCRIPTEN_KEEPALIVE double qx_frames() {
  return theHandset() ? static_cast<double>(theHandset()->framesStarted()) : 0.0;
}

}  // extern "C"
