/*
 * Joins the host's services, one loaded module and one applet into a handset driven by events and
 * a clock. The public methods mostly forward to Impl, which holds all the state. The calls build
 * on each other: loadModule stores the module, createApplet asks it for an instance, and sendEvent
 * or the loop's event sink delivers to that instance. Advancing the clock runs the callbacks armed
 * in the event loop. Teardown goes the other way, applet, module, then shared library, because
 * each may run code from the next.
 */
#include "host/handset.h"

#include <chrono>
#include <thread>

#include "host/bitmap_object.h"
#include "host/call_trace.h"
#include "host/colour.h"
#include "host/display_object.h"
#include "host/engine_bridge.h"
#include "host/engine_watch.h"
#include "host/failure_log.h"
#include "host/failure_watch.h"
#include "host/font_object.h"
#include "host/graphics_object.h"
#include "host/host_context.h"
#include "host/menu_control.h"
#include "host/module_loader.h"
#include "host/png_writer.h"
#include "host/shell_object.h"
#include "host/state_report.h"
#include "host/std_funcs_table.h"
#include "host/trace_file.h"

#if QUANDRIX_HAVE_ENGINE
#include "engine/engine_host.h"
#include "engine/i3d_engine.h"
#endif

#ifndef QUANDRIX_DEFAULT_DATA_DIR
#define QUANDRIX_DEFAULT_DATA_DIR "data"
#endif

namespace host {

namespace {

// More callbacks than this at one instant means something re-arms itself
// at 0 ms for ever; the loop stops rather than hang the handset.
constexpr int kMaxRunsAtOneTime = 100000;

// Applied before the context is built, because HostContext sizes its screen from these options. A
// width or height of zero or less falls back to the default for that side alone.
HandsetOptions withDefaults(HandsetOptions o) {
  if (o.dataDir.empty()) o.dataDir = QUANDRIX_DEFAULT_DATA_DIR;
  if (o.screenWidth <= 0) o.screenWidth = 176;
  if (o.screenHeight <= 0) o.screenHeight = 208;
  return o;
}

}  // namespace

struct Handset::Impl {
  explicit Impl(const HandsetOptions& options)
      : ctx(withDefaults(options)), shell(ctx), failures(ctx.log), failureWatch(shell, failures),
        engineHost(ctx) {
    startTrace();
    // The context in force before this handset is kept so that the destructor can put it back.
    previousContext = stdFuncContext();
    setStdFuncContext(&ctx);
    registerClasses();
    // Events queued in the loop reach the applet here, when the loop runs them. One that comes up
    // while there is no applet is dropped, and the applet's answer is not used.
    ctx.loop.setEventSink([this](uint16 code, uint16 first, uint32 second) {
      if (applet == nullptr) return;
      DeliveringEvent delivering(ctx.log.terminal(), code, first);
      IAPPLET_HandleEvent(applet, code, first, second);
    });
  }
  ~Impl() {
    // The applet goes before the module, since its release may run code that the module's library
    // holds.
    releaseApplet();
    unloadModule();
    watch.drop();
    ctx.loop.dropAll();
    // Restored only if this handset's context is still the current one; a handset made later may
    // have set its own, which must stay.
    if (stdFuncContext() == &ctx) setStdFuncContext(previousContext);
  }

  // Only a traced handset makes the trace's tables, ring and file.
  void startTrace() {
    if (!ctx.options.traceCalls && ctx.options.traceFile.empty()) return;
    // The trace is built over the failure watch's shell, not the plain one, so failureWatch must
    // exist first. From here on appletShell hands out the trace's shell.
    trace = std::make_unique<CallTrace>(*failureWatch.shell(), ctx);
    if (ctx.options.traceFile.empty()) return;
    traceFile = std::make_unique<TraceFile>(ctx.options.traceFile);
    trace->calls().addListener(traceFile.get());
  }

  IShell* appletShell() { return trace != nullptr ? trace->shell() : failureWatch.shell(); }

