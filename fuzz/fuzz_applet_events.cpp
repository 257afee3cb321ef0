// The applet driven by an arbitrary sequence of events: keys of every kind,
// raw key events, commands with any item id, suspend, resume, stop, start,
// waits and injected failures of platform and engine operations. After
// every event the demo state must hold together; back in the main menu
// after an input the applet holds exactly the objects it held after start;
// a released applet holds none, also when it was stopped and released with
// the input's failures still armed.
//
// One started applet serves many inputs (starting one loads three models
// and sizes the engine's frame store, which would dominate the run). Each
// input begins in the main menu with nothing pending. Set
// QUANDRIX_FUZZ_FRESH=1 to start a fresh applet for every input, as when
// reproducing a crash found in a long run.
//
// Input bytes: an operation byte, then its arguments.
//   op % 10 = 0..2  one press of key[arg % 18]
//             3     raw key event kind[arg % 3] with key[arg % 18]
//             4     EVT_COMMAND with item arg % 24
//             5     EVT_APP_SUSPEND (op / 10 even) or EVT_APP_STOP (odd)
//             6     EVT_APP_RESUME (op / 10 even) or EVT_APP_START (odd)
//             7, 8  wait 1 + arg % 64 ms (a few frames at most)
//             9     operation[arg] fails: the next time (arg2 bit 0 clear)
//                   or until the end of the input (bit 0 set); with arg2
//                   bit 1 set the input ends with EVT_APP_STOP and the
//                   release of the applet and the module while every
//                   failure is still armed
// An input that starts with 0xFF instead fails operation[arg] during
// EVT_APP_START (every time when arg2 is odd): the start must fail cleanly
// and the release, with the failure still armed, leave nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "applet/core/applet.h"
#include "applet/core/demo_app.h"
#include "applet/core/state_machine.h"
#include "host/handset.h"

namespace {

constexpr std::uint16_t kKeys[] = {AVK_0,   AVK_1,    AVK_2,     AVK_3,     AVK_4,   AVK_5,
                                   AVK_6,   AVK_7,    AVK_8,     AVK_9,     AVK_STAR, AVK_POUND,
                                   AVK_CLR, AVK_UP,   AVK_DOWN,  AVK_LEFT,  AVK_RIGHT, AVK_SELECT};
constexpr std::size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);
constexpr std::uint16_t kKeyEvents[] = {EVT_KEY, EVT_KEY_PRESS, EVT_KEY_RELEASE};

// Operations whose failure the applet must survive.
constexpr const char* kFaults[] = {
    "MemAlloc", "ISHELL_CreateInstance", "ISHELL_SetTimerEx", "ISHELL_LoadResString",
    "ISHELL_LoadResObject", "readDataFile", "create:0x01003100", "create:0x01003101",
    "create:0x01013A83", "create:0x0101132F", "create:0x010113F6", "create:0x01002001",
    "create:0x0100A004", "create:0x0100A005", "create:0x0100A006",
    "IDISPLAY_GetDeviceBitmap", "IDISPLAY_DrawText", "IDISPLAY_DrawFrame", "IDISPLAY_SetFont",
    "IDISPLAY_GetFontMetrics", "IDISPLAY_UpdateEx", "IGRAPHICS_DrawLine", "IGRAPHICS_DrawPoint",
    "IGRAPHICS_SetClip", "IGRAPHICS_Update", "IMENUCTL_AddItem", "IMENUCTL_AddItemEx",
    "IMENUCTL_DeleteAll", "IMENUCTL_Redraw", "IMENUCTL_SetTitle", "IMENUCTL_SetActive",
    "I3D_StartFrame", "I3D_ResetFrame", "I3D_SetFrameCallback", "I3D_TransformVertices",
    "I3D_ComputeNormals", "I3D_LightVertices", "I3D_DrawTriangles", "I3D_DrawTriangleStrip",
    "I3D_DrawTriangleFan", "I3D_Enable", "I3D_IsEnabled", "I3D_SetDestination",
    "I3D_SetRenderMode", "I3D_GetRenderMode", "I3D_SetCullingMode", "I3D_GetCullingMode",
    "I3D_SetModelViewTransform", "I3D_GetModelViewTransform", "I3D_SetFocalLength",
    "I3D_GetFocalLength", "I3D_SetViewDepth", "I3D_GetViewDepth", "I3D_SetClipRect",
    "I3D_GetClipRect", "I3D_SetScreenMapping", "I3D_GetScreenMapping", "I3D_SetTexture",
    "I3D_GetTexture", "I3D_SetMaterial", "I3D_GetMaterial", "I3D_SetLight", "I3D_GetLight",
    "I3D_SetLightingMode", "I3D_GetLightingMode", "I3DModel_Load", "I3DModel_SetTexture",
    "I3DModel_SetModelViewTransform", "I3DModel_Draw", "I3DModel_GetData",
    "I3DUtil_SetIdentityMatrix", "I3DUtil_MatrixMultiply", "I3DUtil_SetTranslationMatrix",
    "I3DUtil_GetRotateMatrix", "I3DUtil_GetUnitVector"};
