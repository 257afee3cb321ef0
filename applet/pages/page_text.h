// Steps of the page panel sequence that every page draw shares: formatted
// lines in fixed wide buffers, the title call, the hint, the help block and
// the page font swap; plus the keys every page handles alike.
#pragma once

#include "../core/demo_app.h"

// Wide buffers: 100 bytes on the transform and viewing pages, 160 bytes on
// the lighting, material, texture and blending pages.
constexpr int PAGE_LINE_BYTES_SHORT = 100;
constexpr int PAGE_LINE_BYTES_LONG = 160;
constexpr int PAGE_LINE_CHARS_SHORT = PAGE_LINE_BYTES_SHORT / 2;
constexpr int PAGE_LINE_CHARS_LONG = PAGE_LINE_BYTES_LONG / 2;

// Highlight start meaning "no highlight" (255 as a byte).
constexpr int8 PAGE_NO_HIGHLIGHT = -1;

constexpr RGBVAL PAGE_SELECTED_LIGHT = 0xFF000000;  // blue: the selected light's lines

// Formats 8-bit text and converts it into wide (cut to wideBytes).
__attribute__((format(printf, 3, 4))) AECHAR* FormatWideLine(AECHAR* wide, int wideBytes,
                                                             const char* format, ...);

// Writes the demonstrated call in white with its changeable arguments in
// yellow at the title anchor; returns the text colour it replaced.
RGBVAL DrawPageTitle(DemoApp* app, const char* title, int8 start, int8 length, int width,
                     AECHAR* wide, int wideBytes);

// Draws one panel line at (x, y) in width; the selected one in magenta (the
// previous colour comes back after it). Returns its line count.
int DrawPanelLine(DemoApp* app, const AECHAR* line, int x, int y, int width, boolean selected);

// "Press '#' for Help" at x 0 and y with the draw-text flags.
void DrawPageHint(DemoApp* app, int y, uint32 flags);

// Blanks viewRect and writes the help lines under the title band, if help
// is shown.
void DrawPageHelp(DemoApp* app, const char* const* lines, int count, AECHAR* wide,
                  int wideBytes);

// Blanks viewRect (the help block and the image view do).
void BlankViewArea(DemoApp* app);

// The lighting, material and texture pages draw their panel in pageFont.
struct PageFontSwap {
  IFont* keptFont;
  int32 keptLineHeight;
  boolean installed;
};
void InstallPageFont(DemoApp* app, PageFontSwap* swap);
void RestorePageFont(DemoApp* app, const PageFontSwap* swap);

// '#': help shown or hidden.
void ToggleHelp(DemoApp* app);
// CLR: back to the topic menu at the end of the next frame.
void RequestTopicMenu(DemoApp* app, DemoState menuState);
