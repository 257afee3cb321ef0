// The four topic menus: the screen layout of a topic, the soft-key menu of
// its pages in the panel, and the panel with the topic's title.
#include "applet/menus/menus.h"

namespace {

// The size is in bytes, as ISHELL_LoadResString expects; ShowTopicMenu divides it by
// sizeof(AECHAR) to size its array.
constexpr int TITLE_BUFFER_BYTES = 60;
constexpr int16 TITLE_BAND_PADDING = 3;  // title band: one line plus 3 pixels
constexpr int16 TITLE_TEXT_OFFSET = 3;   // topic title: 3 pixels under the panel's top
constexpr uint32 TITLE_TEXT_FLAGS = IDF_TEXT_TRANSPARENT | IDF_ALIGN_CENTER;
constexpr RGBVAL SELECTED_BACK = 0x00000000;  // black
// The bytes run blue, green, red from the top, so 00 FF FF gives full green and red.
constexpr RGBVAL SELECTED_TEXT = 0x00FFFF00;  // yellow

// Each number is both the string resource of the item's text and the command id that
// topic_handlers.cpp looks up in kTopicPages.
constexpr uint16 kTransformItems[] = {5, 6};
constexpr uint16 kProjectionItems[] = {7, 8, 9, 10};
constexpr uint16 kLightingItems[] = {11, 12};
constexpr uint16 kTextureItems[] = {14, 15, 16};

// What the topic's creation clears for a fresh visit.
enum TopicReset : uint8 {
  // The values are single bits, so a topic can combine them with | and CreateTopicMenu tests each
  // one separately.
  RESET_NOTHING = 0,
  RESET_ANGLES = 1,
  RESET_TRANSLATION = 2,
};

struct TopicMenu {
  uint16 titleId;  // also the string id of the main-menu item
  const char* titleError;
  int32 sceneLowering;  // pixels taken from the 7/10 scene height
  const uint16* items;
  // Has to equal the length of items, since the creation loop relies on it alone.
  uint16 itemCount;
  uint8 reset;
};

constexpr TopicMenu kTransformMenu = {
    2, "Error: Transform menu title not displayed", 0, kTransformItems, 2,
    RESET_ANGLES | RESET_TRANSLATION};
constexpr TopicMenu kProjectionMenu = {
    3, "Error: Projection menu title not displayed", 0, kProjectionItems, 4, RESET_NOTHING};
constexpr TopicMenu kLightingMenu = {
    4, "Error: Lighting menu title not displayed", 5, kLightingItems, 2, RESET_NOTHING};
constexpr TopicMenu kTextureMenu = {
    13, "Error: Textures&Blending menu title not displayed", 5, kTextureItems, 3, RESET_ANGLES};

// The casts narrow to the 16-bit fields of AEERect, so the arguments have to fit int16.
AEERect MakeRect(int32 x, int32 y, int32 dx, int32 dy) {
  return AEERect{static_cast<int16>(x), static_cast<int16>(y), static_cast<int16>(dx),
                 static_cast<int16>(dy)};
}

// Lays out the screen first, because the menu's rectangle and the engine's clip rectangle both
// come from that layout. Returns false when there is no app or the control cannot be created; in
// the second case the layout has already changed.
boolean CreateTopicMenu(DemoApp* app, const TopicMenu& topic) {
  if (app == nullptr) return false;
  AEEMenuColors colours;
  MemFill(&colours, 0, sizeof(colours));
  LayOutTopicScreen(app, topic.sceneLowering);

  if (ISHELL_CreateInstance(AppShell(app), CLASS_SOFTKEYCTL,
                            reinterpret_cast<void**>(&app->topicMenu)) != SUCCESS) {
    return false;
  }
  IMenuCtl* menu = app->topicMenu;
  // The control stays inactive while it is emptied and filled; ShowTopicMenu activates it after
  // everything is drawn.
  IMENUCTL_SetActive(menu, false);
  IMENUCTL_Reset(menu);
  IMENUCTL_DeleteAll(menu);
  IMENUCTL_SetRect(menu, &app->panelRect);
  for (uint16 i = 0; i < topic.itemCount; ++i) {
    // The id is passed twice, once as the text's resource and once as the item id that comes back
    // with EVT_COMMAND.
    IMENUCTL_AddItem(menu, QUANDRIX_RES_FILE, topic.items[i], topic.items[i], nullptr, 0);
  }

  // The mask names the colours being set; the other fields stay zero from MemFill.
  colours.wMask = MC_SEL_BACK | MC_SEL_TEXT;
  colours.cSelBack = SELECTED_BACK;
  colours.cSelText = SELECTED_TEXT;
  IMENUCTL_SetColors(menu, &colours);
  I3D_SetClipRect(app->i3d, &app->sceneRect);  // the engine draws only into the scene

  // Transform and texture start with zero angles, and only transform clears the translation. The
  // other topics leave the current values alone.
  if (topic.reset & RESET_ANGLES) {
    app->angles[0] = 0;
    app->angles[1] = 0;
    app->angles[2] = 0;
  }
  if (topic.reset & RESET_TRANSLATION) {
    app->translation.x = 0;
    app->translation.y = 0;
    app->translation.z = 0;
  }
  return true;  // inactive until the topic's show function
}

// Draws from back to front: panel fill, menu, top edge, title. An early false return leaves the
// menu inactive, with whatever was drawn so far still in place.
boolean ShowTopicMenu(DemoApp* app, const TopicMenu& topic) {
  if (app == nullptr || app->topicMenu == nullptr) return false;
  IDisplay* display = AppDisplay(app);
  const AEERect& panel = app->panelRect;

  IDISPLAY_DrawRect(display, &panel, RGB_NONE, CLR_SYS_ITEM, IDF_RECT_FILL);
  if (!IMENUCTL_Redraw(app->topicMenu)) return false;
  // A strip one pixel high makes the panel's upper border. It is drawn after the menu, which
  // shares the panel's rectangle and could cover it.
  const AEERect topEdge = MakeRect(panel.x, panel.y, panel.dx, 1);
  IDISPLAY_DrawRect(display, &topEdge, RGB_NONE, 0, IDF_RECT_FILL);

  AECHAR title[TITLE_BUFFER_BYTES / sizeof(AECHAR)];
  // A result of 0 means that no text was loaded, so the title buffer must not be drawn.
  if (ISHELL_LoadResString(AppShell(app), QUANDRIX_RES_FILE, topic.titleId, title,
                           TITLE_BUFFER_BYTES) == 0) {
    return false;
  }
  // LayOutTopicScreen puts the panel at x 0, so this is half the panel's width.
  const int x = (panel.x + panel.dx) / 2;
  const int y = panel.y + TITLE_TEXT_OFFSET;
  // A failed title is only logged, and the menu still becomes active.
  if (IDISPLAY_DrawText(display, AEE_FONT_NORMAL, title, -1, x, y, nullptr, TITLE_TEXT_FLAGS) !=
      SUCCESS) {
    DebugPrint("%s", topic.titleError);
  }
  IMENUCTL_SetActive(app->topicMenu, true);
  return true;
}

}  // namespace

