/*
 * Implements a small applet whose visible results and log lines the host tests check.
 * AEEClsCreateInstance makes the applet with HandleEvent and FreeTestApp as its callbacks; start
 * draws the picture and arms a timer, and each tick arms the next until stop, suspend or release
 * cancels it. All state sits in one TestApp, passed around as an untyped pointer.
 */
#include "tests/host/test_applet/test_applet.h"

namespace {

struct TestApp {
  // Must stay first: the same address serves as the IApplet, the AEEApplet and the TestApp.
  AEEApplet header;
  AEECallback timer;
  IMenuCtl* menu;
  IBitmap* device;
  uint32 ticks;
};

void OnTick(void* data) {
  TestApp* app = static_cast<TestApp*>(data);
  ++app->ticks;
  DebugPrint("tick %u", app->ticks);
  // A bar that grows one pixel a tick along the bottom of the screen.
  AEERect bar = {0, 200, static_cast<int16>(app->ticks), 2};
  IDISPLAY_DrawRect(app->header.display, &bar, RGB_NONE, 0, IDF_RECT_FILL);
  IDISPLAY_UpdateEx(app->header.display, 0);
  // The timer fires once per call, so each tick has to arm the next one.
  int status = ISHELL_SetTimerEx(app->header.shell, kTestTimerMs, &app->timer);
  if (status != SUCCESS) DebugPrint("timer refused: %d", status);
}

bool Start(TestApp* app) {
  IDisplay* d = app->header.display;
  if (IDISPLAY_GetDeviceBitmap(d, &app->device) != SUCCESS) return false;
  IDISPLAY_DrawRect(d, nullptr, RGB_NONE, RGB_NONE, IDF_RECT_FILL);
  AEERect box = {kTestBoxX, kTestBoxY, kTestBoxSize, kTestBoxSize};
  IDISPLAY_DrawRect(d, &box, RGB_NONE, kTestBoxColour, IDF_RECT_FILL);
  AECHAR text[32];
  ToWide("Host test", text, sizeof text);
  IDISPLAY_DrawText(d, AEE_FONT_NORMAL, text, -1, 0, 60, nullptr,
                    IDF_TEXT_TRANSPARENT | IDF_ALIGN_CENTER);
  IDISPLAY_UpdateEx(d, 0);
  // Set before the timer is armed. Resume arms the same callback without filling it in again, so
  // it depends on start having run.
  app->timer.pfnNotify = OnTick;
  app->timer.pNotifyData = app;
  int status = ISHELL_SetTimerEx(app->header.shell, kTestTimerMs, &app->timer);
  DebugPrint("started, uptime %u", UptimeMs());
  return status == SUCCESS;
}

bool ShowMenu(TestApp* app) {
  // The menu is created on first use and kept for later presses until FreeTestApp releases it.
  if (app->menu == nullptr &&
      ISHELL_CreateInstance(app->header.shell, CLASS_SOFTKEYCTL,
                            reinterpret_cast<void**>(&app->menu)) != SUCCESS) {
    return false;
  }
  static const char* const kNames[] = {"One", "Two", "Three"};
  // Without this, a second '*' would add three more items to the three already there.
  IMENUCTL_DeleteAll(app->menu);
  for (int i = 0; i < 3; ++i) {
    AECHAR name[16];
    ToWide(kNames[i], name, sizeof name);
    IMENUCTL_AddItem(app->menu, nullptr, 0, static_cast<uint16>(kTestMenuFirstItem + i), name, 0);
  }
  AEERect rc = {0, 160, 176, 48};
  IMENUCTL_SetRect(app->menu, &rc);
  IMENUCTL_SetActive(app->menu, 1);
  return true;
}

boolean HandleEvent(void* p, uint16 evt, uint16 w, uint32 dw) {
  TestApp* app = static_cast<TestApp*>(p);
  // Logged before the switch, so events the applet does not handle appear in the log too.
  DebugPrint("event %d %d %u", evt, w, dw);
  switch (evt) {
    case EVT_APP_START:
      return Start(app);
    case EVT_APP_STOP:
    case EVT_APP_SUSPEND:
      CALLBACK_Cancel(&app->timer);
      return 1;
    case EVT_APP_RESUME:
      return ISHELL_SetTimerEx(app->header.shell, kTestTimerMs, &app->timer) == SUCCESS;
    case EVT_KEY:
      // An existing menu gets the key first; '*' rebuilds it only if the menu did not take the
      // key.
      if (app->menu != nullptr && IMENUCTL_HandleEvent(app->menu, evt, w, dw)) return 1;
      if (w == AVK_STAR) return ShowMenu(app);
      return 0;
    case EVT_COMMAND:
      DebugPrint("command %d", w);
      return 1;
    default:
      return 0;
  }
}

void FreeTestApp(void* p) {
  TestApp* app = static_cast<TestApp*>(p);
  // Has to happen before the memory goes, since the timer holds a pointer to the app.
  CALLBACK_Cancel(&app->timer);
  // Null unless '*' was pressed, just as the device bitmap is null unless start ran.
  if (app->menu != nullptr) IMENUCTL_Release(app->menu);
  if (app->device != nullptr) IBITMAP_Release(app->device);
}

}  // namespace

int AEEClsCreateInstance(ClassId cls, IShell* shell, IModule* module, void** out) {
  if (out == nullptr) return EFAILED;
  *out = nullptr;
  if (cls == CLASS_HOST_TEST_APPLET &&
      AEEApplet_New(sizeof(TestApp), cls, shell, module, reinterpret_cast<IApplet**>(out),
                    HandleEvent, FreeTestApp)) {
    return SUCCESS;
  }
  return EFAILED;
}