constexpr std::size_t kFaultCount = sizeof(kFaults) / sizeof(kFaults[0]);

// Full teardown every so many inputs, so the release path is checked often.
constexpr std::uint64_t kInputsPerApplet = 500;

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz_applet_events: %s\n", why);
  __builtin_trap();
}

DemoApp* App(host::Handset& handset) {
  auto* app = reinterpret_cast<DemoApp*>(handset.applet());
  if (app == nullptr) Fail("no applet");
  return app;
}

void CheckInvariants(host::Handset& handset) {
  const DemoApp* app = App(handset);
  if (app->state < STATE_INTRO || app->state > STATE_PERSPECTIVE) Fail("state out of range");
  if (app->pendingState < STATE_INTRO || app->pendingState > STATE_PERSPECTIVE)
    Fail("pending state out of range");
  if (app->pendingSwitch != 0 && GetMenuEntry(app->pendingState) == nullptr)
    Fail("pending state without a menu");
  if ((app->state == STATE_INTRO || app->state == STATE_MAIN_MENU) && app->topicMenu != nullptr)
    Fail("topic menu outside a topic");
}

host::HandsetOptions QuietOptions() {
  host::HandsetOptions options;
  options.logToStderr = false;
  return options;
}

// A handset whose applet is started and waiting in the main menu.
class Rig {
 public:
  // A started applet in the main menu, or none if the handset cannot start.
  host::Handset& started() {
    if (handset_ == nullptr || inputs_ >= kInputsPerApplet) restart();
    ++inputs_;
    return *handset_;
  }

  // After an input: faults off, back to the main menu with nothing pending
  // and the objects of a fresh start. An applet that cannot get back is
  // torn down (all its objects must go) and the next input starts anew.
  void settle() {
    host::Handset& handset = *handset_;
    handset.faults().clear();
    // A stopped applet starts again; one whose start failed cannot.
    if (App(handset)->phase == PHASE_STOPPED) {
      handset.sendEvent(EVT_APP_START);
      handset.advance(20);
      CheckInvariants(handset);
    }
    if (App(handset)->phase != PHASE_RUNNING) {
      handset.clearLog();
      tearDown();
      return;
    }
    for (int attempt = 0; attempt < 6 && !inMainMenu(); ++attempt) {
      DemoApp* app = App(handset);
      if (app->suspended) handset.sendEvent(EVT_APP_RESUME);
      handset.sendEvent(EVT_KEY, AVK_CLR);
      handset.advance(40);
      CheckInvariants(handset);
      // A frame loop stopped by a failed timer restarts on resume.
      if (!inMainMenu() && attempt >= 2) {
        handset.sendEvent(EVT_APP_SUSPEND);
        handset.sendEvent(EVT_APP_RESUME);
        handset.advance(40);
      }
    }
    handset.clearLog();
    if (!inMainMenu()) {
      tearDown();
      return;
    }
    // The engine holds the texture image last set, or none when its load
    // failed; the defaults, as every topic entry sets them, put the
    // default image back so the counts compare.
    if (!ResetDemo(App(handset))) Fail("engine defaults not set");
    if (handset.liveObjects() != baselineObjects_) {
      std::fprintf(stderr, "fuzz_applet_events: %d objects in the main menu, %d after start\n",
                   handset.liveObjects(), baselineObjects_);
      Fail("objects gained or lost");  // a leak or a double release
    }
  }

