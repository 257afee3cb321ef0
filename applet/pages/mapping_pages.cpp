// The screen-mapping and clip-rectangle pages of the Projection topic.
#include "mapping_pages.h"

#include "held_step.h"
#include "layout.h"
#include "page_text.h"

namespace {

// Lets the user change the engine's screen mapping and clip rectangle with the keypad and shows
// the values in force. The numbers live in the engine: a step reads all four, changes the selected
// one and writes the set back, and a draw reads them again. The app holds which value is selected
// and whether help is shown. Both pages share one event router, which is given the page's step and
// leave functions, and one panel routine, which is given its texts.
constexpr int32 SCALE_STEP = 16;
constexpr int16 FIRST_CLIP_SIZE = 60;
constexpr uint8 MARKER_POINT_SIZE = 5;
constexpr RGBVAL MARKER_TEXT = 0xC8646400;  // red 100, green 100, blue 200

// One index serves these formats, the values from I3D_GetScreenMapping and the selection 0 to 3,
// so all three must keep the same order.
const char* const MAPPING_LINES[] = {
    "x scale: sx = %d", "y scale: sy = %d", "x shift: sfx = %d", "y shift: sfy = %d",
};
const char* const MAPPING_HELP[] = {
    "Up: +", "Down: -", "1: x scale", "2: y scale", "3: x shift", "4: y shift",
    "#: show/hide help",
};
const char* const CLIP_LINES[] = {
    "left x: rect.x =  %d", "top y: rect.y = %d", "width: rect.dx = %d", "height: rect.dy = %d",
};
const char* const CLIP_HELP[] = {
    "Up: +", "Down: -", "1: left x", "2: top y", "3: clip width", "4: clip height",
    "#: show/hide help",
};

constexpr int VALUE_COUNT = 4;

// Keys shared by both pages: 1 to 4 select, '#' help. Returns whether the
// key is one of them.
boolean SelectOrHelp(DemoApp* app, uint16 key, uint32* select) {
  // CLR is not among these keys, so the caller tests it before coming here. A key that matches
  // nothing leaves the selection as it was.
  switch (key) {
    case AVK_1: *select = 0; return 1;
    case AVK_2: *select = 1; return 1;
    case AVK_3: *select = 2; return 1;
    case AVK_4: *select = 3; return 1;
    case AVK_POUND: ToggleHelp(app); return 1;
    default: return 0;
  }
}

void StepScreenMapping(DemoApp* app, boolean up) {
  int32 v[VALUE_COUNT] = {0, 0, 0, 0};
  I3D_GetScreenMapping(app->i3d, &v[0], &v[1], &v[2], &v[3]);
  // Selections 0 and 1 are the scales and move by 16; 2 and 3 are the shifts and move by 1. Going
  // down, a scale of 32 becomes 16, but 16 stays, since another step would reach 0.
  const uint32 s = app->mappingSelect;
  if (s < 2) {
    // A scale stays above 0.
    if (up) v[s] = StepHeld(v[s], SCALE_STEP);
    else if (v[s] > SCALE_STEP) v[s] -= SCALE_STEP;
  } else if (s < VALUE_COUNT) {
    v[s] = StepHeld(v[s], up ? 1 : -1);
  }
  I3D_SetScreenMapping(app->i3d, v[0], v[1], v[2], v[3]);
}

void StepClipRect(DemoApp* app, boolean up) {
  AEERect r = {0, 0, 0, 0};
  I3D_GetClipRect(app->i3d, &r);
  const AEERect& v = app->viewRect;
  // These are the edges as they would be after one more pixel of movement or growth, so one test
  // serves both position and size. With a view from 0 to 176, x 115 and width 60 give 176 and the
  // step is allowed; x 116 gives 177 and is refused.
  const int32 right = r.x + r.dx + 1;
  const int32 bottom = r.y + r.dy + 1;
  const int32 viewRight = v.x + v.dx;
  const int32 viewBottom = v.y + v.dy;
  switch (app->clipSelect) {
    case 0:
      if (up ? right <= viewRight : r.x - 1 >= v.x) r.x = static_cast<int16>(r.x + (up ? 1 : -1));
      break;
    case 1:
      if (up ? bottom <= viewBottom : r.y - 1 >= v.y + 1)
        r.y = static_cast<int16>(r.y + (up ? 1 : -1));
      break;
    case 2:
      // A size shrinks to 1 at the least: 2 becomes 1, but 1 stays because the next value would be
      // 0.
      if (up ? right <= viewRight : r.dx - 1 > 0) r.dx = static_cast<int16>(r.dx + (up ? 1 : -1));
      break;
    case 3:
      if (up ? bottom <= viewBottom : r.dy - 1 > 0)
        r.dy = static_cast<int16>(r.dy + (up ? 1 : -1));
      break;
    default:
      break;
  }
  I3D_SetClipRect(app->i3d, &r);
}

// Release and command are answered; Up and Down pressed step the page's
// selected value; keys go to the page's table.
boolean HandleMappingEvent(DemoApp* app, uint16 code, uint16 key, uint32* select,
                           void (*step)(DemoApp*, boolean), void (*leave)(DemoApp*)) {
  // Steps run only on EVT_KEY_PRESS. Up or Down arriving as EVT_KEY matches nothing in
  // SelectOrHelp and returns 0, so one press cannot step the value twice.
  switch (code) {
    case EVT_KEY_RELEASE:
    case EVT_COMMAND:
      return 1;
    case EVT_KEY:
      if (key == AVK_CLR) {
        leave(app);
        return 1;
      }
      return SelectOrHelp(app, key, select);
    case EVT_KEY_PRESS:
      if (key != AVK_UP && key != AVK_DOWN) return 0;
      step(app, key == AVK_UP);
      return 1;
    default:
      return 0;
  }
}

void LeaveScreenMapping(DemoApp* app) { RequestTopicMenu(app, STATE_PROJECTION_MENU); }

void LeaveClipRect(DemoApp* app) {
  // Outside this page the engine draws into the whole scene.
  I3D_SetClipRect(app->i3d, &app->sceneRect);
  RequestTopicMenu(app, STATE_PROJECTION_MENU);
}

// The dot and label at the screen point of the 3-D origin, clipped to the
// view area.
void DrawOriginMarker(DemoApp* app, int32 sfx, int32 sfy) {
  // The point goes through IGraphics and the label through IDisplay, and each has its own clip, so
  // both are saved, set to viewRect and restored at the end. Without the restore, later drawing
  // would stay cut to the view area.
  IDisplay* display = AppDisplay(app);
  IGraphics* graphics = app->graphics;
  AEEClip keptClip = {0, 0, 0, 0, 0};
  IGRAPHICS_GetClip(graphics, &keptClip);
  AEEClip viewClip;
  RectToClip(&app->viewRect, &viewClip);
  IGRAPHICS_SetClip(graphics, &viewClip, 0);
  AEERect keptRect = {0, 0, 0, 0};
  IDISPLAY_GetClipRect(display, &keptRect);
  IDISPLAY_SetClipRect(display, &app->viewRect);

  AEEPoint p;
  p.x = static_cast<int16>(sfx);
  p.y = static_cast<int16>(sfy);

  const uint8 keptSize = IGRAPHICS_GetPointSize(graphics);
  IGRAPHICS_SetPointSize(graphics, MARKER_POINT_SIZE);
  IGRAPHICS_SetColor(graphics, 100, 100, 200, 255);
  IGRAPHICS_DrawPoint(graphics, &p);
  IGRAPHICS_SetColor(graphics, 0, 0, 0, 255);
  IGRAPHICS_SetPointSize(graphics, keptSize);

  AECHAR label[PAGE_LINE_CHARS_SHORT];
  ToWide("I3D Origin", label, sizeof(label));
  // This colour is still set on return; DrawMappingPanel sets PAGE_TEXT again before it draws.
  IDISPLAY_SetColor(display, CLR_USER_TEXT, MARKER_TEXT);
  IDISPLAY_DrawText(display, AEE_FONT_BOLD, label, -1, p.x + 2, p.y - 10, nullptr,
                    IDF_TEXT_TRANSPARENT);

  IGRAPHICS_SetClip(graphics, &keptClip, 0);
  IDISPLAY_SetClipRect(display, &keptRect);
}

// Panel lines, the corner hint and the help of both pages.
void DrawMappingPanel(DemoApp* app, const char* const* formats, const int32* values,
                      uint32 selected, const char* const* help, int helpCount, AECHAR* wide,
                      int wideBytes) {
  IDisplay* display = AppDisplay(app);
  int x = 0, y = 0, w = 0;
  GetPanelAnchor(app, &x, &y, &w);
  IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_TEXT);
  // Counts screen lines, not values, since DrawPanelLine returns how many lines a text wrapped
  // into. If the first value takes two, the second starts at y + 2 * lineHeight.
  int n = 0;
  for (int i = 0; i < VALUE_COUNT; ++i) {
    FormatWideLine(wide, wideBytes, formats[i], values[i]);
    n += DrawPanelLine(app, wide, x, y + n * app->lineHeight, w,
                       static_cast<uint32>(i) == selected);
  }
  IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_TEXT);
  DrawPageHint(app, 0, IDF_TEXT_TRANSPARENT | IDF_ALIGN_BOTTOM | IDF_ALIGN_RIGHT);
  // The help comes last because it blanks viewRect and must not be drawn over. It can reuse wide,
  // as the panel text is already on the display.
  DrawPageHelp(app, help, helpCount, wide, wideBytes);
}

}  // namespace

