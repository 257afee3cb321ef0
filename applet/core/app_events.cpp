// The applet's event handler: logs every event and routes it by the demo
// state; the start, stop, suspend and resume arms.
#include "applet/core/applet.h"
#include "applet/core/state_machine.h"
#include "applet/menus/menus.h"

namespace {

// The platform fills in the cancel function while the timer is armed.
void CancelFrameTimer(DemoApp* app) {
  if (app->frameTimer.pfnCancel != nullptr) app->frameTimer.pfnCancel(&app->frameTimer);
}

// A failed start gives the display its own fonts back: the applet's fonts
// are released with the applet, and the display must not keep them.
void RestoreDisplayFonts(DemoApp* app) {
  if (app->prevNormalFont != nullptr) {
    IDISPLAY_SetFont(AppDisplay(app), AEE_FONT_NORMAL, app->prevNormalFont);
  }
  if (app->prevBoldFont != nullptr) {
    IDISPLAY_SetFont(AppDisplay(app), AEE_FONT_BOLD, app->prevBoldFont);
  }
}

boolean OnAppStart(DemoApp* app) {
  if (!ShowIntro(app)) DebugPrint("Error: Can't draw intro screen");
  if (!InitApp(app) || !ResetDemo(app) || !CreateMainMenu(app)) {
    RestoreDisplayFonts(app);
    return false;
  }
  app->state = STATE_MAIN_MENU;
  return ShowMainMenu(app);
}

boolean OnAppStop(DemoApp* app) {
  CancelFrameTimer(app);
  if (IDISPLAY_SetFont(AppDisplay(app), AEE_FONT_NORMAL, app->prevNormalFont) == nullptr) {
    DebugPrint("Error setting font");
  }
  if (IDISPLAY_SetFont(AppDisplay(app), AEE_FONT_BOLD, app->prevBoldFont) == nullptr) {
    DebugPrint("Error setting font");
  }
  return true;
}

boolean OnAppSuspend(DemoApp* app) {
  app->suspended = 1;
  CancelFrameTimer(app);
  if (app->mainMenu != nullptr) IMENUCTL_SetActive(app->mainMenu, false);
  if (app->topicMenu != nullptr) IMENUCTL_SetActive(app->topicMenu, false);
  return true;
}

// In a topic state the menu (if any) is redrawn and one render pass
// restarts the frame loop; otherwise the main menu comes back.
boolean OnAppResume(DemoApp* app) {
  app->suspended = 0;
  if (!IsTopicState(app->state)) return ShowMainMenu(app);

  RenderPass pass = GetRenderPass(app->modelKind);
  if (IsTopicMenuState(app->state)) {
    MenuEntry entry = GetMenuEntry(app->state);
    if (entry == nullptr) {
      DebugPrint("Error: no draw menu function");
      return false;
    }
    entry(app);
  }
  if (pass == nullptr) {
    DebugPrint("Error: unknown model to draw");
    return false;
  }
  pass(app);
  return true;
}

}  // namespace

boolean HandleAppEvent(DemoApp* app, uint16 code, uint16 first, uint32 second) {
  if (app == nullptr) return false;
  TopicHandler handler = GetStateHandler(app->state);
  DebugPrint("Event: %d, wParam: %d", code, first);

  switch (code) {
    case EVT_APP_START:
      return OnAppStart(app);
    case EVT_APP_STOP:
      return OnAppStop(app);
    case EVT_APP_SUSPEND:
      return OnAppSuspend(app);
    case EVT_APP_RESUME:
      return OnAppResume(app);
    case EVT_KEY:
      if (app->suspended == 1) return false;
      if (app->state == STATE_MAIN_MENU) {
        return IMENUCTL_HandleEvent(app->mainMenu, EVT_KEY, first, second);
      }
      return handler != nullptr ? handler(app, EVT_KEY, first, second) : false;
    case EVT_KEY_PRESS:
      if (app->suspended == 1) return false;
      if (app->state == STATE_MAIN_MENU) return false;
      return handler != nullptr ? handler(app, EVT_KEY_PRESS, first, second) : false;
    case EVT_KEY_RELEASE:
      // Releases reach the pages also while suspended.
      if (app->state == STATE_MAIN_MENU) return false;
      return handler != nullptr ? handler(app, EVT_KEY_RELEASE, first, second) : false;
    case EVT_COMMAND:
      if (app->suspended == 1) return false;
      if (app->state == STATE_MAIN_MENU) return HandleMainMenuCommand(app, first);
      return handler != nullptr ? handler(app, EVT_COMMAND, first, second) : false;
    case EVT_UNNAMED_405:
      return true;
    default:
      return false;
  }
}
