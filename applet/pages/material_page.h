// The material page.
#pragma once

#include "../core/demo_app.h"

// Declares the functions that enter, drive and draw the material page.
boolean EnterMaterialPage(DemoApp* app);
boolean HandleMaterialPageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawMaterialPage(DemoApp* app);
