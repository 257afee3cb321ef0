// The blending and perspective-correction pages: capabilities of I3D_Enable.
#include "blending_pages.h"

#include "../core/frame_loop.h"
#include "../scene/model/mesh.h"
#include "layout.h"
#include "page_text.h"

namespace {

// The five alpha levels, wrapping at both ends; a value between levels
// moves to the level its range names.
struct AlphaRange {
  // The lowest alpha of a range is one above the previous row's last, so the rows must stay in
  // ascending order.
  uint8 last;  // highest alpha of the range
  // The levels reached by one key press from anywhere in the range: up for AVK_UP, down for
  // AVK_DOWN.
  uint8 up;
  uint8 down;
};
// The last row ends at 255, so every uint8 value falls into a row.
const AlphaRange ALPHA_RANGES[] = {
    {31, 64, 255}, {95, 128, 0}, {159, 192, 64}, {223, 255, 128}, {255, 0, 192},
};

const char* const BLENDING_HELP[] = {
    "Up: increase", "Down: decrease", "1: enable/disable blending", "#: show/hide help",
};
const char* const PERSPECTIVE_HELP[] = {"1: enable/disable pers. correction", "#: show/hide help"};

// Takes the first row whose last is not below alpha. Alpha 100 falls in the row ending at 159 and
// goes up to 192 or down to 64; 255 goes up to 0, and 0 goes down to 255.
uint8 NextAlpha(uint8 alpha, boolean up) {
  for (const AlphaRange& range : ALPHA_RANGES) {
    if (alpha <= range.last) return up ? range.up : range.down;
  }
  return alpha;
}

// Switches a capability and mirrors it in the page's flag; the engine's
// answer is not examined.
void SetCapability(DemoApp* app, int32 capability, uint8* flag, boolean on) {
  I3D_Enable(app->i3d, capability, on);
  *flag = on;
}

// The page panel sequence of both pages: black lines, nothing highlighted.
void DrawCapabilityPage(DemoApp* app, const char* title, int8 start, int8 length,
                        const char* const* lines, int lineCount, const char* const* help,
                        int helpCount) {
  // One buffer serves the title, each panel line and the help in turn, so its text lasts only
  // until the next conversion.
  AECHAR wide[PAGE_LINE_CHARS_LONG];
  IDisplay* display = AppDisplay(app);
  int width = 0;
  // GetTitleAnchor skips null outputs; only the width is needed here.
  GetTitleAnchor(app, nullptr, nullptr, &width);
  DrawTitleBand(app);
  // The returned colour is held until the end and then put back as CLR_USER_TEXT.
  const RGBVAL kept = DrawPageTitle(app, title, start, length, width, wide, sizeof(wide));
  IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_TEXT);
  int x = 0, y = 0, w = 0;
  GetPanelAnchor(app, &x, &y, &w);
  int n = 0;
  for (int i = 0; i < lineCount; ++i) {
    ToWide(lines[i], wide, sizeof(wide));
    // n adds up the returned line counts. If the first text takes 2 lines, the second starts at y
    // + 2 * lineHeight.
    n += DrawPanelLine(app, wide, x, y + n * app->lineHeight, w, 0);
  }
  DrawPageHint(app, 0, IDF_TEXT_TRANSPARENT | IDF_ALIGN_BOTTOM | IDF_ALIGN_CENTER);
  DrawPageHelp(app, help, helpCount, wide, sizeof(wide));
  IDISPLAY_SetColor(display, CLR_USER_TEXT, kept);
}

}  // namespace

// Turns on smooth shading and blending, then takes the starting alpha from the model. Engine
// errors are logged and do not stop the page; a missing or empty mesh returns 0 and leaves
// app->alpha as it was, with blending already requested.
boolean EnterBlendingPage(DemoApp* app) {
  if (!app) return 0;
  if (I3D_SetRenderMode(app->i3d, SMOOTH_SHADING) != SUCCESS) {
    DebugPrint("Error: setting render mode");
  }
  if (I3D_Enable(app->i3d, Blending, 1) != SUCCESS) DebugPrint("Error: enabling alpha blending");
  // Set whatever the engine answered, so the flag records the request and not a confirmed state.
  app->blendingEnabled = 1;
  // The alpha lives in the mesh's vertex colours; the first vertex tells.
  const Mesh* mesh = GetModelMesh(app, app->modelKind);
  if (!mesh || !mesh->vertices || mesh->vertexCount == 0) return 0;
  app->alpha = mesh->vertices[0].a;
  return 1;
}

