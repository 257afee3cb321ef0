// Tear-down: FreeApp releases, in a fixed order, whatever start-up created.
#include "applet/core/applet.h"
#include "applet/menus/menus.h"
#include "applet/scene/model/mesh.h"

namespace {

// Through the object's own table, so the call matches the operation's type.
template <typename Interface>
void ReleaseIfPresent(Interface* object) {
  if (object != nullptr) object->pvt->Release(object);
}

}  // namespace

// Both menus go even when one refuses to empty; the result says whether
// both emptied.
boolean ReleaseMenus(DemoApp* app) {
  if (app == nullptr) return false;
  const boolean topicReleased = ReleaseMenu(&app->topicMenu);
  const boolean mainReleased = ReleaseMenu(&app->mainMenu);
  return topicReleased && mainReleased;
}

void FreeApp(DemoApp* app) {
  if (app == nullptr) return;
  ReleaseIfPresent(app->deviceBitmap);
  ReleaseIfPresent(app->graphics);
  ReleaseIfPresent(app->fieldModel);
  ReleaseIfPresent(app->ladybugModel);
  ReleaseIfPresent(app->i3d);
  ReleaseIfPresent(app->i3dUtil);
  FreeMesh(app->axisMesh);
  FreeMesh(app->cubeMesh);
  FreeMesh(app->ballMesh);
  ReleaseIfPresent(app->sphereModel);
  ReleaseIfPresent(app->pageFont);
  ReleaseIfPresent(app->normalFont);
  ReleaseIfPresent(app->boldFont);
  ReleaseMenus(app);
}
