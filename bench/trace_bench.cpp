// What the call trace costs: the same frame loops with tracing off, on (the
// ring only), on but not recording (a closed panel's) and on with its file,
// against the plain engine. Reported, not
// asserted; the instruction counts per frame are in docs/trace.md.
//
// BM_EngineFrame: the lit ball of the texture page, drawn through the
// engine's own I3D (plain), through the I3D the applet gets with tracing
// off, and through the traced one.
// BM_AppletFrame: the real applet on the rotation page, one 10 ms step of
// the virtual clock (one frame) per iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "applet/core/demo_app.h"
#include "applet/platform/platform.h"
#include "host/failure_watch.h"
#include "host/handset.h"
#include "tests/engine/demo_meshes.h"

#ifndef QUANDRIX_BENCH_OUTPUT_DIR
#define QUANDRIX_BENCH_OUTPUT_DIR "."
#endif

namespace {

enum class Mode { kPlainEngine, kOff, kTraced, kTracedNotRecording, kTracedToFile };

const char* nameOf(Mode mode) {
  switch (mode) {
    case Mode::kPlainEngine: return "plain_engine";
    case Mode::kOff: return "tracing_off";
    case Mode::kTraced: return "traced";
    case Mode::kTracedNotRecording: return "traced_recording_off";
    default: return "traced_to_file";
  }
}

host::HandsetOptions optionsFor(Mode mode) {
  host::HandsetOptions o;
  o.logToStderr = false;
  o.traceCalls = mode == Mode::kTraced || mode == Mode::kTracedNotRecording;
  if (mode == Mode::kTracedToFile) {
    o.traceFile = std::string(QUANDRIX_BENCH_OUTPUT_DIR) + "/trace_bench.jsonl";
  }
  return o;
}

template <class Interface>
Interface* create(IShell* shell, ClassId cls) {
  void* object = nullptr;
  ISHELL_CreateInstance(shell, cls, &object);
  return static_cast<Interface*>(object);
}

int framesDone = 0;
void onFrame(void*, const FrameEvent* event) {
  if (event->type == FRAME_EVENT_DONE) ++framesDone;
}

void engineFrame(benchmark::State& state, Mode mode) {
  host::Handset handset(optionsFor(mode));
  if (mode == Mode::kTracedNotRecording) handset.setCallRecording(false);
  IShell* shell = handset.appletShell();
  IDisplay* display = create<IDisplay>(shell, CLASS_DISPLAY);
  I3DUtil* util = create<I3DUtil>(shell, CLASS_I3DUTIL);
  I3D* applets = create<I3D>(shell, CLASS_I3D);
  if (display == nullptr || util == nullptr || applets == nullptr) {
    state.SkipWithError("cannot create the objects");
    return;
  }
  // The plain engine: the engine's own object behind the host's table.
  I3D* i3d = mode == Mode::kPlainEngine ? host::FailureWatch::innerI3D(applets) : applets;
  IBitmap* device = nullptr;
  IDISPLAY_GetDeviceBitmap(display, &device);
  I3D_SetDestination(i3d, device);
  I3D_SetFrameCallback(i3d, onFrame, nullptr);
  I3D_SetScreenMapping(i3d, 4096, 4096, handset.screenWidth() / 2, handset.screenHeight() / 2);
  I3D_SetViewDepth(i3d, 1, 3072);
  I3D_SetFocalLength(i3d, 256);
  enginetest::DemoMesh ball = enginetest::buildBall(util);
  enginetest::submitMesh(i3d, ball);
  Matrix turn{}, m{};
  I3DUtil_GetRotateMatrix(util, 16, &turn, I3D_AXIS_Y);
  I3DUtil_SetIdentityMatrix(util, &m);
  m.m[11] = 6 << 16;
  framesDone = 0;
  for (auto _ : state) {
    I3DUtil_MatrixMultiply(util, &m, &turn);
    I3D_ResetFrame(i3d);
    enginetest::drawMesh(i3d, ball, m, true);
    I3D_StartFrame(i3d);
    handset.runDue();
  }
  state.counters["frames"] = benchmark::Counter(framesDone, benchmark::Counter::kIsRate);
  state.SetLabel(nameOf(mode));
  IBITMAP_Release(device);
  I3D_Release(applets);
  I3DUtil_Release(util);
  IDISPLAY_Release(display);
}

void appletFrame(benchmark::State& state, Mode mode) {
  host::Handset handset(optionsFor(mode));
  if (mode == Mode::kTracedNotRecording) handset.setCallRecording(false);
  if (handset.loadModule(&AEEMod_Load) != 0 || handset.createApplet(CLASS_QUANDRIX) != 0 ||
      !handset.sendEvent(EVT_APP_START)) {
    state.SkipWithError("the applet did not start");
    return;
  }
  handset.advance(100);
  handset.pressKey(AVK_SELECT);  // Transform
  handset.advance(400);
  handset.pressKey(AVK_SELECT);  // rotation page
  handset.advance(400);
  const std::uint64_t first = handset.framesStarted();
  for (auto _ : state) handset.advance(10);
  state.counters["frames"] = benchmark::Counter(
      static_cast<double>(handset.framesStarted() - first), benchmark::Counter::kIsRate);
  state.SetLabel(nameOf(mode));
  handset.sendEvent(EVT_APP_STOP);
  handset.releaseApplet();
  handset.unloadModule();
}

void BM_EngineFramePlain(benchmark::State& s) { engineFrame(s, Mode::kPlainEngine); }
void BM_EngineFrameTracingOff(benchmark::State& s) { engineFrame(s, Mode::kOff); }
void BM_EngineFrameTraced(benchmark::State& s) { engineFrame(s, Mode::kTraced); }
void BM_EngineFrameTracedNotRecording(benchmark::State& s) {
  engineFrame(s, Mode::kTracedNotRecording);
}
void BM_EngineFrameTracedToFile(benchmark::State& s) { engineFrame(s, Mode::kTracedToFile); }
void BM_AppletFrameTracingOff(benchmark::State& s) { appletFrame(s, Mode::kOff); }
void BM_AppletFrameTraced(benchmark::State& s) { appletFrame(s, Mode::kTraced); }
void BM_AppletFrameTracedNotRecording(benchmark::State& s) {
  appletFrame(s, Mode::kTracedNotRecording);
}
void BM_AppletFrameTracedToFile(benchmark::State& s) { appletFrame(s, Mode::kTracedToFile); }
BENCHMARK(BM_EngineFramePlain);
BENCHMARK(BM_EngineFrameTracingOff);
BENCHMARK(BM_EngineFrameTraced);
BENCHMARK(BM_EngineFrameTracedNotRecording);
BENCHMARK(BM_EngineFrameTracedToFile);
BENCHMARK(BM_AppletFrameTracingOff);
BENCHMARK(BM_AppletFrameTraced);
BENCHMARK(BM_AppletFrameTracedNotRecording);
BENCHMARK(BM_AppletFrameTracedToFile);

}  // namespace

BENCHMARK_MAIN();
