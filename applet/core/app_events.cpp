// The applet's event handler: logs every event and routes it by the demo
// state; the start, stop, suspend and resume arms.
#include "applet/core/applet.h"
#include "applet/core/frame_loop.h"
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

// A start that fails leaves the applet in its intro state for the platform
// to release, with the display's fonts back.
boolean FailStart(DemoApp* app) {
  RestoreDisplayFonts(app);
  app->state = STATE_INTRO;
  app->phase = PHASE_START_FAILED;
  return false;
}

// A stopped applet still holds every object: a new start puts its fonts
// back in, drops the topic menu and begins again from the intro state.
boolean PrepareRestart(DemoApp* app) {
  ReleaseMenu(&app->topicMenu);  // released even when it refuses to empty
  app->state = STATE_INTRO;
  app->pendingState = STATE_INTRO;
  app->pendingSwitch = 0;
  app->suspended = 0;
  app->frameLoopStalled = 0;
  return InstallAppFonts(app);
}

boolean OnAppStart(DemoApp* app) {
  // Running the start-up again would create every object a second time.
  if (app->phase == PHASE_RUNNING) {
    DebugPrint("Error: applet already started");
    return false;
  }
  if (app->phase == PHASE_START_FAILED) {
    DebugPrint("Error: start refused after a failed start");
    return false;
  }
  const boolean restart = app->phase == PHASE_STOPPED;
  if (!ShowIntro(app)) DebugPrint("Error: Can't draw intro screen");
  if (!(restart ? PrepareRestart(app) : InitApp(app))) return FailStart(app);
  if (!ResetDemo(app)) return FailStart(app);
  if (!restart && !CreateMainMenu(app)) return FailStart(app);
  app->state = STATE_MAIN_MENU;
  if (!ShowMainMenu(app)) return FailStart(app);
  app->phase = PHASE_RUNNING;
  return true;
}

boolean OnAppStop(DemoApp* app) {
  CancelFrameTimer(app);
  if (IDISPLAY_SetFont(AppDisplay(app), AEE_FONT_NORMAL, app->prevNormalFont) == nullptr) {
    DebugPrint("Error setting font");
  }
  if (IDISPLAY_SetFont(AppDisplay(app), AEE_FONT_BOLD, app->prevBoldFont) == nullptr) {
    DebugPrint("Error setting font");
  }
  if (app->phase == PHASE_RUNNING) app->phase = PHASE_STOPPED;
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
  // A stopped applet draws nothing until it is started again.
  if (app->phase != PHASE_RUNNING) {
    DebugPrint("Error: resume while not started");
    return false;
  }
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

// Keys and commands in the running applet; true when handled.
boolean RouteInput(DemoApp* app, TopicHandler handler, uint16 code, uint16 first,
                   uint32 second) {
  switch (code) {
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
    default:
      return false;
  }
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
    case EVT_KEY_PRESS:
    case EVT_KEY_RELEASE:
    case EVT_COMMAND: {
      if (app->phase != PHASE_RUNNING) return false;
      // A loop that stalled before this key restarts after it, with the
      // key's own switch, if any, carried out at once.
      const boolean stalled = app->frameLoopStalled == 1 && app->suspended == 0;
      const boolean handled = RouteInput(app, handler, code, first, second);
      if (stalled) RestartStalledFrameLoop(app);
      return handled;
    }
    case EVT_UNNAMED_405:
      return true;
    default:
      return false;
  }
}
