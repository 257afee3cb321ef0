// The four topic handlers: in a page state the page's own handler gets the
// event; in the topic-menu state the soft-key menu serves it, CLR schedules
// the way back to the main menu and a command enters a page.
#include "applet/menus/menus.h"
#include "applet/pages/blending_pages.h"
#include "applet/pages/light_page.h"
#include "applet/pages/mapping_pages.h"
#include "applet/pages/material_page.h"
#include "applet/pages/projection_pages.h"
#include "applet/pages/texture_page.h"
#include "applet/pages/transform_pages.h"
#include "applet/scene/scenes.h"

namespace {

// One row joins a topic menu's item to the page it opens. HandleTopicMenuEvent finds the row by
// item and runs setupScene and enter. HandleTopic later finds the same row by state and calls
// handle.
struct TopicPage {
  DemoState menuState;  // the topic the page belongs to
  uint16 itemId;        // its item in the topic menu
  DemoState pageState;
  boolean (*setupScene)(DemoApp* app);  // none: the page keeps the topic's scene
  boolean (*enter)(DemoApp* app);
  boolean (*handle)(DemoApp* app, uint16 code, uint16 key, uint32 second);
};

// Both lookups also compare menuState, so a row is reached only from its own topic. The itemId
// values must match the item lists in topic_menus.cpp, because the menu's command carries that id.
constexpr TopicPage kTopicPages[] = {
    {STATE_TRANSFORM_MENU, 5, STATE_ROTATE, nullptr, EnterRotatePage, HandleRotatePageEvent},
    {STATE_TRANSFORM_MENU, 6, STATE_TRANSLATE, nullptr, EnterTranslatePage,
     HandleTranslatePageEvent},
    {STATE_PROJECTION_MENU, 7, STATE_FOCAL_LENGTH, nullptr, EnterFocalLengthPage,
     HandleFocalLengthPageEvent},
    {STATE_PROJECTION_MENU, 8, STATE_VIEW_DEPTH, nullptr, EnterViewDepthPage,
     HandleViewDepthPageEvent},
    {STATE_PROJECTION_MENU, 9, STATE_SCREEN_MAPPING, nullptr, EnterScreenMappingPage,
     HandleScreenMappingPageEvent},
    {STATE_PROJECTION_MENU, 10, STATE_CLIP_RECT, nullptr, EnterClipRectPage,
     HandleClipRectPageEvent},
    {STATE_LIGHTING_MENU, 11, STATE_LIGHT, SetupSphereScene, EnterLightPage, HandleLightPageEvent},
    {STATE_LIGHTING_MENU, 12, STATE_MATERIAL, SetupBallScene, EnterMaterialPage,
     HandleMaterialPageEvent},
    {STATE_TEXTURE_MENU, 14, STATE_TEXTURE, SetupCubeScene, EnterTexturePage,
     HandleTexturePageEvent},
    {STATE_TEXTURE_MENU, 15, STATE_BLENDING, SetupCubeScene, EnterBlendingPage,
     HandleBlendingPageEvent},
    {STATE_TEXTURE_MENU, 16, STATE_PERSPECTIVE, SetupFieldScene, EnterPerspectivePage,
     HandlePerspectivePageEvent},
};

// Returns null when the state is not a page of this topic, which HandleTopic turns into an
// unhandled event.
const TopicPage* FindPageByState(DemoState menuState, DemoState pageState) {
  for (const TopicPage& page : kTopicPages) {
    if (page.menuState == menuState && page.pageState == pageState) return &page;
  }
  return nullptr;
}

// Item 11 under STATE_LIGHTING_MENU gives the light page, while the same item under
// STATE_TEXTURE_MENU gives null.
const TopicPage* FindPageByItem(DemoState menuState, uint16 item) {
  for (const TopicPage& page : kTopicPages) {
    if (page.menuState == menuState && page.itemId == item) return &page;
  }
  return nullptr;
}

// The meaning of first depends on code: a key for EVT_KEY, a menu item id for EVT_COMMAND.
boolean HandleTopicMenuEvent(DemoApp* app, DemoState menuState, uint16 code, uint16 first,
                             uint32 second) {
  if (code == EVT_KEY) {
    if (first == AVK_CLR) {
      // The menu goes at once; the main menu follows at the end of the next frame.
      ReleaseMenu(&app->topicMenu);
      // app->state keeps the topic's value here; only the pending pair records the wanted change.
      app->pendingState = STATE_MAIN_MENU;
      app->pendingSwitch = 1;
      return true;
    }
    // HandleMainMenuCommand ignores the result of createMenu, so the topic state can be active
    // without a menu.
    if (app->topicMenu == nullptr) return false;
    return IMENUCTL_HandleEvent(app->topicMenu, EVT_KEY, first, second);
  }
  if (code == EVT_COMMAND) {
    const TopicPage* page = FindPageByItem(menuState, first);
    if (page == nullptr || app->topicMenu == nullptr) return false;
    // The menu object is kept but made inactive, so that it is not the active control while a page
    // is shown.
    IMENUCTL_SetActive(app->topicMenu, false);
    // The scene has to be set up before enter, because EnterBlendingPage reads its alpha from the
    // current model's mesh.
    if (page->setupScene != nullptr) page->setupScene(app);
    // From here on HandleTopic routes events to the page. The result of enter is not tested, so
    // the page state stays even if enter returns 0.
    app->state = page->pageState;
    page->enter(app);
    return true;
  }
  return false;
}

// The state alone picks the receiver: the topic's menu when it equals menuState, otherwise the
// page whose row matches.
boolean HandleTopic(DemoApp* app, DemoState menuState, uint16 code, uint16 first, uint32 second) {
  if (app == nullptr) return false;
  if (app->state == menuState) return HandleTopicMenuEvent(app, menuState, code, first, second);
  const TopicPage* page = FindPageByState(menuState, app->state);
  if (page == nullptr) return false;
  return page->handle(app, code, first, second);
}

}  // namespace

boolean HandleTransformTopic(DemoApp* app, uint16 code, uint16 first, uint32 second) {
  return HandleTopic(app, STATE_TRANSFORM_MENU, code, first, second);
}

boolean HandleProjectionTopic(DemoApp* app, uint16 code, uint16 first, uint32 second) {
  return HandleTopic(app, STATE_PROJECTION_MENU, code, first, second);
}

boolean HandleLightingTopic(DemoApp* app, uint16 code, uint16 first, uint32 second) {
  return HandleTopic(app, STATE_LIGHTING_MENU, code, first, second);
}

boolean HandleTextureTopic(DemoApp* app, uint16 code, uint16 first, uint32 second) {
  return HandleTopic(app, STATE_TEXTURE_MENU, code, first, second);
}
