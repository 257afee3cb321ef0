// The demo state machine's tables and predicates.
#pragma once

#include "demo_app.h"

using TopicHandler = boolean (*)(DemoApp* app, uint16 code, uint16 first, uint32 second);
using MenuEntry = boolean (*)(DemoApp* app);
using RenderPass = void (*)(DemoApp* app);

TopicHandler GetStateHandler(DemoState state);
// Null for the intro state, the topic pages and out-of-range values; only menu states have an
// entry.
MenuEntry GetMenuEntry(DemoState state);
RenderPass GetRenderPass(ModelKind kind);
// True for topic menus and their pages alike.
boolean IsTopicState(DemoState state);
boolean IsTopicMenuState(DemoState state);