void RectToClip(const AEERect* rect, AEEClip* clip) {
  if (!rect || !clip) return;
  clip->type = CLIPPING_RECT;
  clip->x = rect->x;
  clip->y = rect->y;
  clip->dx = rect->dx;
  clip->dy = rect->dy;
}

boolean EnterScreenMappingPage(DemoApp*) { return 1; }

boolean HandleScreenMappingPageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  return HandleMappingEvent(app, code, key, &app->mappingSelect, StepScreenMapping,
                            LeaveScreenMapping);
}

void DrawScreenMappingPage(DemoApp* app) {
  if (!app) return;
  AECHAR wide[PAGE_LINE_CHARS_SHORT];
  DrawTitleBand(app);
  // This title runs the full screen width.
  const RGBVAL kept = DrawPageTitle(app, "I3D_SetScreenMapping(sx,sy,sfx,sfy)", 21, 13,
                                    app->deviceInfo.cxScreen, wide, sizeof(wide));
  IDISPLAY_SetColor(AppDisplay(app), CLR_USER_TEXT, PAGE_TEXT);
  int32 v[VALUE_COUNT] = {0, 0, 0, 0};
  I3D_GetScreenMapping(app->i3d, &v[0], &v[1], &v[2], &v[3]);
  if (app->graphics) DrawOriginMarker(app, v[2], v[3]);
  DrawMappingPanel(app, MAPPING_LINES, v, app->mappingSelect, MAPPING_HELP,
                   sizeof(MAPPING_HELP) / sizeof(MAPPING_HELP[0]), wide, sizeof(wide));
  IDISPLAY_SetColor(AppDisplay(app), CLR_USER_TEXT, kept);
}

