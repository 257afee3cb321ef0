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

boolean ReleaseMenus(DemoApp* app) {
  if (app == nullptr) return false;
  if (app->topicMenu != nullptr && !ReleaseMenu(&app->topicMenu)) return false;
  if (app->mainMenu != nullptr) return ReleaseMenu(&app->mainMenu);
  return true;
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
