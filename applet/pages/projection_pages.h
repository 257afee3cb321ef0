// The focal-length and view-depth pages.
#pragma once

#include "../core/demo_app.h"

// Declares an enter, handle and draw function for each page; the handlers return whether they took
// the event.
boolean EnterFocalLengthPage(DemoApp* app);
boolean HandleFocalLengthPageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawFocalLengthPage(DemoApp* app);
boolean EnterViewDepthPage(DemoApp* app);
boolean HandleViewDepthPageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawViewDepthPage(DemoApp* app);
