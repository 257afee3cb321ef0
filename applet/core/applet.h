// Entry, lifecycle and start-up of the applet.
#pragma once

#include "demo_app.h"

boolean HandleAppEvent(DemoApp* app, uint16 code, uint16 first, uint32 second);
void FreeApp(DemoApp* app);
boolean InitApp(DemoApp* app);
// Puts the applet's normal and bold fonts into the display and keeps the
// display's own; false when either was refused.
boolean InstallAppFonts(DemoApp* app);
boolean ResetDemo(DemoApp* app);
boolean TextureModel(DemoApp* app, I3DModel* model, uint16 part, uint16 bitmapId);
boolean ShowIntro(DemoApp* app);
boolean ReleaseMenus(DemoApp* app);
