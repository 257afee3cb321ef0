// The focal-length and view-depth pages of the Projection topic.
#include "projection_pages.h"

#include "layout.h"
#include "page_text.h"

namespace {

// Steps the engine's focal length and its near and far planes by 10 per press and shows the
// values. Both event handlers first turn the event into a route, then act on it: Up and Down read
// from the engine, step the value and write it back, while the other keys select, toggle help or
// request the Projection menu. The draws read the engine again instead of keeping copies, and end
// with the hint, the help and the return of the old text colour.
constexpr int32 DEPTH_STEP = 10;
constexpr int32 DEPTH_LIMIT = 32768;  // values stay below this

const char* const FOCAL_HELP[] = {"Up: + flength", "Down: - flength", "#: show/hide help"};
const char* const DEPTH_HELP[] = {
    "Up: +", "Down: -", "1: near plane", "2: far plane", "#: show/hide help",
};

// One step of a 16-bit projection value: Up stays below 32768, Down above 0.
boolean StepDepthValue(int32* value, boolean up) {
  // The sum is made in 32 bits, so a 16-bit value cannot wrap before the test. 32757 becomes
  // 32767, but 32758 would reach 32768 and stays; 11 becomes 1, but 10 would reach 0 and stays. A
  // refused step leaves *value alone and returns 0.
  const int32 next = up ? *value + DEPTH_STEP : *value - DEPTH_STEP;
  if (up ? next >= DEPTH_LIMIT : next <= 0) return 0;
  *value = next;
  return 1;
}

// Every Projection page answers release and command, and passes Up and Down
// pressed to its step.
enum class KeyRoute { Handled, Unhandled, Up, Down, Key };

// Key means that the caller still has to look at the key itself, as the pages differ there. Up and
// Down count only when pressed; arriving as EVT_KEY they come back as Key, and both pages then
// return 0.
KeyRoute RouteProjectionEvent(uint16 code, uint16 key) {
  switch (code) {
    case EVT_KEY_RELEASE:
    case EVT_COMMAND:
      return KeyRoute::Handled;
    case EVT_KEY:
      return KeyRoute::Key;
    case EVT_KEY_PRESS:
      if (key == AVK_UP) return KeyRoute::Up;
      if (key == AVK_DOWN) return KeyRoute::Down;
      return KeyRoute::Unhandled;
    default:
      return KeyRoute::Unhandled;
  }
}

void DrawProjectionFrame(DemoApp* app, const char* const* help, int helpCount, AECHAR* wide,
                         int wideBytes) {
  IDISPLAY_SetColor(AppDisplay(app), CLR_USER_TEXT, PAGE_TEXT);
  // The hint goes before the help, which blanks viewRect when shown and so has to be drawn last.
  DrawPageHint(app, 0, IDF_TEXT_TRANSPARENT | IDF_ALIGN_BOTTOM | IDF_ALIGN_CENTER);
  DrawPageHelp(app, help, helpCount, wide, wideBytes);
}

}  // namespace

boolean EnterFocalLengthPage(DemoApp*) { return 1; }

boolean HandleFocalLengthPageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  const KeyRoute route = RouteProjectionEvent(code, key);
  switch (route) {
    case KeyRoute::Handled: return 1;
    case KeyRoute::Unhandled: return 0;
    case KeyRoute::Key:
      if (key == AVK_POUND) {
        ToggleHelp(app);
        return 1;
      }
      if (key == AVK_CLR) {
        RequestTopicMenu(app, STATE_PROJECTION_MENU);
        return 1;
      }
      return 0;
    case KeyRoute::Up:
    case KeyRoute::Down: {
      uint16 focal = 0;
      I3D_GetFocalLength(app->i3d, &focal);
      // Widened because StepDepthValue works on int32. The cast back loses nothing, as an accepted
      // step still fits in 16 bits.
      int32 f = focal;
      if (StepDepthValue(&f, route == KeyRoute::Up)) {
        I3D_SetFocalLength(app->i3d, static_cast<uint16>(f));
      }
      return 1;
    }
  }
  return 0;
}

