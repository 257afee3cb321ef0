// The frame loop: a 10 ms timer renders the model, the engine's frame
// event draws the overlay, shows the screen and arms the next frame.
#include "applet/viewer/viewer_app.h"

namespace {

constexpr int32 ALL_PARTS = -1;
constexpr RGBVAL BACKGROUND = 0x40302000;  // 0xBBGGRR00: a dark blue
constexpr RGBVAL TEXT_COLOUR = 0xFFFFFF00;
constexpr RGBVAL ERROR_COLOUR = 0x6060FF00;
constexpr int TEXT_MARGIN = 2;

// Room for a formatted line before the wide conversion.
constexpr int NARROW_CHARS = 96;

void DrawLine(ViewerApp* app, int y, uint32 flags, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Formats into a local buffer, then widens into app->line. That buffer is shared by all the lines,
// so each text is drawn before the next call overwrites it.
void DrawLine(ViewerApp* app, int y, uint32 flags, const char* format, ...) {
  char narrow[NARROW_CHARS];
  std::va_list args;
  va_start(args, format);
  g_stdFuncs->formatText(narrow, sizeof(narrow), format, args);
  va_end(args);
  ToWide(narrow, app->line, sizeof(app->line));
  IDISPLAY_DrawText(ViewerDisplay(app), AEE_FONT_NORMAL, app->line, -1, TEXT_MARGIN, y, nullptr,
                    flags | IDF_TEXT_TRANSPARENT);
}

// The settings at the top, the counts and the frame time at the bottom.
void DrawOverlay(ViewerApp* app) {
  if (!app->settings.overlay) return;
  IDisplay* display = ViewerDisplay(app);
  const int lineHeight = IDISPLAY_GetFontMetrics(display, AEE_FONT_NORMAL, nullptr, nullptr);
  // A font that reports no height gets 12 pixels a line, so that the lines do not land on top of
  // each other.
  const int step = lineHeight > 0 ? lineHeight : 12;
  // SetColor returns the colour it replaces, which is put back at the end.
  const RGBVAL kept = IDISPLAY_SetColor(display, CLR_USER_TEXT, TEXT_COLOUR);
  const ViewerSettings* s = &app->settings;
  DrawLine(app, TEXT_MARGIN, 0, "1 %s", RenderModeName(s->renderMode));
  DrawLine(app, TEXT_MARGIN + step, 0, "3 %s", LightingModeName(s->lightingMode));
  DrawLine(app, TEXT_MARGIN + 2 * step, 0, "4 cull %s  6 persp %s  7 blend %s",
           s->cullingMode == -1 ? "off" : "back", s->perspective ? "on" : "off",
           s->blending ? "on" : "off");
  // The last line ends a margin above the screen's edge: with 220 rows and a step of 12 it starts
  // at 220 - 2 - 12 = 206, and the counts start at 194.
  const int bottom = app->deviceInfo.cyScreen - TEXT_MARGIN - step;
  DrawLine(app, bottom - step, 0, "%u tris  %u verts", static_cast<unsigned>(app->triangleCount),
           static_cast<unsigned>(app->vertexCount));
  // The zoom figure is inverse: a camera.zoom of 256 shows 100%, 128 shows 200% and 512 shows 50%.
  // It must not be zero here.
  DrawLine(app, bottom, 0, "frame %u ms  zoom %d%%", static_cast<unsigned>(app->frameMs),
           static_cast<int>(25600 / app->camera.zoom));
  IDISPLAY_SetColor(display, CLR_USER_TEXT, kept);
}

void RenderViewerFrame(void* context) {
  ViewerApp* app = static_cast<ViewerApp*>(context);
  // Returning without arming the timer ends the loop; a start or a resume begins it again.
  if (!app->started || app->suspended || app->model == nullptr) return;
  const uint32 now = UptimeMs();
  // Measured from start to start, so the timer's wait is included. Zero marks that there was no
  // earlier frame.
  app->frameMs = app->lastFrameStartMs == 0 ? 0 : now - app->lastFrameStartMs;
  app->lastFrameStartMs = now;
  IDISPLAY_DrawRect(ViewerDisplay(app), nullptr, RGB_NONE, BACKGROUND, IDF_RECT_FILL);
  I3D_ResetFrame(app->i3d);
  if (I3DModel_SetModelViewTransform(app->model, &app->modelMatrix, ALL_PARTS) != SUCCESS) {
    DebugPrint("viewer: the model-view transform was refused");
  }
  if (I3DModel_Draw(app->model, app->i3d) != SUCCESS) DebugPrint("viewer: the model was not drawn");
  const int status = I3D_StartFrame(app->i3d);
  if (status == SUCCESS) {
    // Stays set until OnViewerFrame hears of this frame. Meanwhile the key handler must not arm
    // the timer, although none is pending.
    app->frameInFlight = true;
    return;
  }
  // No frame event will come: the next frame is tried on the timer.
  DebugPrint("viewer: the frame did not start (%d)", status);
  ScheduleViewerFrame(app);
}

}  // namespace

// The timer fires once, so each frame has to arm the next. While it is pending its pfnCancel is
// set, which is what HandleViewerEvent tests before arming it from a key.
void ScheduleViewerFrame(ViewerApp* app) {
  app->frameTimer.pfnNotify = RenderViewerFrame;
  app->frameTimer.pNotifyData = app;
  if (ISHELL_SetTimerEx(ViewerShell(app), VIEWER_FRAME_MS, &app->frameTimer) != SUCCESS) {
    DebugPrint("viewer: the frame timer could not be set; a key starts the frames again");
  }
}

void CancelViewerFrame(ViewerApp* app) { CALLBACK_Cancel(&app->frameTimer); }

void OnViewerFrame(void* context, const FrameEvent* event) {
  ViewerApp* app = static_cast<ViewerApp*>(context);
  if (app == nullptr || event == nullptr) return;
  if (event->type != FRAME_EVENT_DONE && event->type != FRAME_EVENT_ERROR) return;
  // Cleared before the state test below, so a frame that ends after a stop or suspend does not
  // leave the flag set and block later arming by a key.
  app->frameInFlight = false;
  if (event->type == FRAME_EVENT_ERROR) DebugPrint("viewer: frame error %d", event->errorCode);
  if (!app->started || app->suspended) return;
  // The engine has finished with the picture by now, so the text lands on top of the model. A
  // failed frame takes this path too and the loop goes on.
  DrawOverlay(app);
  IDISPLAY_UpdateEx(ViewerDisplay(app), true);
  ScheduleViewerFrame(app);
}

void DrawViewerMessage(ViewerApp* app) {
  IDisplay* display = ViewerDisplay(app);
  IDISPLAY_DrawRect(display, nullptr, RGB_NONE, BACKGROUND, IDF_RECT_FILL);
  const RGBVAL kept = IDISPLAY_SetColor(display, CLR_USER_TEXT, ERROR_COLOUR);
  const int width = app->deviceInfo.cxScreen - 2 * TEXT_MARGIN;
  const int lineHeight = IDISPLAY_GetFontMetrics(display, AEE_FONT_NORMAL, nullptr, nullptr);
  const int step = lineHeight > 0 ? lineHeight : 12;
  // Wrapped by hand: as many characters a line as fit the screen.
  int y = TEXT_MARGIN;
  const AECHAR* rest = app->message;
  int left = WideLength(rest);
  // Stops when the text runs out or the next line would not fit whole; text beyond that is not
  // shown.
  while (left > 0 && y + step <= app->deviceInfo.cyScreen) {
    int fits = 0;
    IDISPLAY_MeasureTextEx(display, AEE_FONT_NORMAL, rest, left, width, &fits);
    // At least one character is taken each time, or a very narrow screen would loop forever.
    if (fits <= 0) fits = 1;
    int cut = fits;
    // Text remains, so the cut moves back to a space. If 10 characters of "No model was given"
    // fit, the cut goes from 10 to 8 and "No model" is drawn.
    if (cut < left) {
      while (cut > 0 && rest[cut] != ' ') --cut;
      // No space was found, so the word is split where the screen ends.
      if (cut == 0) cut = fits;
    }
    IDISPLAY_DrawText(display, AEE_FONT_NORMAL, rest, cut, TEXT_MARGIN, y, nullptr,
                      IDF_TEXT_TRANSPARENT);
    rest += cut;
    left -= cut;
    // The spaces at the break are dropped, so the next line starts with a word.
    while (left > 0 && *rest == ' ') {
      ++rest;
      --left;
    }
    y += step;
  }
  IDISPLAY_SetColor(display, CLR_USER_TEXT, kept);
  IDISPLAY_UpdateEx(display, false);
}
