// The lighting page.
#pragma once

#include "../core/demo_app.h"

// Declares how the app enters, feeds events to and draws the lighting page.
boolean EnterLightPage(DemoApp* app);
boolean HandleLightPageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawLightPage(DemoApp* app);