void DrawFocalLengthPage(DemoApp* app) {
  if (!app) return;
  AECHAR wide[PAGE_LINE_CHARS_SHORT];
  int width = 0;
  GetTitleAnchor(app, nullptr, nullptr, &width);
  DrawTitleBand(app);
  const RGBVAL kept =
      DrawPageTitle(app, "I3D_SetFocalLength(flength)", 19, 7, width, wide, sizeof(wide));
  IDISPLAY_SetColor(AppDisplay(app), CLR_USER_TEXT, PAGE_TEXT);
  int x = 0, y = 0, w = 0;
  GetPanelAnchor(app, &x, &y, &w);

  uint16 focal = 0;
  I3D_GetFocalLength(app->i3d, &focal);
  FormatWideLine(wide, sizeof(wide), "flength = %d", focal);
  DrawPanelLine(app, wide, x, y, w, 1);  // the page's only parameter

  DrawProjectionFrame(app, FOCAL_HELP, sizeof(FOCAL_HELP) / sizeof(FOCAL_HELP[0]), wide,
                      sizeof(wide));
  IDISPLAY_SetColor(AppDisplay(app), CLR_USER_TEXT, kept);
}

boolean EnterViewDepthPage(DemoApp*) { return 1; }

boolean HandleViewDepthPageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  const KeyRoute route = RouteProjectionEvent(code, key);
  switch (route) {
    case KeyRoute::Handled: return 1;
    case KeyRoute::Unhandled: return 0;
    case KeyRoute::Key:
      switch (key) {
        case AVK_1: app->depthSelect = 0; return 1;
        case AVK_2: app->depthSelect = 1; return 1;
        case AVK_POUND: ToggleHelp(app); return 1;
        case AVK_CLR: RequestTopicMenu(app, STATE_PROJECTION_MENU); return 1;
        default: return 0;
      }
    case KeyRoute::Up:
    case KeyRoute::Down: {
      uint16 nearPlane = 0, farPlane = 0;
      I3D_GetViewDepth(app->i3d, &nearPlane, &farPlane);
      int32 planes[2] = {nearPlane, farPlane};
      // The test keeps the index inside planes; with another selection the pair goes back as it
      // was read.
      if (app->depthSelect < 2) StepDepthValue(&planes[app->depthSelect], route == KeyRoute::Up);
      // Set also when nothing moved; the planes are not checked against
      // each other.
      I3D_SetViewDepth(app->i3d, static_cast<uint16>(planes[0]), static_cast<uint16>(planes[1]));
      return 1;
    }
  }
  return 0;
}

void DrawViewDepthPage(DemoApp* app) {
  if (!app) return;
  AECHAR wide[PAGE_LINE_CHARS_SHORT];
  int width = 0;
  GetTitleAnchor(app, nullptr, nullptr, &width);
  DrawTitleBand(app);
  const RGBVAL kept =
      DrawPageTitle(app, "I3D_SetViewDepth(nearPln,farPln)", 17, 14, width, wide, sizeof(wide));
  IDISPLAY_SetColor(AppDisplay(app), CLR_USER_TEXT, PAGE_TEXT);
  int x = 0, y = 0, w = 0;
  GetPanelAnchor(app, &x, &y, &w);

  uint16 nearPlane = 0, farPlane = 0;
  I3D_GetViewDepth(app->i3d, &nearPlane, &farPlane);
  // Adds up wrapped lines, so a near-plane text of two lines moves the next one down by two.
  int n = 0;
  FormatWideLine(wide, sizeof(wide), "nearPln = %d", nearPlane);
  n += DrawPanelLine(app, wide, x, y + n * app->lineHeight, w, app->depthSelect == 0);
  FormatWideLine(wide, sizeof(wide), "farPln = %d", farPlane);
  n += DrawPanelLine(app, wide, x, y + n * app->lineHeight, w, app->depthSelect == 1);
  // The shift drops the 16 low bits, which hold the fraction: 0x00038000, or 3.5, shows as 3. The
  // model's Z is shown beside the planes but cannot be selected here.
  FormatWideLine(wide, sizeof(wide), "Model Z = %d", static_cast<int>(app->translation.z >> 16));
  DrawPanelLine(app, wide, x, y + n * app->lineHeight, w, 0);

  DrawProjectionFrame(app, DEPTH_HELP, sizeof(DEPTH_HELP) / sizeof(DEPTH_HELP[0]), wide,
                      sizeof(wide));
  IDISPLAY_SetColor(AppDisplay(app), CLR_USER_TEXT, kept);
}
