// The full-screen main menu of the four topics, and the release of either
// kind of menu control.
#include "applet/menus/menus.h"

namespace {

constexpr const char* MAIN_MENU_TITLE = "Quandrix - Main Menu";
constexpr int TITLE_BUFFER_BYTES = 60;

struct MainMenuItem {
  uint16 itemId;  // also the string id of its text
  uint16 imageId;
};

constexpr MainMenuItem kMainMenuItems[] = {
    {2, 5017},   // Transform
    {3, 5018},   // Projection
    {4, 5019},   // Lighting
    {13, 5020},  // Textures & Blending
};

}  // namespace

boolean CreateMainMenu(DemoApp* app) {
  if (app == nullptr) return false;
  if (ISHELL_CreateInstance(AppShell(app), CLASS_MENUCTL,
                            reinterpret_cast<void**>(&app->mainMenu)) != SUCCESS) {
    return false;
  }
  IMenuCtl* menu = app->mainMenu;
  IMENUCTL_SetActive(menu, false);
  app->mainMenuRect.x = 0;
  app->mainMenuRect.y = 0;
  app->mainMenuRect.dx = static_cast<int16>(app->deviceInfo.cxScreen);
  app->mainMenuRect.dy = static_cast<int16>(app->deviceInfo.cyScreen);
  IMENUCTL_Reset(menu);
  if (!IMENUCTL_DeleteAll(menu)) return false;
  IMENUCTL_SetRect(menu, &app->mainMenuRect);

  AECHAR title[TITLE_BUFFER_BYTES / sizeof(AECHAR)];
  ToWide(MAIN_MENU_TITLE, title, TITLE_BUFFER_BYTES);
  if (!IMENUCTL_SetTitle(menu, nullptr, 0, title)) return false;

  for (const MainMenuItem& entry : kMainMenuItems) {
    CtlAddItem item;
    MemFill(&item, 0, sizeof(item));
    item.pText = nullptr;
    item.pImage = nullptr;
    item.pszResImage = QUANDRIX_RES_FILE;
    item.pszResText = QUANDRIX_RES_FILE;
    item.wText = entry.itemId;
    item.wFont = static_cast<uint16>(AEE_FONT_NORMAL);
    item.wImage = entry.imageId;
    item.wItemID = entry.itemId;
    item.dwData = 0;
    if (!IMENUCTL_AddItemEx(menu, &item)) return false;
  }
  return true;  // inactive until ShowMainMenu
}

boolean ShowMainMenu(DemoApp* app) {
  if (app == nullptr || app->mainMenu == nullptr) return false;
  IDISPLAY_DrawRect(AppDisplay(app), nullptr, RGB_NONE, RGB_NONE, IDF_RECT_FILL);
  if (!IMENUCTL_Redraw(app->mainMenu)) return false;
  IMENUCTL_SetActive(app->mainMenu, true);
  return true;
}

boolean ReleaseMenu(IMenuCtl** field) {
  if (field == nullptr || *field == nullptr) return true;
  IMenuCtl* menu = *field;
  IMENUCTL_SetActive(menu, false);
  IMENUCTL_Reset(menu);
  const boolean emptied = IMENUCTL_DeleteAll(menu);
  // Released even when it refuses to empty: the failure is reported, but
  // the control is not leaked.
  IMENUCTL_Release(menu);
  *field = nullptr;
  return emptied;
}
