// The demo state machine's tables: state to topic handler, state to
// menu-entry function, model kind to render pass.
#include "applet/core/state_machine.h"

#include "applet/core/applet.h"
#include "applet/menus/menus.h"
#include "applet/scene/scenes.h"

namespace {

constexpr DemoState STATE_COUNT = STATE_PERSPECTIVE + 1;

constexpr TopicHandler kStateHandlers[STATE_COUNT] = {
    nullptr,                // STATE_INTRO
    HandleAppEvent,         // STATE_MAIN_MENU: routed inside HandleAppEvent
    HandleTransformTopic,   // STATE_TRANSFORM_MENU
    HandleTransformTopic,   // STATE_ROTATE
    HandleTransformTopic,   // STATE_TRANSLATE
    HandleProjectionTopic,  // STATE_PROJECTION_MENU
    HandleProjectionTopic,  // STATE_FOCAL_LENGTH
    HandleProjectionTopic,  // STATE_VIEW_DEPTH
    HandleProjectionTopic,  // STATE_SCREEN_MAPPING
    HandleProjectionTopic,  // STATE_CLIP_RECT
    HandleLightingTopic,    // STATE_LIGHTING_MENU
    HandleLightingTopic,    // STATE_LIGHT
    HandleLightingTopic,    // STATE_MATERIAL
    HandleTextureTopic,     // STATE_TEXTURE_MENU
    HandleTextureTopic,     // STATE_TEXTURE
    HandleTextureTopic,     // STATE_BLENDING
    HandleTextureTopic,     // STATE_PERSPECTIVE
};

constexpr MenuEntry kMenuEntries[STATE_COUNT] = {
    nullptr,             // STATE_INTRO
    ShowMainMenu,        // STATE_MAIN_MENU
    ShowTransformMenu,   // STATE_TRANSFORM_MENU
    nullptr,             // STATE_ROTATE
    nullptr,             // STATE_TRANSLATE
    ShowProjectionMenu,  // STATE_PROJECTION_MENU
    nullptr,             // STATE_FOCAL_LENGTH
    nullptr,             // STATE_VIEW_DEPTH
    nullptr,             // STATE_SCREEN_MAPPING
    nullptr,             // STATE_CLIP_RECT
    ShowLightingMenu,    // STATE_LIGHTING_MENU
    nullptr,             // STATE_LIGHT
    nullptr,             // STATE_MATERIAL
    ShowTextureMenu,     // STATE_TEXTURE_MENU
    nullptr,             // STATE_TEXTURE
    nullptr,             // STATE_BLENDING
    nullptr,             // STATE_PERSPECTIVE
};

constexpr RenderPass kRenderPasses[MODEL_LADYBUG + 1] = {
    nullptr,        // MODEL_NONE
    RenderCube,     // MODEL_CUBE
    RenderBall,     // MODEL_BALL
    RenderSphere,   // MODEL_SPHERE
    RenderField,    // MODEL_FIELD
    RenderLadybug,  // MODEL_LADYBUG
};

}  // namespace

TopicHandler GetStateHandler(DemoState state) {
  if (state < 0 || state >= STATE_COUNT) return nullptr;
  return kStateHandlers[state];
}

MenuEntry GetMenuEntry(DemoState state) {
  if (state < 0 || state >= STATE_COUNT) return nullptr;
  return kMenuEntries[state];
}

RenderPass GetRenderPass(ModelKind kind) {
  if (kind < MODEL_NONE || kind > MODEL_LADYBUG) return nullptr;
  return kRenderPasses[kind];
}

boolean IsTopicState(DemoState state) {
  return state >= STATE_TRANSFORM_MENU && state <= STATE_PERSPECTIVE;
}

boolean IsTopicMenuState(DemoState state) {
  return state == STATE_TRANSFORM_MENU || state == STATE_PROJECTION_MENU ||
         state == STATE_LIGHTING_MENU || state == STATE_TEXTURE_MENU;
}
