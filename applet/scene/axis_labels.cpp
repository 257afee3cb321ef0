// "X", "Y" and "Z" next to the arrow tips. The tips are projected here by
// the rule the engine uses when it draws, so the labels meet the arrows.
#include "axis_labels.h"

namespace {

// Wrapping 32-bit arithmetic: the projection is defined on 32-bit words.
int32 WrapMul(int32 a, int32 b) {
  return static_cast<int32>(static_cast<uint32>(a) * static_cast<uint32>(b));
}
int32 WrapAdd(int32 a, int32 b) {
  return static_cast<int32>(static_cast<uint32>(a) + static_cast<uint32>(b));
}
int32 WrapDiv(int32 a, int32 b) {
  if (b == -1) return static_cast<int32>(0u - static_cast<uint32>(a));
  return a / b;
}

constexpr int EYE_SHIFT = 10;    // 16.16 eye space to 1/64 units
constexpr int SUBPIXEL_SHIFT = 6;  // screen arithmetic in 1/64 pixel
constexpr int32 SUBPIXELS = 1 << SUBPIXEL_SHIFT;
constexpr int LABEL_DX = 2;
constexpr int LABEL_DY = -2;
constexpr int LABEL_CHARS = 5;

}  // namespace

boolean ProjectPoint(DemoApp* app, const Vector* point, const Matrix* matrix, const Vector* shift,
                     ScreenPoint* out) {
  if (!app || !point || !matrix || !shift || !out || !app->i3d || !app->i3dUtil) return false;
  I3D* i3d = app->i3d;
  I3DUtil* util = app->i3dUtil;
  const Vector in = *point;

  Matrix transform;
  if (I3DUtil_SetIdentityMatrix(util, &transform) != SUCCESS) return false;
  if (I3DUtil_MatrixMultiply(util, &transform, matrix) != SUCCESS) return false;
  if (I3DUtil_SetTranslationMatrix(util, shift, &transform) != SUCCESS) return false;

  Matrix saved;
  if (I3D_GetModelViewTransform(i3d, &saved) != SUCCESS) return false;
  if (I3D_SetModelViewTransform(i3d, &transform) != SUCCESS) return false;

  Vertex eye{};
  if (I3D_TransformVertices(i3d, &eye, &in, 1) != SUCCESS) return false;
  const int32 ex = eye.x >> EYE_SHIFT;
  const int32 ey = eye.y >> EYE_SHIFT;
  int32 ez = eye.z >> EYE_SHIFT;

  uint16 focal = 0;
  if (I3D_GetFocalLength(i3d, &focal) != SUCCESS) return false;
  const int32 f = static_cast<uint16>(focal << SUBPIXEL_SHIFT);  // keeps the low 16 bits
  if (ez == 0) ez = 1;
  const int32 px = WrapDiv(WrapMul(f, ex), ez);
  const int32 py = WrapDiv(WrapMul(f, ey), ez);

  int32 sx = 0, sy = 0, sfx = 0, sfy = 0;
  if (I3D_GetScreenMapping(i3d, &sx, &sy, &sfx, &sfy) != SUCCESS) return false;
  const int32 x = WrapAdd(px, WrapMul(sfx, SUBPIXELS)) >> SUBPIXEL_SHIFT;
  const int32 y = WrapAdd(py, WrapMul(sfy, SUBPIXELS)) >> SUBPIXEL_SHIFT;

  if (I3D_SetModelViewTransform(i3d, &saved) != SUCCESS) return false;
  out->x = x;
  out->y = y;
  out->zero = 0;
  return true;
}

void DrawAxisLabels(DemoApp* app) {
  if (!app) return;
  IDisplay* display = AppDisplay(app);
  struct Label {
    const Vector* tip;
    const char* text;
  };
  const Label labels[] = {{&app->axisEndX, "X"}, {&app->axisEndY, "Y"}, {&app->axisEndZ, "Z"}};

  // Labels stay between the title band and the panel.
  AEERect savedClip{};
  IDISPLAY_GetClipRect(display, &savedClip);
  IDISPLAY_SetClipRect(display, &app->viewRect);
  for (const Label& label : labels) {
    ScreenPoint at{};
    if (!ProjectPoint(app, label.tip, &app->axisMatrix, &app->axisTranslation, &at)) continue;
    AECHAR text[LABEL_CHARS];
    ToWide(label.text, text, sizeof(text));
    IDISPLAY_DrawText(display, AEE_FONT_BOLD, text, -1, at.x + LABEL_DX, at.y + LABEL_DY, nullptr,
                      IDF_TEXT_TRANSPARENT);
  }
  IDISPLAY_SetClipRect(display, &savedClip);
}
