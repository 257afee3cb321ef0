// The texture page.
#pragma once

#include "../core/demo_app.h"

// Declares the texture page's enter, event and draw functions, plus image-id and wrap-mode text
// helpers.
boolean EnterTexturePage(DemoApp* app);
boolean HandleTexturePageEvent(DemoApp* app, uint16 code, uint16 key, uint32 second);
void DrawTexturePage(DemoApp* app);
uint16 NextTextureImageId(uint16 id);
void AppendWrapModeName(char* text, int32 mode);