  void registerClasses() {
    ClassRegistry& r = ctx.classes;
    r.add(CLASS_DISPLAY, "IDisplay", [this](void** out) {
      // The cast to the interface must come before the pointer becomes a void*. Host objects have
      // two bases, so the object's address need not be the interface's, and whoever receives the
      // void* cannot adjust it.
      return guarded(out, [this] { return static_cast<IDisplay*>(new DisplayObject(ctx)); });
    });
    r.add(CLASS_BITMAP, "IBitmap", [this](void** out) {
      return guarded(out, [this] {
        return static_cast<IBitmap*>(
            new BitmapObject(ctx.live, ctx.options.screenWidth, ctx.options.screenHeight));
      });
    });
    const struct {
      ClassId cls;
      const BakedFont& (*font)();
    } fonts[] = {{CLASS_FONT_PAGE, pageFont},
                 {CLASS_FONT_NORMAL, normalFont},
                 {CLASS_FONT_BOLD, boldFont}};
    for (const auto& f : fonts) {
      // Copied out of the table because the factory runs long after this local array is gone.
      auto font = f.font;
      r.add(f.cls, "IFont", [this, font](void** out) {
        return guarded(out, [this, font] { return static_cast<IFont*>(new FontObject(ctx.live, font())); });
      });
    }
    r.add(CLASS_MENUCTL, "IMenuCtl", [this](void** out) {
      return guarded(out, [this] {
        return static_cast<IMenuCtl*>(new MenuControl(ctx, MenuControl::Kind::List));
      });
    });
    r.add(CLASS_SOFTKEYCTL, "ISoftKeyCtl", [this](void** out) {
      return guarded(out, [this] {
        return static_cast<IMenuCtl*>(new MenuControl(ctx, MenuControl::Kind::SoftKey));
      });
    });
    r.add(CLASS_GRAPHICS, "IGraphics", [this](void** out) {
      return guarded(out, [this] { return static_cast<IGraphics*>(new GraphicsObject(ctx)); });
    });
#if QUANDRIX_HAVE_ENGINE
    for (const engine::ClassEntry& e : engine::engineClasses()) {
      const engine::CreateFn create = e.create;
      const ClassId cls = e.cls;
      r.add(cls, e.name, [this, create, cls](void** out) {
        const int status = create(engineHost, out);
        // A newly made I3D is also given to the watch, from which frameTriangles and stateJson
        // later get the live engine.
        if (status == SUCCESS && cls == CLASS_I3D && *out != nullptr) {
          watch.watch(static_cast<I3D*>(*out));
        }
        return status;
      });
    }
#endif
  }

  // Turns a throwing constructor into a status. Whatever was thrown, the caller gets a null object
  // and ENOMEMORY, and no exception travels on through the interface tables.
  template <class F>
  static int guarded(void** out, F make) {
    try {
      *out = make();
    } catch (...) {
      *out = nullptr;
      return ENOMEMORY;
    }
    return SUCCESS;
  }

  // Holds one module at a time; a second load is refused until unloadModule. The module is stored
  // only when the entry reports success and also delivers an object, so a failed load leaves the
  // handset without one.
  int loadModule(PFNMODLOAD entry) {
    if (module != nullptr || entry == nullptr) return EFAILED;
    IModule* m = nullptr;
    const int status = entry(appletShell(), &stdFuncTable(), &m);
    if (status != SUCCESS) return status;
    if (m == nullptr) return EFAILED;
    module = m;
    return SUCCESS;
  }

  int createApplet(ClassId cls) {
    if (module == nullptr) return EFAILED;
    void* object = nullptr;
    const int status = IMODULE_CreateInstance(module, appletShell(), cls, &object);
    // The module's own error is passed on; success without an object becomes EFAILED.
    if (status != SUCCESS || object == nullptr) return status != SUCCESS ? status : EFAILED;
    if (applet != nullptr && applet != object) {
      // Another class: the handset drives one applet; keep the newest.
      releaseApplet();
    }
    applet = static_cast<IApplet*>(object);
    // Each successful creation adds a reference, also when the module answers with the same applet
    // again. Two calls that find one applet leave the count at 2, and releaseApplet then releases
    // it twice.
    ++appletRefs;
    return SUCCESS;
  }

  void releaseApplet() {
    if (applet == nullptr) return;
    IApplet* a = applet;
    // Cleared before the releases, so that an event arriving while the applet shuts down finds no
    // applet instead of one half gone.
    applet = nullptr;
    for (; appletRefs > 0; --appletRefs) IAPPLET_Release(a);
    // Records still armed belong to objects that are gone now.
    ctx.loop.dropAll();
    watch.live();
  }

  // Does not release the applet, so releaseApplet must come first. The library is closed last
  // because IMODULE_Release may run code inside it.
  void unloadModule() {
    if (module != nullptr) {
      IMODULE_Release(module);
      module = nullptr;
    }
    ctx.loop.dropAll();
    watch.drop();
    shared.close();
  }

  void runDue() {
    int runs = 0;
    std::uint64_t due = 0;
    // The clock is read again on each pass, so on a running clock callbacks that fall due
    // meanwhile are run too. The limit counts all callbacks of this call.
    while (ctx.loop.runOne(ctx.clock.now(), &due)) {
      if (++runs >= kMaxRunsAtOneTime) {
        ctx.logf("host: event loop stopped after %d callbacks at %llu ms", runs,
                 static_cast<unsigned long long>(ctx.clock.now()));
        return;
      }
    }
  }

