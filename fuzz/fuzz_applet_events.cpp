// The applet driven by an arbitrary sequence of events: keys of every kind,
// raw key events, commands with any item id, suspend, resume and waits. After
// every event the demo state must hold together; at the end every object
// must be released.
#include <cstddef>
#include <cstdint>

#include "applet/core/demo_app.h"
#include "applet/core/state_machine.h"
#include "host/handset.h"

namespace {

constexpr std::uint16_t kKeys[] = {AVK_0,     AVK_1,     AVK_2,   AVK_3,     AVK_4,  AVK_5,
                                   AVK_6,     AVK_7,     AVK_8,   AVK_9,     AVK_STAR, AVK_POUND,
                                   AVK_CLR,   AVK_UP,    AVK_DOWN, AVK_LEFT, AVK_RIGHT, AVK_SELECT};
constexpr std::size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);
constexpr std::uint16_t kKeyEvents[] = {EVT_KEY, EVT_KEY_PRESS, EVT_KEY_RELEASE};

void CheckInvariants(host::Handset& handset) {
  auto* app = reinterpret_cast<DemoApp*>(handset.applet());
  if (app == nullptr) __builtin_trap();
  if (app->state < STATE_INTRO || app->state > STATE_PERSPECTIVE) __builtin_trap();
  if (app->pendingState < STATE_INTRO || app->pendingState > STATE_PERSPECTIVE) __builtin_trap();
  if (app->pendingSwitch != 0 && GetMenuEntry(app->pendingState) == nullptr) __builtin_trap();
  if ((app->state == STATE_INTRO || app->state == STATE_MAIN_MENU) && app->topicMenu != nullptr)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::HandsetOptions options;
  options.logToStderr = false;
  host::Handset handset(options);
  if (handset.loadModule(AEEMod_Load) != 0) __builtin_trap();
  if (handset.createApplet(AEECLSID_QUANDRIX) != 0) __builtin_trap();
  if (!handset.sendEvent(EVT_APP_START)) __builtin_trap();
  CheckInvariants(handset);

  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const std::uint8_t op = next();
    switch (op % 8) {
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
        handset.sendEvent(EVT_APP_SUSPEND);
        break;
      case 6:
        handset.sendEvent(EVT_APP_RESUME);
        break;
      default:
        handset.advance(1u + next() % 64u);  // a few frames at most
        break;
    }
    CheckInvariants(handset);
  }
  handset.advance(100);
  CheckInvariants(handset);
  handset.sendEvent(EVT_APP_STOP);
  handset.releaseApplet();
  handset.unloadModule();
  if (handset.liveObjects() != 0) __builtin_trap();
  return 0;
}
