// The rotation and translation pages of the Transform topic.
#include "transform_pages.h"

#include "held_step.h"
#include "layout.h"
#include "page_text.h"

namespace {

// Lets the user turn or shift the 3-D scene one axis at a time with the keys, and prints the
// current values. Both event handlers funnel into HandleTransformKeys, handing it the page's axis
// field, step function and step size; both draw functions build a value table for
// DrawTransformPage. The state lives in DemoApp: the stored angles and vectors are what the panel
// prints, while modelMatrix and axisMatrix receive the same changes, so a step has to update both
// sides together.
constexpr int32 ROTATE_STEP = 32;
// 2048 units are 180 degrees here, so the limit is one full turn either way, 128 presses of 32
// from zero.
constexpr int32 ANGLE_LIMIT = 4096;
constexpr int32 TRANSLATE_STEP = 0x20000;  // 2.0 in 16.16
constexpr uint32 AXIS_COUNT = 3;

const char* const ROTATE_LINES[AXIS_COUNT] = {
    "x angle:  %d = %d deg",
    "y angle:  %d = %d deg",
    "z angle:  %d = %d deg",
};

const char* const TRANSLATE_LINES[AXIS_COUNT] = {
    "vect.x = %d << 16",
    "vect.y = %d << 16",
    "vect.z = %d << 16",
};

const char* const TRANSFORM_HELP[] = {
    "Up: +", "Down: -", "1: x axis", "2: y axis", "3: z axis", "#: show/hide help",
};

int32* VectorComponent(Vector* v, uint32 axis) {
  switch (axis) {
    case 0: return &v->x;
    case 1: return &v->y;
    case 2: return &v->z;
    default: return nullptr;
  }
}

void RotateStep(DemoApp* app, int32 step) {
  const uint32 axis = app->rotateAxis;
  if (axis >= AXIS_COUNT) return;
  const int32 a = app->angles[axis] + step;
  // A step past the limit pins the angle and returns before the matrices are touched: at 4096,
  // another +32 gives 4128, the angle stays 4096 and nothing turns.
  if (a > ANGLE_LIMIT) {
    app->angles[axis] = ANGLE_LIMIT;
    return;
  }
  if (a < -ANGLE_LIMIT) {
    app->angles[axis] = -ANGLE_LIMIT;
    return;
  }
  app->angles[axis] = a;
  // The matrices carry the accumulated turn; each press adds only its step.
  Matrix m;
  I3DUtil_GetRotateMatrix(app->i3dUtil, step, &m, static_cast<int32>(axis));
  I3DUtil_MatrixMultiply(app->i3dUtil, &app->modelMatrix, &m);
  I3DUtil_MatrixMultiply(app->i3dUtil, &app->axisMatrix, &m);
}

void TranslateStep(DemoApp* app, int32 step) {
  int32* model = VectorComponent(&app->translation, app->translateAxis);
  int32* axes = VectorComponent(&app->axisTranslation, app->translateAxis);
  // Both pointers are checked before either is written, so a bad axis changes neither vector.
  if (!model || !axes) return;
  // Held at the ends of the 32-bit range, like the other unbounded steps.
  *model = StepHeld(*model, step);
  *axes = StepHeld(*axes, step);
  // Unlike rotation, the whole accumulated vector is passed, not the step.
  I3DUtil_SetTranslationMatrix(app->i3dUtil, &app->translation, &app->modelMatrix);
  I3DUtil_SetTranslationMatrix(app->i3dUtil, &app->axisTranslation, &app->axisMatrix);
}

// Both pages share every key but Up and Down; axis is the page's selection.
boolean HandleTransformKeys(DemoApp* app, uint16 code, uint16 key, uint32* axis,
                            void (*step)(DemoApp*, int32), int32 size) {
  switch (code) {
    case EVT_KEY_RELEASE:
    case EVT_COMMAND:
      return 1;
    case EVT_KEY:
      switch (key) {
        case AVK_1: *axis = 0; return 1;
        case AVK_2: *axis = 1; return 1;
        case AVK_3: *axis = 2; return 1;
        case AVK_POUND: ToggleHelp(app); return 1;
        case AVK_CLR: RequestTopicMenu(app, STATE_TRANSFORM_MENU); return 1;
        default: return 0;
      }
    // Stepping reacts to the press event and axis selection to EVT_KEY, so Up or Down arriving as
    // EVT_KEY returns 0.
    case EVT_KEY_PRESS:
      if (key == AVK_UP) {
        // The step function reads the selected axis from app itself, so axis must point at the
        // same field that function uses.
        step(app, size);
        return 1;
      }
      if (key == AVK_DOWN) {
        step(app, -size);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// The page panel sequence for three per-axis lines; values[i] are the
// line's printf arguments.
void DrawTransformPage(DemoApp* app, const char* title, int8 start, int8 length,
                       const char* const* formats, const int32 (*values)[2], uint32 selected,
                       boolean note) {
  AECHAR wide[PAGE_LINE_CHARS_SHORT];
  int width = 0;
  GetTitleAnchor(app, nullptr, nullptr, &width);
  DrawTitleBand(app);
  const RGBVAL kept = DrawPageTitle(app, title, start, length, width, wide, sizeof(wide));

  IDisplay* display = AppDisplay(app);
  IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_TEXT);
  int x = 0, y = 0, w = 0;
  GetPanelAnchor(app, &x, &y, &w);
  int n = 0;
  for (uint32 i = 0; i < AXIS_COUNT; ++i) {
    // Both values are passed whatever the format; the translation lines hold one %d, and printf
    // rules ignore the spare argument.
    FormatWideLine(wide, sizeof(wide), formats[i], values[i][0], values[i][1]);
    // The result advances n, so a line that reports more than one row pushes the next ones down: 2
    // then 1 puts the third line at y + 3 * lineHeight.
    n += DrawPanelLine(app, wide, x, y + n * app->lineHeight, w, i == selected);
  }

  IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_TEXT);
  if (note) {
    ToWide("(Note: Pi = 2048)", wide, sizeof(wide));
    IDISPLAY_DrawText(display, AEE_FONT_NORMAL, wide, -1, 0,
                      app->panelRect.y + app->panelRect.dy - 2 * app->lineHeight, nullptr,
                      IDF_TEXT_TRANSPARENT | IDF_ALIGN_RIGHT);
  }
  DrawPageHint(app, 0, IDF_TEXT_TRANSPARENT | IDF_ALIGN_BOTTOM | IDF_ALIGN_CENTER);
  DrawPageHelp(app, TRANSFORM_HELP, sizeof(TRANSFORM_HELP) / sizeof(TRANSFORM_HELP[0]), wide,
               sizeof(wide));
  IDISPLAY_SetColor(display, CLR_USER_TEXT, kept);
}

}  // namespace

boolean EnterRotatePage(DemoApp*) { return 1; }

boolean HandleRotatePageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  return HandleTransformKeys(app, code, key, &app->rotateAxis, RotateStep, ROTATE_STEP);
}

