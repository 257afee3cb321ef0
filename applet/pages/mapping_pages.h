// The screen-mapping and clip-rectangle pages.
#pragma once

#include "../core/demo_app.h"

// Declares an enter, handle and draw function for each of the two pages, plus the conversion from
// a rectangle to a graphics clip.
boolean EnterScreenMappingPage(DemoApp* app);
boolean HandleScreenMappingPageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawScreenMappingPage(DemoApp* app);
boolean EnterClipRectPage(DemoApp* app);
boolean HandleClipRectPageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawClipRectPage(DemoApp* app);
void RectToClip(const AEERect* rect, AEEClip* clip);
