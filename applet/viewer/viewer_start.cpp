// Start-up: the engine objects, the model and the bounds the front end
// wrote beside it, or its error message when there is no model.
#include "applet/viewer/viewer_app.h"

namespace {

constexpr const char* NO_MODEL_MESSAGE = "No model was given to the viewer.";

// The cast hides the type from the compiler, so cls must name the class that T stands for. The
// object belongs to the app until ReleaseObject gives it back.
template <typename T>
boolean CreateObject(ViewerApp* app, ClassId cls, T** field) {
  return ISHELL_CreateInstance(ViewerShell(app), cls, reinterpret_cast<void**>(field)) == SUCCESS;
}

// Clearing the field makes a second release do nothing and lets StartViewer create the object
// again.
template <typename T>
void ReleaseObject(T** field) {
  if (*field == nullptr) return;
  (*field)->pvt->Release(*field);
  *field = nullptr;
}

// Reads the next signed decimal number of text at *pos; false at the end or
// on anything else, or past the 16.16 range.
boolean ReadNumber(const AECHAR* text, int* pos, int32* out) {
  // Works on a copy: *pos and *out change only when a whole number has been read.
  int i = *pos;
  while (text[i] == ' ') ++i;
  boolean negative = false;
  if (text[i] == '-') {
    negative = true;
    ++i;
  }
  if (text[i] < '0' || text[i] > '9') return false;
  int64_t value = 0;
  while (text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    // Checked at each digit, so value cannot outgrow 64 bits. 2147483648 itself passes, because
    // with a minus sign it is the lowest int32; without one the test after the loop refuses it.
    if (value > 0x80000000LL) return false;
    ++i;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) return false;
  *out = static_cast<int32>(value);
  *pos = i;
  return true;
}

// Expects six 16.16 numbers, the low corner and then the high: "-65536 -65536 0 65536 65536
// 131072" is the box from (-1, -1, 0) to (1, 1, 2). Text after the sixth is ignored.
boolean ReadBounds(ViewerApp* app, Vector* low, Vector* high) {
  AECHAR text[VIEWER_TEXT_CHARS];
  if (ISHELL_LoadResString(ViewerShell(app), VIEWER_RES_FILE, VIEWER_STR_BOUNDS, text,
                           sizeof(text)) <= 0) {
    return false;
  }
  int32* fields[] = {&low->x, &low->y, &low->z, &high->x, &high->y, &high->z};
  int pos = 0;
  for (int32* field : fields) {
    if (!ReadNumber(text, &pos, field)) return false;
  }
  // Equal sides are allowed, so a flat model passes.
  return low->x <= high->x && low->y <= high->y && low->z <= high->z;
}

// The message stays on screen instead of a model.
boolean NoModel(ViewerApp* app, const char* why) {
  DebugPrint("viewer: %s", why);
  if (app->message[0] == 0) ToWide(why, app->message, sizeof(app->message));
  ReleaseObject(&app->model);
  return true;
}

}  // namespace

boolean StartViewer(ViewerApp* app) {
  if (app == nullptr) return false;
  // The size must be filled in before the call, as it tells the shell how much of the structure to
  // write.
  app->deviceInfo.dwStructSize = sizeof(app->deviceInfo);
  ISHELL_GetDeviceInfo(ViewerShell(app), &app->deviceInfo);
  // The null tests here and below let a start after a stop, or after a start that failed halfway,
  // reuse what already exists.
  if (app->deviceBitmap == nullptr &&
      IDISPLAY_GetDeviceBitmap(ViewerDisplay(app), &app->deviceBitmap) != SUCCESS) {
    return false;
  }
  if (app->i3d == nullptr && !CreateObject(app, CLASS_I3D, &app->i3d)) return false;
  if (app->i3dUtil == nullptr && !CreateObject(app, CLASS_I3DUTIL, &app->i3dUtil)) return false;
  if (I3D_SetDestination(app->i3d, app->deviceBitmap) != SUCCESS) return false;
  I3D_SetFrameCallback(app->i3d, OnViewerFrame, app);

  ISHELL_LoadResString(ViewerShell(app), VIEWER_RES_FILE, VIEWER_STR_TITLE, app->title,
                       sizeof(app->title));
  // Without bounds there is no model: the front end wrote why instead.
  Vector low, high;
  if (!ReadBounds(app, &low, &high)) {
    if (ISHELL_LoadResString(ViewerShell(app), VIEWER_RES_FILE, VIEWER_STR_ERROR, app->message,
                             sizeof(app->message)) > 0) {
      return NoModel(app, "the front end reports an unreadable model");
    }
    return NoModel(app, NO_MODEL_MESSAGE);
  }

  if (app->model == nullptr) {
    if (!CreateObject(app, CLASS_I3DMODEL, &app->model)) return false;
    // A failed load releases the new object through NoModel, so a later start tries the file
    // again.
    if (I3DModel_Load(app->model, VIEWER_MODEL_FILE) != SUCCESS) {
      return NoModel(app, "The model file could not be loaded (see the log).");
    }
  }
  ModelData* data = nullptr;
  if (I3DModel_GetData(app->model, &data) != SUCCESS || data == nullptr) return false;
  app->triangleCount = data->faceCount;
  app->vertexCount = data->vertexCount;

  if (app->texture == nullptr) {
    // A missing texture does not fail the start; the field may stay null.
    app->texture = static_cast<IBitmap*>(ISHELL_LoadResObject(
        ViewerShell(app), VIEWER_TEXTURE_RES_FILE, VIEWER_TEXTURE_ID, CLASS_BITMAP));
  }
  // The bounds come before the settings, since ApplyDefaultSettings takes the far plane from the
  // camera. The matrix is made last.
  FrameBounds(app, &low, &high);
  return ApplyDefaultSettings(app) && UpdateModelMatrix(app);
}

// The timer goes first, so that it cannot fire with a pointer to a freed app. The objects then go
// in the reverse of the order in which StartViewer obtains them.
void FreeViewer(ViewerApp* app) {
  if (app == nullptr) return;
  CancelViewerFrame(app);
  ReleaseObject(&app->texture);
  ReleaseObject(&app->model);
  ReleaseObject(&app->i3dUtil);
  ReleaseObject(&app->i3d);
  ReleaseObject(&app->deviceBitmap);
}