void DrawRotatePage(DemoApp* app) {
  if (!app) return;
  int32 values[AXIS_COUNT][2];
  for (uint32 i = 0; i < AXIS_COUNT; ++i) {
    values[i][0] = app->angles[i];
    // One step of 32 gives 5760 / 2048, shown as 2, and -32 shows -2; the limit 4096 shows 360.
    values[i][1] = app->angles[i] * 180 / 2048;  // whole degrees, toward zero
  }
  // Start 26 and length 8 cover "ang,axis" in the title; editing the string means recounting them.
  DrawTransformPage(app, "I3DUtil_GetRotateMatrix(m,ang,axis)", 26, 8, ROTATE_LINES, values,
                    app->rotateAxis, 1);
}

boolean EnterTranslatePage(DemoApp*) { return 1; }

boolean HandleTranslatePageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  return HandleTransformKeys(app, code, key, &app->translateAxis, TranslateStep, TRANSLATE_STEP);
}

void DrawTranslatePage(DemoApp* app) {
  if (!app) return;
  const int32 values[AXIS_COUNT][2] = {
      {app->translation.x >> 16, 0},
      {app->translation.y >> 16, 0},
      {app->translation.z >> 16, 0},
  };
  DrawTransformPage(app, "I3DUtil_SetTranslationMatrix(vect,m)", 29, 4, TRANSLATE_LINES, values,
                    app->translateAxis, 0);
}