// Multiplying before dividing keeps the precision: a height of 128 gives 896 / 10 = 89. For a 176
// by 220 screen, lowering 5 and line height 15, the scene is 154 - 5 = 149 high, the panel takes
// the remaining 71, the title band is 18 and the view is 131 high from y 18.
void LayOutTopicScreen(DemoApp* app, int32 sceneLowering) {
  const int32 width = app->deviceInfo.cxScreen;
  const int32 height = app->deviceInfo.cyScreen;
  const int32 scene = height * 7 / 10 - sceneLowering;
  const int32 band = app->lineHeight + TITLE_BAND_PADDING;
  app->sceneRect = MakeRect(0, 0, width, scene);
  app->panelRect = MakeRect(0, scene, width, height - scene);
  app->titleRect = MakeRect(0, 0, width, band);
  app->viewRect = MakeRect(0, band, width, scene - band);
}

boolean CreateTransformMenu(DemoApp* app) { return CreateTopicMenu(app, kTransformMenu); }
boolean CreateProjectionMenu(DemoApp* app) { return CreateTopicMenu(app, kProjectionMenu); }
boolean CreateLightingMenu(DemoApp* app) { return CreateTopicMenu(app, kLightingMenu); }
boolean CreateTextureMenu(DemoApp* app) { return CreateTopicMenu(app, kTextureMenu); }

boolean ShowTransformMenu(DemoApp* app) { return ShowTopicMenu(app, kTransformMenu); }
boolean ShowProjectionMenu(DemoApp* app) { return ShowTopicMenu(app, kProjectionMenu); }
boolean ShowLightingMenu(DemoApp* app) { return ShowTopicMenu(app, kLightingMenu); }
boolean ShowTextureMenu(DemoApp* app) { return ShowTopicMenu(app, kTextureMenu); }
