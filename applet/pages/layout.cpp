// Text layout shared by the pages: wrapped text, highlighted spans, the title
// band and the anchors of the title and the panel.
#include "layout.h"

namespace {

// Light blue of the line under the title band (red, green, blue, alpha).
constexpr uint8 TITLE_LINE_R = 0;
constexpr uint8 TITLE_LINE_G = 175;
constexpr uint8 TITLE_LINE_B = 225;
constexpr uint8 TITLE_LINE_A = 255;

constexpr int NO_NEXT_X = -1;

}  // namespace

int DrawWrappedText(DemoApp* app, const AECHAR* text, int count, int x, int y, int nextX,
                    int width, int* lastWidth) {
  if (!app || !text || !lastWidth) return 0;
  *lastWidth = 0;
  int lines = 0;
  // Never measure past the terminator, whatever count the caller passed.
  const int length = WideLength(text);
  if (count == -1 || count > length) count = length;
  IDisplay* display = AppDisplay(app);
  const AECHAR* cursor = text;
  while (count > 0 && *cursor != 0) {
    int fits = 0;
    int drawn = 0;
    if (width > 0) {
      drawn = IDISPLAY_MeasureTextEx(display, AEE_FONT_NORMAL, cursor, count, width, &fits);
    }
    if (fits <= 0) {
      // Nothing fits. A first line that is narrower than the lines after it
      // (a span that starts at the end of a full line) stays empty and the
      // text goes on below; otherwise no line will ever hold a character
      // and the text ends here.
      if (lines == 0 && nextX != NO_NEXT_X && x > 0) {
        y += app->lineHeight;
        width += x;
        x = nextX;
        ++lines;
        continue;
      }
      break;
    }
    if (fits > count) fits = count;
    *lastWidth = drawn;
    IDISPLAY_DrawText(display, AEE_FONT_NORMAL, cursor, fits, x, y, nullptr, IDF_TEXT_TRANSPARENT);
    cursor += fits;
    count -= fits;
    y += app->lineHeight;
    if (lines == 0 && nextX != NO_NEXT_X) {
      width += x;
      x = nextX;
    }
    ++lines;
  }
  return lines;
}

int DrawHighlightedText(DemoApp* app, const AECHAR* text, int8 start, int8 length, int x, int y,
                        int width, RGBVAL highlightColour) {
  if (!app || !text) return 0;
  const int total = WideLength(text);
  int lw = 0;
  if (start < 0) return DrawWrappedText(app, text, -1, x, y, NO_NEXT_X, width, &lw);
  if (total == 0 || start > total - 1) return 0;
  // A span running past the text ends at its terminator.
  int spanLength = length < 0 ? 0 : length;
  if (spanLength > total - start) spanLength = total - start;

  const int x0 = x;
  const int y0 = y;
  const int width0 = width;

  const int p = DrawWrappedText(app, text, start, x0, y0, NO_NEXT_X, width0, &lw);
  width = width0 - (x0 + lw);
  x = x0 + lw;
  int lines = 1;
  if (p > 1) {
    y = y0 + (p - 1) * app->lineHeight;
    lines = p;
  }

  IDisplay* display = AppDisplay(app);
  const RGBVAL kept = IDISPLAY_SetColor(display, CLR_USER_TEXT, highlightColour);
  const int s = DrawWrappedText(app, text + start, spanLength, x, y, x0, width, &lw);
  IDISPLAY_SetColor(display, CLR_USER_TEXT, kept);

  if (s > 1) {
    width = width0 - x0 - lw;
    x = x0 + lw;
    y = y + (s - 1) * app->lineHeight;
    lines += s;
  } else {
    width = width - lw;
    x = x + lw;
  }

  const int r = DrawWrappedText(app, text + start + spanLength, -1, x, y, x0, width, &lw);
  if (r > 1) lines += r;
  return lines;
}

void DrawTitleBand(DemoApp* app) {
  if (!app) return;
  IDisplay* display = AppDisplay(app);
  const AEERect kept = app->titleRect;
  // The frame narrows titleRect to its inside; the line runs under that.
  IDISPLAY_DrawFrame(display, &app->titleRect, AEE_FT_TITLE, PAGE_TEXT);
  if (app->graphics) {
    uint8 r = 0, g = 0, b = 0, a = 0;
    IGRAPHICS_GetColor(app->graphics, &r, &g, &b, &a);
    IGRAPHICS_SetColor(app->graphics, TITLE_LINE_R, TITLE_LINE_G, TITLE_LINE_B, TITLE_LINE_A);
    const AEERect& in = app->titleRect;
    AEELine line;
    line.sx = in.x;
    line.sy = static_cast<int16>(in.y + in.dy);
    line.ex = static_cast<int16>(in.x + in.dx);
    line.ey = static_cast<int16>(in.y + in.dy);
    IGRAPHICS_DrawLine(app->graphics, &line);
    IGRAPHICS_SetColor(app->graphics, r, g, b, a);
  }
  app->titleRect = kept;
  IDISPLAY_DrawRect(display, &app->panelRect, RGB_NONE, CLR_SYS_ITEM, IDF_RECT_FILL);
  IDISPLAY_DrawRect(display, &app->panelRect, PAGE_TEXT, PAGE_TEXT, IDF_RECT_FRAME);
}

void GetTitleAnchor(DemoApp* app, int* x, int* y, int* width) {
  if (!app) return;
  if (x) *x = app->titleRect.x + 3;
  if (y) *y = app->titleRect.y + 1;
  if (width) *width = app->deviceInfo.cxScreen - 5;
}

void GetPanelAnchor(DemoApp* app, int* x, int* y, int* width) {
  if (!app) return;
  if (x) *x = app->panelRect.x + 3;
  if (y) *y = app->panelRect.y + 1;
  if (width) *width = app->deviceInfo.cxScreen - 5;
}
