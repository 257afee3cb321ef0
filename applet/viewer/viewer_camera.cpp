// Framing from the bounds and the orbit camera. All integer: the bounds
// are 16.16, the matrix is the engine's (4096 = 1.0), distances whole units.
#include "applet/viewer/viewer_app.h"

namespace {

constexpr int32 UNIT = 4096;
constexpr int32 TURN = 4096;
constexpr int32 FOCAL_LENGTH = 256;  // the engine default the viewer keeps
// The scaled model's radius: big enough for whole-unit depths to be fine,
// small enough that the farthest zoom stays inside 16-bit depths.
constexpr int64_t TARGET_RADIUS_256 = 512 * 256;  // in 1/256 units
constexpr int32 ZOOM_FRAMED = 256;
constexpr int32 ZOOM_NEAREST = 64;
constexpr int32 ZOOM_FARTHEST = 2048;
constexpr int32 MAX_DISTANCE = 16384;  // whole units; with the centre term inside 32767
// The scaled centre stays within 2^28 (4096 units), so that the matrix's
// translation and every transformed vertex stay inside 16.16.
constexpr int64_t CENTRE_LIMIT = int64_t{1} << 28;
constexpr int32 MAX_SCALE = 1 << 24;

uint64_t SquareRoot(uint64_t v) {
  uint64_t root = 0;
  for (uint64_t bit = uint64_t{1} << 62; bit != 0; bit >>= 2) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return root;
}

int64_t Magnitude(int32 v) { return v < 0 ? -int64_t{v} : int64_t{v}; }

int32 ClampZoom(int32 zoom) {
  if (zoom < ZOOM_NEAREST) return ZOOM_NEAREST;
  if (zoom > ZOOM_FARTHEST) return ZOOM_FARTHEST;
  return zoom;
}

int32 CameraDistance(const ViewerCamera* c) {
  const int64_t d = int64_t{c->baseDistance} * c->zoom / ZOOM_FRAMED;
  return d > MAX_DISTANCE ? MAX_DISTANCE : d < 1 ? 1 : static_cast<int32>(d);
}

int32 WrapAngle(int32 angle) { return ((angle % TURN) + TURN) % TURN; }

}  // namespace

void FrameBounds(ViewerApp* app, const Vector* low, const Vector* high) {
  ViewerCamera* c = &app->camera;
  c->centre.x = static_cast<int32>((int64_t{low->x} + high->x) / 2);
  c->centre.y = static_cast<int32>((int64_t{low->y} + high->y) / 2);
  c->centre.z = static_cast<int32>((int64_t{low->z} + high->z) / 2);
  // Negated below: the one int32 without a negative stays out.
  if (c->centre.x == INT32_MIN) c->centre.x = -INT32_MAX;
  if (c->centre.y == INT32_MIN) c->centre.y = -INT32_MAX;
  if (c->centre.z == INT32_MIN) c->centre.z = -INT32_MAX;
  // Half the box's diagonal, in 1/256 units (extents below 2^24 of them).
  const int64_t ex = (int64_t{high->x} - low->x) >> 8;
  const int64_t ey = (int64_t{high->y} - low->y) >> 8;
  const int64_t ez = (int64_t{high->z} - low->z) >> 8;
  int64_t radius256 = static_cast<int64_t>(SquareRoot(static_cast<uint64_t>(ex * ex + ey * ey + ez * ez))) / 2;
  if (radius256 < 1) radius256 = 1;

  int64_t scale = TARGET_RADIUS_256 * UNIT / radius256;
  int64_t centreMagnitude = Magnitude(c->centre.x);
  if (Magnitude(c->centre.y) > centreMagnitude) centreMagnitude = Magnitude(c->centre.y);
  if (Magnitude(c->centre.z) > centreMagnitude) centreMagnitude = Magnitude(c->centre.z);
  if (centreMagnitude > 0 && scale > CENTRE_LIMIT * UNIT / centreMagnitude) {
    scale = CENTRE_LIMIT * UNIT / centreMagnitude;
  }
  if (scale < 1) scale = 1;
  if (scale > MAX_SCALE) scale = MAX_SCALE;
  c->scale = static_cast<int32>(scale);
  int64_t radius = radius256 * scale / UNIT / 256;
  if (radius < 1) radius = 1;
  c->radius = static_cast<int32>(radius);

  // The bounding sphere fits the smaller half of the screen when
  // D >= R sqrt(h^2 + f^2) / h; a ninth more leaves a margin.
  int64_t half = (app->deviceInfo.cxScreen < app->deviceInfo.cyScreen ? app->deviceInfo.cxScreen
                                                                     : app->deviceInfo.cyScreen) / 2;
  if (half < 1) half = 1;
  const int64_t slant = static_cast<int64_t>(
      SquareRoot(static_cast<uint64_t>(half * half + int64_t{FOCAL_LENGTH} * FOCAL_LENGTH)));
  int64_t distance = radius * slant * 10 / (half * 9) + 1;
  if (distance > MAX_DISTANCE) distance = MAX_DISTANCE;
  c->baseDistance = static_cast<int32>(distance);
  ResetCamera(app);
}

