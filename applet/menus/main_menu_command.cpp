// The main menu's command arm: a chosen topic resets the engine, lays out
// the screen, builds its menu and scene and renders a first frame, which
// starts the frame loop.
#include "applet/core/applet.h"
#include "applet/menus/menus.h"
#include "applet/scene/scenes.h"

namespace {

struct TopicEntry {
  uint16 itemId;
  DemoState menuState;
  boolean (*createMenu)(DemoApp* app);
  boolean (*setupScene)(DemoApp* app);
  boolean (*setupExtra)(DemoApp* app);  // a second set-up, or none
  boolean (*showMenu)(DemoApp* app);
  void (*firstFrame)(DemoApp* app);
};

constexpr TopicEntry kTopicEntries[] = {
    {2, STATE_TRANSFORM_MENU, CreateTransformMenu, SetupLadybugScene, SetupAxisScene,
     ShowTransformMenu, RenderLadybug},
    {3, STATE_PROJECTION_MENU, CreateProjectionMenu, SetupLadybugScene, nullptr,
     ShowProjectionMenu, RenderLadybug},
    {4, STATE_LIGHTING_MENU, CreateLightingMenu, SetupSphereScene, nullptr, ShowLightingMenu,
     RenderSphere},
    {13, STATE_TEXTURE_MENU, CreateTextureMenu, SetupCubeScene, nullptr, ShowTextureMenu,
     RenderCube},
};

}  // namespace

boolean HandleMainMenuCommand(DemoApp* app, uint16 item) {
  if (app == nullptr) return false;
  for (const TopicEntry& topic : kTopicEntries) {
    if (topic.itemId != item) continue;
    IMENUCTL_SetActive(app->mainMenu, false);
    app->state = topic.menuState;
    ResetDemo(app);
    IDISPLAY_DrawRect(AppDisplay(app), nullptr, RGB_NONE, RGB_NONE, IDF_RECT_FILL);
    topic.createMenu(app);
    topic.setupScene(app);
    if (topic.setupExtra != nullptr) topic.setupExtra(app);
    topic.showMenu(app);
    topic.firstFrame(app);
    return true;
  }
  return false;
}