// Key releases and menu commands count as handled without any effect; keys outside the switch
// return 0.
boolean HandleBlendingPageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  if (code == EVT_KEY_RELEASE || code == EVT_COMMAND) return 1;
  if (code != EVT_KEY) return 0;
  switch (key) {
    // Only app->alpha changes here; this handler does not write the mesh's vertex colours.
    case AVK_UP: app->alpha = NextAlpha(app->alpha, 1); return 1;
    case AVK_DOWN: app->alpha = NextAlpha(app->alpha, 0); return 1;
    case AVK_1:
      SetCapability(app, Blending, &app->blendingEnabled, app->blendingEnabled ? 0 : 1);
      return 1;
    case AVK_POUND: ToggleHelp(app); return 1;
    case AVK_CLR:
      // Blending is switched off before leaving, because the capability belongs to the engine and
      // would otherwise still be on in the topic menu's scene.
      SetCapability(app, Blending, &app->blendingEnabled, 0);
      RequestTopicMenu(app, STATE_TEXTURE_MENU);
      return 1;
    default: return 0;
  }
}

void DrawBlendingPage(DemoApp* app) {
  if (!app) return;
  char alphaLine[PAGE_LINE_CHARS_LONG];
  FormatText(alphaLine, sizeof(alphaLine), "alpha = %d", app->alpha);
  const char* const lines[] = {
      app->blendingEnabled ? "Alpha Blending: ENABLED" : "Alpha Blending: DISABLED",
      alphaLine,
  };
  // The numbers 11 and 8 mark the word Blending: "I3D_Enable(" has 11 characters, and Blending has
  // 8.
  DrawCapabilityPage(app, "I3D_Enable(Blending)", 11, 8, lines, 2, BLENDING_HELP,
                     sizeof(BLENDING_HELP) / sizeof(BLENDING_HELP[0]));
}

// Perspective correction starts enabled on each entry, and the flag is set even when the engine
// call fails.
boolean EnterPerspectivePage(DemoApp* app) {
  if (!app) return 0;
  if (I3D_Enable(app->i3d, Perspective_Correction, 1) != SUCCESS) {
    DebugPrint("Error: enabling perspective correction");
  }
  app->perspectiveEnabled = 1;
  return 1;
}

// Unlike the blending page, this one leaves key releases unhandled and returns 0 for them.
boolean HandlePerspectivePageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  if (code == EVT_COMMAND) return 1;
  if (code != EVT_KEY) return 0;
  switch (key) {
    case AVK_1:
      // The new setting is the opposite of the page's flag; the engine is not asked for its
      // current state.
      SetCapability(app, Perspective_Correction, &app->perspectiveEnabled,
                    app->perspectiveEnabled ? 0 : 1);
      return 1;
    case AVK_POUND: ToggleHelp(app); return 1;
    case AVK_CLR:
      // Switched off on the way out for the same reason as blending: the setting would outlive the
      // page.
      SetCapability(app, Perspective_Correction, &app->perspectiveEnabled, 0);
      RequestTopicMenu(app, STATE_TEXTURE_MENU);
      return 1;
    default: return 0;
  }
}

void DrawPerspectivePage(DemoApp* app) {
  if (!app) return;
  const char* const lines[] = {
      app->perspectiveEnabled ? "Perspective Correction: ENABLED"
                              : "Perspective Correction: DISABLED",
  };
  // Perspective_Correction starts at index 11 and is 22 characters long. The panel has a single
  // state line.
  DrawCapabilityPage(app, "I3D_Enable(Perspective_Correction)", 11, 22, lines, 1,
                     PERSPECTIVE_HELP, sizeof(PERSPECTIVE_HELP) / sizeof(PERSPECTIVE_HELP[0]));
}