void ResetCamera(ViewerApp* app) {
  app->camera.zoom = ZOOM_FRAMED;
  app->camera.yaw = 0;
  app->camera.pitch = 0;
}

void OrbitCamera(ViewerApp* app, int32 dYaw, int32 dPitch) {
  app->camera.yaw = WrapAngle(app->camera.yaw + dYaw);
  app->camera.pitch = WrapAngle(app->camera.pitch + dPitch);
}

void ZoomCamera(ViewerApp* app, boolean nearer) {
  const int32 zoom = app->camera.zoom;
  app->camera.zoom = ClampZoom(nearer ? zoom * 7 / 8 : (zoom * 8 + 6) / 7);
}

uint16 CameraFarPlane(const ViewerCamera* camera) {
  const int64_t far = int64_t{camera->baseDistance} * ZOOM_FARTHEST / ZOOM_FRAMED + 2 * camera->radius + 2;
  return far > 65535 ? 65535 : static_cast<uint16>(far);
}

// Eye = T(distance) x Rx(pitch) x Ry(yaw) x S(scale) x T(-centre).
boolean UpdateModelMatrix(ViewerApp* app) {
  I3DUtil* util = app->i3dUtil;
  const ViewerCamera* c = &app->camera;
  Matrix* m = &app->modelMatrix;
  Matrix step;
  const Vector forward = {0, 0, CameraDistance(c) * 65536};
  // The translation call writes the translation words only.
  if (I3DUtil_SetIdentityMatrix(util, m) != SUCCESS) return false;
  if (I3DUtil_SetTranslationMatrix(util, &forward, m) != SUCCESS) return false;
  if (I3DUtil_GetRotateMatrix(util, c->pitch, &step, I3D_AXIS_X) != SUCCESS) return false;
  if (I3DUtil_MatrixMultiply(util, m, &step) != SUCCESS) return false;
  if (I3DUtil_GetRotateMatrix(util, c->yaw, &step, I3D_AXIS_Y) != SUCCESS) return false;
  if (I3DUtil_MatrixMultiply(util, m, &step) != SUCCESS) return false;
  if (I3DUtil_SetIdentityMatrix(util, &step) != SUCCESS) return false;
  step.m[0] = step.m[5] = step.m[10] = c->scale;
  if (I3DUtil_MatrixMultiply(util, m, &step) != SUCCESS) return false;
  const Vector back = {-c->centre.x, -c->centre.y, -c->centre.z};
  if (I3DUtil_SetIdentityMatrix(util, &step) != SUCCESS) return false;
  if (I3DUtil_SetTranslationMatrix(util, &back, &step) != SUCCESS) return false;
  return I3DUtil_MatrixMultiply(util, m, &step) == SUCCESS;
}
