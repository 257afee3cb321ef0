// The browser's way into the handset: plain C functions the page's script
// calls (start, keys, time, the screen, the model viewer, the call
// inspector). The page drives the clock: each animation frame it moves the
// virtual clock on by the real time passed. The demo's start is awaited by
// the page (it yields while the intro holds it).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "applet/core/demo_app.h"
#include "cli/option_values.h"
#include "frontends/tour/screen_size.h"
#include "frontends/viewer/view_command.h"
#include "frontends/viewer/view_folder.h"
#include "frontends/viewer/viewed_model.h"
#include "frontends/web/held_wait_pacer.h"
#include "host/frame_calls.h"
#include "host/handset.h"
#include "host/trace_file.h"

namespace {

// The page has one handset; the C entry points below reach it here.
struct PageHandset {
  std::unique_ptr<host::Handset> handset;
  bool started = false;
  // Handsets made traced, so the inspector panel can open at any time; the
  // calls are recorded only while it is open (docs/web.md: the cost).
  bool traceCalls = true;
  bool recordCalls = false;
  // The viewer's data folder, in the in-memory file system, while it runs.
  std::unique_ptr<viewer::ViewFolder> viewFolder;
  // The last answers of qx_view_error, qx_calls and qx_state, kept until
  // the next call so that the page can read them.
  std::string viewError;
  std::string calls;
  std::string state;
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

// A new handset on the virtual clock with the page's screen and data folder.
host::Handset& newHandset(int width, int height, const std::string& dataDir) {
  host::HandsetOptions options;
  options.screenWidth = width;
  options.screenHeight = height;
  options.virtualClock = true;
  options.dataDir = dataDir;
  options.traceCalls = page().traceCalls;
  options.onScreenUpdate = [] {
    if (!theHandset()) return;
    const host::Handset& h = *theHandset();
    web::heldWaitPacer().screenUpdated(h.screenPixels(), h.screenWidth(), h.screenHeight());
  };
  theHandset() = std::make_unique<host::Handset>(options);
  theHandset()->setCallRecording(page().recordCalls);
  return *theHandset();
}

void stopHandset() {
  if (!theHandset()) return;
  if (page().started) theHandset()->sendEvent(EVT_APP_STOP);
  theHandset()->releaseApplet();
  theHandset()->unloadModule();
  theHandset().reset();
  page().started = false;
  page().viewFolder.reset();
}

// The model at path (in the in-memory file system) checked and written into
// a new view folder; null with *error (the reader's or importer's message).
std::unique_ptr<viewer::ViewFolder> prepareView(const std::string& path, std::string* error) {
  engine::ModelContent content;
  std::string warnings;
  if (!viewer::readViewedModel(path, &content, error, &warnings)) return nullptr;
  if (!warnings.empty()) std::fprintf(stderr, "%s\n", warnings.c_str());
  auto folder = std::make_unique<viewer::ViewFolder>();
  const std::size_t slash = path.find_last_of('/');
  const std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!folder->create(error) || !folder->writeModel(content, title, error)) return nullptr;
  folder->copyTextures("/data");
  return folder;
}

// The first call the inspector shows: the first of the frame of the newest
// I3D_StartFrame, so that a frame is seen whole (its set-up, its start and
// the overlay drawn when it is done, which counts as the next frame's);
// without one in the ring (menus draw no engine frames), the newest frame's.
std::size_t shownFirst(const host::FrameCalls& calls) {
  std::size_t i = calls.size();
  while (i > 0 && std::string_view(calls.at(i - 1).operation) != "I3D_StartFrame") --i;
  if (i == 0) return calls.currentFrameFirst();
  const std::uint64_t frame = calls.at(i - 1).frame;
  std::size_t first = i - 1;
  while (first > 0 && calls.at(first - 1).frame == frame) --first;
  return first;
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
  host::Handset& h = newHandset(width, height, "/data");
  if (int status = h.loadModule(&loadPacedModule)) return status;
  if (int status = h.createApplet(CLASS_QUANDRIX)) return status;
  const YieldingEvent yielding;
  page().started = h.sendEvent(EVT_APP_START);
  return page().started ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE void qx_stop() { stopHandset(); }

// Whether the next handset keeps its calls for qx_calls (on by default).
EMSCRIPTEN_KEEPALIVE void qx_trace_calls(int on) { page().traceCalls = on != 0; }

// Whether the traced calls are recorded, switched at once for the running
// handset and kept for the next ones (off by default: the page turns it on
// while its inspector is open).
EMSCRIPTEN_KEEPALIVE void qx_record_calls(int on) {
  page().recordCalls = on != 0;
  if (theHandset()) theHandset()->setCallRecording(page().recordCalls);
}

// Shows the model file at path (written into the in-memory file system by
// the page) in the viewer applet, in place of what runs now: 0 on success.
// A file the reader or the importer refuses leaves the handset as it was
// and answers 1; qx_view_error then has the message. Any other failure
// (the applet does not start) answers its status with no handset left.
EMSCRIPTEN_KEEPALIVE int qx_view(const char* path, int width, int height) {
  page().viewError.clear();
  if (path == nullptr) return 1;
  std::unique_ptr<viewer::ViewFolder> folder = prepareView(path, &page().viewError);
  if (!folder) return 1;
  stopHandset();
  host::Handset& h = newHandset(width, height, folder->path());
  page().viewFolder = std::move(folder);
  if (int status = h.loadModule(&loadPacedModule)) return status;
  if (int status = h.createApplet(viewer::kViewerAppletClass)) return status;
  page().started = h.sendEvent(EVT_APP_START);
  return page().started ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE const char* qx_view_error() { return page().viewError.c_str(); }

// The current frame's calls, oldest first, one JSON line each as the trace
// file has them (docs/trace.md), from shownFirst on; empty without tracing
// or a handset.
EMSCRIPTEN_KEEPALIVE const char* qx_calls() {
  page().calls.clear();
  const host::FrameCalls* calls = theHandset() ? theHandset()->tracedCalls() : nullptr;
  if (calls == nullptr) return page().calls.c_str();
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  if (out == nullptr) return page().calls.c_str();
  for (std::size_t i = shownFirst(*calls); i < calls->size(); ++i) {
    host::writeTraceLine(out, calls->at(i));
    std::fputc('\n', out);
  }
  std::fclose(out);
  page().calls.assign(text, size);
  std::free(text);
  return page().calls.c_str();
}

// The engine state as the headless runner's `state` line has it.
EMSCRIPTEN_KEEPALIVE const char* qx_state() {
  page().state = theHandset() ? theHandset()->stateJson() : std::string("{}");
  return page().state.c_str();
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
