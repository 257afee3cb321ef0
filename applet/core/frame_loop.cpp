// The frame loop: a finished frame gets its page text, carries out a
// pending state switch and arms the 10 ms timer for the next render pass.
#include "applet/core/frame_loop.h"

#include "applet/core/state_machine.h"
#include "applet/pages/blending_pages.h"
#include "applet/pages/light_page.h"
#include "applet/pages/mapping_pages.h"
#include "applet/pages/material_page.h"
#include "applet/pages/projection_pages.h"
#include "applet/pages/texture_page.h"
#include "applet/pages/transform_pages.h"
#include "applet/scene/axis_labels.h"
#include "applet/scene/scenes.h"

namespace {

struct PageDraw {
  DemoState state;
  void (*draw)(DemoApp* app);
  boolean axisLabels;  // labels follow the page text while help is hidden
};

constexpr PageDraw kPageDraws[] = {
    {STATE_ROTATE, DrawRotatePage, true},
    {STATE_TRANSLATE, DrawTranslatePage, true},
    {STATE_FOCAL_LENGTH, DrawFocalLengthPage, false},
    {STATE_VIEW_DEPTH, DrawViewDepthPage, false},
    {STATE_SCREEN_MAPPING, DrawScreenMappingPage, false},
    {STATE_CLIP_RECT, DrawClipRectPage, false},
    {STATE_LIGHT, DrawLightPage, false},
    {STATE_MATERIAL, DrawMaterialPage, false},
    {STATE_TEXTURE, DrawTexturePage, false},
    {STATE_BLENDING, DrawBlendingPage, false},
    {STATE_PERSPECTIVE, DrawPerspectivePage, false},
};

// The timer calls back with a void* context; each adapter takes it back to
// the app and runs one render pass, so no function is called through a
// pointer of another type.
void NotifyRenderCube(void* app) { RenderCube(static_cast<DemoApp*>(app)); }
void NotifyRenderBall(void* app) { RenderBall(static_cast<DemoApp*>(app)); }
void NotifyRenderSphere(void* app) { RenderSphere(static_cast<DemoApp*>(app)); }
void NotifyRenderField(void* app) { RenderField(static_cast<DemoApp*>(app)); }
void NotifyRenderLadybug(void* app) { RenderLadybug(static_cast<DemoApp*>(app)); }

// By model kind; unlike GetRenderPass, the timer falls back to the ladybug
// for a kind without a pass of its own.
constexpr PFNNOTIFY kTimerRenderPasses[] = {
    NotifyRenderLadybug,  // MODEL_NONE
    NotifyRenderCube,     // MODEL_CUBE
    NotifyRenderBall,     // MODEL_BALL
    NotifyRenderSphere,   // MODEL_SPHERE
    NotifyRenderField,    // MODEL_FIELD
    NotifyRenderLadybug,  // MODEL_LADYBUG
};
constexpr int32 kTimerRenderPassCount =
    static_cast<int32>(sizeof(kTimerRenderPasses) / sizeof(kTimerRenderPasses[0]));

PFNNOTIFY TimerRenderPass(ModelKind kind) {
  if (kind < 0 || kind >= kTimerRenderPassCount) return NotifyRenderLadybug;
  return kTimerRenderPasses[kind];
}

void ApplyPendingSwitch(DemoApp* app) {
  MenuEntry entry = GetMenuEntry(app->pendingState);
  if (entry == nullptr) {
    DebugPrint("Error getting the draw menu function");
    return;
  }
  if (!entry(app)) {
    DebugPrint("Error going to menu");
    return;
  }
  app->state = app->pendingState;
  app->pendingSwitch = 0;
  app->pendingState = STATE_INTRO;
}

void ScheduleNextFrame(DemoApp* app) {
  app->frameTimer.pfnNotify = TimerRenderPass(app->modelKind);
  app->frameTimer.pNotifyData = app;
  const int result = ISHELL_SetTimerEx(AppShell(app), FRAME_TIMER_MS, &app->frameTimer);
  app->frameLoopStalled = result == SUCCESS ? 0 : 1;
  if (result == SUCCESS) return;
  if (result == ENOMEMORY) {
    DebugPrint("Error: Ran out of memory setting timer");
  } else if (result == EINVALIDTIME) {
    DebugPrint("Error: Invalid time for timer");
  } else {
    DebugPrint("Error: Couldn't set timer");
  }
}

// No frame will come back to carry a pending switch out: it is done now.
// A switch out of the topic states ends the loop as it always does.
void CarryOutStalledSwitch(DemoApp* app) {
  if (app->pendingSwitch == 1) ApplyPendingSwitch(app);
  if (!IsTopicState(app->state)) app->frameLoopStalled = 0;
}

void OnFrameDone(DemoApp* app) {
  DrawPage(app);
  if (app->pendingSwitch == 1) ApplyPendingSwitch(app);
  if (IsTopicState(app->state)) ScheduleNextFrame(app);
}

}  // namespace

void OnFrameEvent(DemoApp* app, const FrameEvent* event) {
  if (app == nullptr || event == nullptr) return;
  // A frame that comes back after the stop draws nothing and schedules nothing.
  if (app->phase != PHASE_RUNNING) return;
  switch (event->type) {
    case FRAME_EVENT_ANIMATE:
      StepAnimation(app);
      break;
    case FRAME_EVENT_ERROR:
      DebugPrint("Frame Error!");
      DebugPrint("Error Code: %d", event->errorCode);
      OnFrameDone(app);
      break;
    case FRAME_EVENT_DONE:
      OnFrameDone(app);
      break;
    default:
      break;
  }
}

void NoteFrameStart(DemoApp* app, int status) {
  if (app == nullptr) return;
  if (status == SUCCESS) {
    app->frameLoopStalled = 0;
    return;
  }
  app->frameLoopStalled = 1;
  CarryOutStalledSwitch(app);
}

void RestartStalledFrameLoop(DemoApp* app) {
  if (app == nullptr || app->frameLoopStalled == 0) return;
  CarryOutStalledSwitch(app);
  if (app->frameLoopStalled == 1) ScheduleNextFrame(app);
}

void OnEngineFrame(void* context, const FrameEvent* event) {
  OnFrameEvent(static_cast<DemoApp*>(context), event);
}

void DrawPage(DemoApp* app) {
  if (app == nullptr) return;
  for (const PageDraw& page : kPageDraws) {
    if (page.state != app->state) continue;
    page.draw(app);
    if (page.axisLabels && app->helpShown == 0) DrawAxisLabels(app);
    break;
  }
  IDISPLAY_UpdateEx(AppDisplay(app), true);
  IGRAPHICS_Update(app->graphics);
}
