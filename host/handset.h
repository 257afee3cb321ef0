// The handset as one object: the host's services, the loaded applet module
// and the applet, driven by events on a real or virtual clock. The headless
// runner, the window, the web page and the tests all drive the applet
// through this class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "applet/platform/aee_module.h"

namespace host {

struct HandsetOptions {
  int screenWidth = 176;
  int screenHeight = 208;
  bool virtualClock = true;   // false: the real clock (window)
  std::string dataDir;        // resource file and models; empty: the build's data folder
  std::string logFile;        // debug log; empty: standard error
  bool logToStderr = true;    // the terminal (standard error) shows the log too
  bool logVerbose = false;    // ... every line, with the event it came in (host/log_terminal.h)
  std::uint32_t startUptimeMs = 0;  // virtual clock's first reading (e.g. near a wrap)
  // The call trace (docs/trace.md): every call of the applet through the
  // platform's and the engine's tables, kept in memory (traceCalls) and,
  // with a file name, written as JSON lines. Off: the applet gets the
  // tables it always gets and nothing is recorded.
  bool traceCalls = false;
  std::string traceFile;  // implies traceCalls
  // Called each time the screen is updated, also inside an event that holds
  // the thread (the intro), so a front end can show it at once.
  std::function<void()> onScreenUpdate;
};

// Fault injection: make a named operation ("I3D_StartFrame",
// "ISHELL_SetTimerEx", "IMENUCTL_Redraw", ...) or an object creation
// ("create:0x0100A005") fail, the next time or every time, with a status.
class Faults {
 public:
  virtual ~Faults() = default;
  virtual void failNext(const std::string& operation, int status = 1) = 0;
  virtual void failAlways(const std::string& operation, int status = 1) = 0;
  virtual void clear() = 0;
};

// True for a name the fault table acts on: an operation that the host or
// the engine lets fail, or "create:0x" with 8 upper-case hex digits.
bool isFaultName(const std::string& name);

class FrameCalls;

class Handset {
 public:
  explicit Handset(HandsetOptions options = {});
  ~Handset();
  Handset(const Handset&) = delete;
  Handset& operator=(const Handset&) = delete;

  // The module: statically linked (its AEEMod_Load) or opened with dlopen.
  int loadModule(PFNMODLOAD entry);
  int loadModule(const std::string& sharedLibraryPath);
  // Creates (or finds) the applet of the class through the module; 0 on success.
  int createApplet(ClassId cls);
  IApplet* applet() const;
  // Drops the host's reference to the applet, then to the module.
  void releaseApplet();
  void unloadModule();

  // Sends one event to the applet at once and returns its answer; then runs
  // what is due now.
  bool sendEvent(std::uint16_t code, std::uint16_t first = 0, std::uint32_t second = 0);
  // One press of a handset key: EVT_KEY_PRESS, EVT_KEY, then EVT_KEY_RELEASE,
  // running what is due after each.
  void pressKey(std::uint16_t key);
  // Virtual clock: moves time on by ms, running everything that falls due,
  // in order. Real clock: runs the loop for ms of real time.
  void advance(std::uint32_t ms);
  // Runs everything due at the current time.
  void runDue();
  std::uint32_t uptimeMs() const;
  // Real clock only: it moves num/den ms per real millisecond from now on;
  // num 0 stops it (advance then only runs what is due). For a front end's
  // pause and slow motion.
  void setClockRate(std::uint32_t num, std::uint32_t den);
  // Moves the clock on to the first armed callback or event and runs
  // everything due then; false (the clock unmoved) when nothing is armed.
  bool stepToNextDue();
  // Clock milliseconds until the first armed callback or event (0 when it
  // is due); false when nothing is armed.
  bool msUntilNextDue(std::uint32_t* ms) const;

  // Diagnostics.
  const std::vector<std::string>& log() const;  // every debug line so far
  // Empty while every line reached the log file (or standard error);
  // otherwise the first open or write error, e.g. "/tmp cannot be opened:
  // Is a directory".
  const std::string& logError() const;
  void clearLog();
  Faults& faults();
  int liveObjects() const;            // created and not yet released
  std::uint64_t framesStarted() const;  // frames handed to I3D_StartFrame
  // Triangles in the engine's last frame (kept until the applet resets the
  // frame); 0 without a live I3D.
  std::size_t frameTriangles() const;
  std::string stateJson() const;      // the headless runner's `state` line

  // The screen as last updated: RGB565, screenWidth x screenHeight.
  int screenWidth() const;
  int screenHeight() const;
  const std::uint16_t* screenPixels() const;
  std::uint32_t screenPixelRgb(int x, int y) const;  // 0xRRGGBB
  bool writeScreenPng(const std::string& path, std::string* error = nullptr) const;
  // folder/relativePath with no link followed inside the folder (see
  // host/output_file.h); sub-folders are created.
  bool writeScreenPngInside(const std::string& folder, const std::string& relativePath,
                            std::string* error = nullptr) const;

  // The shell, for tests that create platform or engine objects directly.
  IShell* shell() const;
  // The shell handed to the module and the applet: the traced one while
  // tracing.
  IShell* appletShell() const;

  // The traced calls, newest last; none while tracing is off.
  const FrameCalls* tracedCalls() const;
  // Recording of a traced handset, switched at run time (on from the
  // start). Off: the applet's calls pass through unrecorded. Refused (false
  // answered, recording stays on) while a trace file is open, so the file
  // holds every call; ignored (false) without tracing.
  bool setCallRecording(bool on);
  bool callRecording() const;
  // Writes out and closes the trace file (later calls are not written);
  // then traceError() tells whether every line reached it.
  void closeTrace();
  // Empty while the trace file was opened and written; otherwise the first
  // error ("cannot write /tmp/x: ...", "/dev/full cannot be written: ...").
  const std::string& traceError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