boolean EnterClipRectPage(DemoApp* app) {
  if (!app) return 0;
  AEERect r;
  // The first rectangle is 60 by 60, placed at a quarter of the screen width and a quarter of 70
  // percent of its height. A screen of 176 by 220 gives x 44 and y 154 / 4 = 38.
  r.x = static_cast<int16>(app->deviceInfo.cxScreen / 4);
  r.y = static_cast<int16>((app->deviceInfo.cyScreen * 7 / 10) / 4);
  r.dx = FIRST_CLIP_SIZE;
  r.dy = FIRST_CLIP_SIZE;
  I3D_SetClipRect(app->i3d, &r);
  return 1;
}

boolean HandleClipRectPageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  return HandleMappingEvent(app, code, key, &app->clipSelect, StepClipRect, LeaveClipRect);
}

void DrawClipRectPage(DemoApp* app) {
  if (!app) return;
  AECHAR wide[PAGE_LINE_CHARS_SHORT];
  int width = 0;
  GetTitleAnchor(app, nullptr, nullptr, &width);
  DrawTitleBand(app);
  AEERect r = {0, 0, 0, 0};
  I3D_GetClipRect(app->i3d, &r);
  // The area the engine draws into, marked over the scene.
  IDISPLAY_DrawRect(AppDisplay(app), &r, PAGE_TEXT, PAGE_TEXT, IDF_RECT_FRAME);
  const RGBVAL kept = DrawPageTitle(app, "I3D_SetClipRect(rect)", 16, 4, width, wide, sizeof(wide));
  const int32 v[VALUE_COUNT] = {r.x, r.y, r.dx, r.dy};
  DrawMappingPanel(app, CLIP_LINES, v, app->clipSelect, CLIP_HELP,
                   sizeof(CLIP_HELP) / sizeof(CLIP_HELP[0]), wide, sizeof(wide));
  IDISPLAY_SetColor(AppDisplay(app), CLR_USER_TEXT, kept);
}
