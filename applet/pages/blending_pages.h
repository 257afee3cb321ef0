// The blending and perspective-correction pages.
#pragma once

#include "../core/demo_app.h"

// Returns 0 for a null app or a model without vertices.
boolean EnterBlendingPage(DemoApp* app);
// A result of 1 means the event was handled.
boolean HandleBlendingPageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawBlendingPage(DemoApp* app);
boolean EnterPerspectivePage(DemoApp* app);
boolean HandlePerspectivePageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawPerspectivePage(DemoApp* app);