  void advance(std::uint32_t ms) {
    if (ctx.clock.isVirtual()) {
      const std::uint64_t target = ctx.clock.now() + ms;
      // The starting value matches no real due time, so the first callback begins a new count.
      // Three callbacks due at 1010 count 0, 1, 2, and one at 1030 starts again from 0.
      std::uint64_t due = 0, lastDue = ~0ull;
      int runsAtDue = 0;
      while (ctx.loop.nextDue(&due) && due <= target) {
        // The clock steps to each due time before its callback runs. From 1000 with ms 50 and
        // callbacks at 1010 and 1040, it stops at both and ends at 1050; one re-armed for 1030 on
        // the way is run as well.
        ctx.clock.advanceTo(due);
        runsAtDue = due == lastDue ? runsAtDue + 1 : 0;
        lastDue = due;
        if (runsAtDue >= kMaxRunsAtOneTime) {
          ctx.logf("host: event loop stopped after %d callbacks at %llu ms", runsAtDue,
                   static_cast<unsigned long long>(due));
          // Ends only the loop; the clock still moves to the target below.
          break;
        }
        ctx.loop.runOne(ctx.clock.now(), &due);
      }
      ctx.clock.advanceTo(target);
      return;
    }
    // A stopped clock would never reach the deadline, and the loop below would not end.
    if (ctx.clock.stopped()) {
      runDue();
      return;
    }
    const std::uint64_t deadline = ctx.clock.now() + ms;
    for (;;) {
      runDue();
      const std::uint64_t now = ctx.clock.now();
      if (now >= deadline) return;
      std::uint64_t due = deadline;
      if (ctx.loop.nextDue(&due)) due = std::min(due, deadline);
      // The wait is in clock milliseconds but the sleep in real ones, so it can end early on a
      // slowed clock. At half rate a wait of 10 moves the clock by 5, and the next pass sleeps for
      // the rest.
      if (due > now) std::this_thread::sleep_for(std::chrono::milliseconds(due - now));
    }
  }

  int liveObjects() {
    watch.live();  // lets go of an I3D that only the host still holds
    return ctx.live.total();
  }

