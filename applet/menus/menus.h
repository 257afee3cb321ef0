// The main menu, the four topic menus and the topic handlers.
#pragma once

#include "../core/demo_app.h"

boolean CreateMainMenu(DemoApp* app);
boolean ShowMainMenu(DemoApp* app);
boolean ReleaseMenu(IMenuCtl** field);
boolean HandleMainMenuCommand(DemoApp* app, uint16 item);

boolean CreateTransformMenu(DemoApp* app);
boolean CreateProjectionMenu(DemoApp* app);
boolean CreateLightingMenu(DemoApp* app);
boolean CreateTextureMenu(DemoApp* app);

boolean ShowTransformMenu(DemoApp* app);
boolean ShowProjectionMenu(DemoApp* app);
boolean ShowLightingMenu(DemoApp* app);
boolean ShowTextureMenu(DemoApp* app);

boolean HandleTransformTopic(DemoApp* app, uint16 code, uint16 first, uint32 second);
boolean HandleProjectionTopic(DemoApp* app, uint16 code, uint16 first, uint32 second);
boolean HandleLightingTopic(DemoApp* app, uint16 code, uint16 first, uint32 second);
boolean HandleTextureTopic(DemoApp* app, uint16 code, uint16 first, uint32 second);

// Computes sceneRect, panelRect, titleRect and viewRect for a topic whose
// scene is sceneLowering pixels lower than 7/10 of the screen.
void LayOutTopicScreen(DemoApp* app, int32 sceneLowering);
