// Steps of the page panel sequence shared by every page draw.
#include "page_text.h"

#include "layout.h"

namespace {

// Gives the pages their common drawing steps and two common key actions. Text is converted to wide
// characters and then drawn through the display, wrapped or highlighted where the step asks for
// it. Some steps change state that outlasts them: the title changes the text colour and returns
// the old one, and a font swap may change app->lineHeight, so a page must undo both before its
// draw ends.
constexpr const char* HELP_HINT = "Press '#' for Help";

// Room for the longest formatted line before the wide conversion cuts it.
constexpr int NARROW_LINE_CHARS = 128;

}  // namespace

AECHAR* FormatWideLine(AECHAR* wide, int wideBytes, const char* format, ...) {
  // A text can be cut twice: to the narrow buffer here, then to wideBytes by ToWide. That size is
  // in bytes, so a buffer of 50 wide characters is passed as 100.
  char narrow[NARROW_LINE_CHARS];
  std::va_list args;
  va_start(args, format);
  g_stdFuncs->formatText(narrow, NARROW_LINE_CHARS, format, args);
  va_end(args);
  return ToWide(narrow, wide, wideBytes);
}

RGBVAL DrawPageTitle(DemoApp* app, const char* title, int8 start, int8 length, int width,
                     AECHAR* wide, int wideBytes) {
  int x = 0, y = 0;
  GetTitleAnchor(app, &x, &y, nullptr);
  const RGBVAL kept = IDISPLAY_SetColor(AppDisplay(app), CLR_USER_TEXT, PAGE_TITLE_TEXT);
  ToWide(title, wide, wideBytes);
  DrawHighlightedText(app, wide, start, length, x, y, width, PAGE_HIGHLIGHT);
  return kept;
}

int DrawPanelLine(DemoApp* app, const AECHAR* line, int x, int y, int width, boolean selected) {
  IDisplay* display = AppDisplay(app);
  RGBVAL kept = 0;
  if (selected) kept = IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_SELECTED);
  int lastWidth = 0;
  const int lines = DrawWrappedText(app, line, -1, x, y, -1, width, &lastWidth);
  if (selected) IDISPLAY_SetColor(display, CLR_USER_TEXT, kept);
  return lines;
}

void DrawPageHint(DemoApp* app, int y, uint32 flags) {
  AECHAR wide[PAGE_LINE_CHARS_SHORT];
  ToWide(HELP_HINT, wide, sizeof(wide));
  IDISPLAY_DrawText(AppDisplay(app), AEE_FONT_NORMAL, wide, -1, 0, y, nullptr, flags);
}

void BlankViewArea(DemoApp* app) {
  IDISPLAY_DrawRect(AppDisplay(app), &app->viewRect, RGB_NONE, RGB_NONE, IDF_RECT_FILL);
}

void DrawPageHelp(DemoApp* app, const char* const* lines, int count, AECHAR* wide,
                  int wideBytes) {
  if (!app->helpShown) return;
  BlankViewArea(app);
  // The text colour stays at PAGE_TEXT after this, so a page puts its kept colour back only after
  // the help.
  IDISPLAY_SetColor(AppDisplay(app), CLR_USER_TEXT, PAGE_TEXT);
  const int x = app->titleRect.x + 1;
  const int top = app->titleRect.y + app->titleRect.dy + 5;
  const int width = app->deviceInfo.cxScreen - 5;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    ToWide(lines[i], wide, wideBytes);
    int lastWidth = 0;
    n += DrawWrappedText(app, wide, -1, x, top + n * app->lineHeight, -1, width, &lastWidth);
  }
}

void InstallPageFont(DemoApp* app, PageFontSwap* swap) {
  // Filled in before the early returns, so RestorePageFont works in each case: it puts the line
  // height back regardless and the font only if installed is set.
  swap->keptFont = nullptr;
  swap->keptLineHeight = app->lineHeight;
  swap->installed = 0;
  if (!app->pageFont) return;
  IDisplay* display = AppDisplay(app);
  swap->keptFont = IDISPLAY_SetFont(display, AEE_FONT_NORMAL, app->pageFont);
  // No previous font means the display refused the swap.
  if (!swap->keptFont) return;
  swap->installed = 1;
  // A height of 1 is the display's failure status, not a line height.
  const int height = IDISPLAY_GetFontMetrics(display, AEE_FONT_NORMAL, nullptr, nullptr);
  if (height > 1) app->lineHeight = height;
}

void RestorePageFont(DemoApp* app, const PageFontSwap* swap) {
  if (swap->installed) IDISPLAY_SetFont(AppDisplay(app), AEE_FONT_NORMAL, swap->keptFont);
  app->lineHeight = swap->keptLineHeight;
}

void ToggleHelp(DemoApp* app) { app->helpShown = app->helpShown ? 0 : 1; }

void RequestTopicMenu(DemoApp* app, DemoState menuState) {
  // Only records the wish; the page stays current until the pending switch is carried out.
  app->pendingState = menuState;
  app->pendingSwitch = 1;
}
