// Text layout shared by every page: wrapped and highlighted text, the title
// band and the anchors of the title and the panel.
#pragma once

#include "../core/demo_app.h"

// Display colours of the pages (0xBBGGRR00).
constexpr RGBVAL PAGE_TITLE_TEXT = 0xFFFFFF00;
constexpr RGBVAL PAGE_HIGHLIGHT = 0x00FFFF00;
constexpr RGBVAL PAGE_TEXT = 0x00000000;
constexpr RGBVAL PAGE_SELECTED = 0xFF00FF00;

int DrawWrappedText(DemoApp* app, const AECHAR* text, int count, int x, int y, int nextX,
                    int width, int* lastWidth);
int DrawHighlightedText(DemoApp* app, const AECHAR* text, int8 start, int8 length, int x, int y,
                        int width, RGBVAL highlightColour);
void DrawTitleBand(DemoApp* app);
void GetTitleAnchor(DemoApp* app, int* x, int* y, int* width);
void GetPanelAnchor(DemoApp* app, int* x, int* y, int* width);
