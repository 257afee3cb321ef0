// The rotation and translation pages.
#pragma once

#include "../core/demo_app.h"

// Declares the rotation and translation pages with matching enter, event and draw signatures, so
// both can be driven alike.
boolean EnterRotatePage(DemoApp* app);
boolean HandleRotatePageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawRotatePage(DemoApp* app);
boolean EnterTranslatePage(DemoApp* app);
boolean HandleTranslatePageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawTranslatePage(DemoApp* app);
