// The scene's background picture, copied into the 3-D viewport.
#include "scenes.h"

void DrawSceneBackground(DemoApp* app, uint16 resourceId) {
  if (!app) return;
  IBitmap* image = static_cast<IBitmap*>(
      ISHELL_LoadResObject(AppShell(app), QUANDRIX_RES_FILE, resourceId, CLASS_BITMAP));
  if (!image) return;  // the erased viewport is the background then
  const AEERect& rc = app->sceneRect;
  IDISPLAY_BitBlt(AppDisplay(app), rc.x, rc.y, rc.dx, rc.dy, image, 0, 0, AEE_RO_COPY);
  IBITMAP_Release(image);
}