  // Stop and release with whatever failures are armed: the release path
  // must let go of everything also while calls fail.
  void tearDown() {
    if (handset_ == nullptr) return;
    handset_->sendEvent(EVT_APP_STOP);
    handset_->releaseApplet();
    handset_->unloadModule();
    if (handset_->liveObjects() != 0) Fail("objects left after release");
    handset_.reset();
  }

  // The start sequence with one operation failing in it: a failed start
  // releases whatever it had made.
  void failedStart(const char* operation, bool always) {
    tearDown();
    host::Handset handset(QuietOptions());
    if (handset.loadModule(AEEMod_Load) != 0) Fail("module not loaded");
    if (handset.createApplet(CLASS_QUANDRIX) != 0) Fail("applet not created");
    if (always) {
      handset.faults().failAlways(operation);
    } else {
      handset.faults().failNext(operation);
    }
    const bool started = handset.sendEvent(EVT_APP_START);
    handset.advance(50);
    // The failure stays armed through the stop and the release. The
    // platform releases an applet whose start failed without stopping it.
    if (started) {
      CheckInvariants(handset);
      handset.sendEvent(EVT_APP_STOP);
    }
    handset.releaseApplet();
    handset.unloadModule();
    if (handset.liveObjects() != 0) Fail("objects left after a failed start");
  }

 private:
  bool inMainMenu() {
    const DemoApp* app = App(*handset_);
    return app->phase == PHASE_RUNNING && app->state == STATE_MAIN_MENU &&
           app->pendingSwitch == 0 && app->suspended == 0;
  }

  void restart() {
    tearDown();
    handset_ = std::make_unique<host::Handset>(QuietOptions());
    if (handset_->loadModule(AEEMod_Load) != 0) Fail("module not loaded");
    if (handset_->createApplet(CLASS_QUANDRIX) != 0) Fail("applet not created");
    if (!handset_->sendEvent(EVT_APP_START)) Fail("start failed");
    handset_->advance(20);
    CheckInvariants(*handset_);
    if (!inMainMenu()) Fail("not in the main menu after start");
    handset_->clearLog();
    baselineObjects_ = handset_->liveObjects();
    inputs_ = 0;
  }

  std::unique_ptr<host::Handset> handset_;
  int baselineObjects_ = 0;
  std::uint64_t inputs_ = 0;
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

bool FreshPerInput() {
  static const bool fresh = [] {
    const char* value = std::getenv("QUANDRIX_FUZZ_FRESH");
    return value != nullptr && value[0] == '1';
  }();
  return fresh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Rig& rig = TheRig();
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };

  if (size >= 2 && data[0] == 0xFF) {
    at = 1;
    const std::uint8_t which = next();
    rig.failedStart(kFaults[which % kFaultCount], (next() & 1) != 0);
    return 0;
  }

  host::Handset& handset = rig.started();
  bool endWithStop = false;
  while (at < size) {
    const std::uint8_t op = next();
    switch (op % 10) {
      case 0:
      case 1:
      case 2:
        handset.pressKey(kKeys[next() % kKeyCount]);
        break;
      case 3: {
        const std::uint16_t code = kKeyEvents[next() % 3];
        handset.sendEvent(code, kKeys[next() % kKeyCount]);
        break;
      }
      case 4:
        handset.sendEvent(EVT_COMMAND, next() % 24);
        break;
      case 5:
        handset.sendEvent((op / 10) % 2 == 0 ? EVT_APP_SUSPEND : EVT_APP_STOP);
        break;
      case 6:
        handset.sendEvent((op / 10) % 2 == 0 ? EVT_APP_RESUME : EVT_APP_START);
        break;
      case 7:
      case 8:
        handset.advance(1u + next() % 64u);
        break;
      default: {
        const char* operation = kFaults[next() % kFaultCount];
        const std::uint8_t how = next();
        if ((how & 1) != 0) {
          handset.faults().failAlways(operation);
        } else {
          handset.faults().failNext(operation);
        }
        if ((how & 2) != 0) endWithStop = true;
        break;
      }
    }
    CheckInvariants(handset);
  }
  handset.advance(30);  // a pending switch or two still lands
  CheckInvariants(handset);
  if (endWithStop) {
    rig.tearDown();
    return 0;
  }
  rig.settle();
  if (FreshPerInput()) rig.tearDown();
  return 0;
}