  // Stays the first member: the shell, the failure log and the engine bridge take it or its log
  // when they are built, and reverse destruction keeps it alive until they are gone.
  HostContext ctx;
  ShellObject shell;
  FailureLog failures;
  FailureWatch failureWatch;  // what the applet holds of the shell and its objects
  EngineBridge engineHost;
  EngineWatch watch;
  std::unique_ptr<CallTrace> trace;    // none while tracing is off
  std::unique_ptr<TraceFile> traceFile;
  SharedModule shared;
  IModule* module = nullptr;
  IApplet* applet = nullptr;
  // References the host holds on the applet, one for each successful createApplet.
  int appletRefs = 0;
  HostContext* previousContext = nullptr;
};

Handset::Handset(HandsetOptions options) : impl_(std::make_unique<Impl>(options)) {}
Handset::~Handset() = default;

int Handset::loadModule(PFNMODLOAD entry) { return impl_->loadModule(entry); }

int Handset::loadModule(const std::string& sharedLibraryPath) {
  // Checked before the library is opened: the failure path below closes the shared library, which
  // would pull the code from under a module already loaded from it.
  if (impl_->module != nullptr) return EFAILED;
  std::string error;
  if (!impl_->shared.open(sharedLibraryPath, &error)) {
    impl_->ctx.logf("host: cannot load module: %s", error.c_str());
    return EFAILED;
  }
  const int status = impl_->loadModule(impl_->shared.entry());
  if (status != SUCCESS) {
    impl_->ctx.logf("host: AEEMod_Load failed with %d", status);
    impl_->shared.close();
  }
  return status;
}

int Handset::createApplet(ClassId cls) { return impl_->createApplet(cls); }
IApplet* Handset::applet() const { return impl_->applet; }
void Handset::releaseApplet() { impl_->releaseApplet(); }
void Handset::unloadModule() { impl_->unloadModule(); }

bool Handset::sendEvent(std::uint16_t code, std::uint16_t first, std::uint32_t second) {
  if (impl_->applet == nullptr) return false;
  bool handled = false;
  {
    // The inner block ends this mark before runDue, so callbacks run afterwards are not logged as
    // part of this event.
    DeliveringEvent delivering(impl_->ctx.log.terminal(), code, first);
    handled = IAPPLET_HandleEvent(impl_->applet, code, first, second) != 0;
  }
  impl_->runDue();
  return handled;
}

void Handset::pressKey(std::uint16_t key) {
  sendEvent(EVT_KEY_PRESS, key);
  sendEvent(EVT_KEY, key);
  sendEvent(EVT_KEY_RELEASE, key);
}

void Handset::advance(std::uint32_t ms) { impl_->advance(ms); }
void Handset::runDue() { impl_->runDue(); }
std::uint32_t Handset::uptimeMs() const {
  // Keeps the low 32 bits, so the reading wraps to 0 after 4294967295 ms, about 49.7 days.
  return static_cast<std::uint32_t>(impl_->ctx.clock.now());
}

void Handset::setClockRate(std::uint32_t num, std::uint32_t den) {
  impl_->ctx.clock.setRate(num, den);
}

bool Handset::stepToNextDue() {
  std::uint64_t due = 0;
  if (!impl_->ctx.loop.nextDue(&due)) return false;
  impl_->ctx.clock.advanceTo(due);
  impl_->runDue();
  return true;
}

bool Handset::msUntilNextDue(std::uint32_t* ms) const {
  std::uint64_t due = 0;
  if (!impl_->ctx.loop.nextDue(&due)) return false;
  const std::uint64_t now = impl_->ctx.clock.now();
  // Guards the unsigned subtraction: something due at 900 when the clock reads 1000 gives 0, not a
  // huge wait.
  const std::uint64_t wait = due > now ? due - now : 0;
  *ms = wait > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(wait);
  return true;
}

const std::vector<std::string>& Handset::log() const { return impl_->ctx.log.lines(); }
void Handset::clearLog() { impl_->ctx.log.clear(); }
const std::string& Handset::logError() const { return impl_->ctx.log.error(); }
Faults& Handset::faults() { return impl_->ctx.faults; }
int Handset::liveObjects() const { return impl_->liveObjects(); }
std::uint64_t Handset::framesStarted() const { return impl_->ctx.framesStarted; }

std::size_t Handset::frameTriangles() const {
#if QUANDRIX_HAVE_ENGINE
  I3D* i3d = impl_->watch.live();
  return i3d != nullptr ? engine::engineOf(i3d)->frameTriangleCount() : 0;
#else
  return 0;
#endif
}

std::string Handset::stateJson() const {
  I3D* i3d = impl_->watch.live();
  return stateReport(uptimeMs(), framesStarted(), impl_->liveObjects(), i3d);
}

int Handset::screenWidth() const { return impl_->ctx.options.screenWidth; }
int Handset::screenHeight() const { return impl_->ctx.options.screenHeight; }
const std::uint16_t* Handset::screenPixels() const { return impl_->ctx.screen.data(); }

std::uint32_t Handset::screenPixelRgb(int x, int y) const {
  if (x < 0 || y < 0 || x >= screenWidth() || y >= screenHeight()) return 0;
  // Rows lie one after another without padding: on a screen 176 wide, x 10 and y 2 is index 362.
  return rgb565ToXrgb(impl_->ctx.screen[static_cast<std::size_t>(y) * screenWidth() + x]);
}

bool Handset::writeScreenPng(const std::string& path, std::string* error) const {
  return writeRgb565Png(path, screenPixels(), screenWidth(), screenHeight(), error);
}

bool Handset::writeScreenPngInside(const std::string& folder, const std::string& relativePath,
                                   std::string* error) const {
  return writeRgb565PngInside(folder, relativePath, screenPixels(), screenWidth(), screenHeight(),
                              error);
}

// Bypasses the trace even while tracing is on, unlike appletShell.
IShell* Handset::shell() const { return impl_->failureWatch.shell(); }
IShell* Handset::appletShell() const { return impl_->appletShell(); }

const FrameCalls* Handset::tracedCalls() const {
  return impl_->trace != nullptr ? &impl_->trace->calls() : nullptr;
}

bool Handset::setCallRecording(bool on) {
  if (impl_->trace == nullptr) return false;
  // An open trace file blocks only switching off; switching on is still accepted.
  if (!on && impl_->traceFile != nullptr && impl_->traceFile->open()) return false;
  impl_->trace->setRecording(on);
  return true;
}

bool Handset::callRecording() const {
  return impl_->trace != nullptr && impl_->trace->recording();
}

void Handset::closeTrace() {
  if (impl_->traceFile != nullptr) impl_->traceFile->close();
}

const std::string& Handset::traceError() const {
  // Static because the method returns a reference, which must stay valid after the call.
  static const std::string kNone;
  return impl_->traceFile != nullptr ? impl_->traceFile->error() : kNone;
}

}  // namespace host
