// The texture page: wrap modes, texture images and render modes on the
// turning cube, and the current image on its own in the view area.
#include "texture_page.h"

#include "layout.h"
#include "page_text.h"

namespace {

// Cycles the texture's wrap modes and image and the engine's render mode, and shows the result as
// a text panel or as the bare image. Entering builds a full texture from the first image and picks
// TEXTURE_REPLACE; later keys read the engine's texture or mode, change one value and write it
// back. The app holds the current image id and the flag for the image view. A loaded image is
// released here once it has been handed to the engine.
constexpr uint16 FIRST_IMAGE_ID = 5012;
constexpr int32 BORDER_COLOUR_INDEX = 255;
constexpr int VIEW_INSET = 5;

// The order in which '3' walks the ten texture images.
const uint16 IMAGE_CYCLE[] = {5012, 5013, 5011, 5010, 5009, 5008, 5007, 5006, 5005, 5004};
constexpr int IMAGE_COUNT = sizeof(IMAGE_CYCLE) / sizeof(IMAGE_CYCLE[0]);

// A wrap mode's value is its index here and in WRAP_NEXT, so both tables keep the order REPEAT,
// CLAMP, MIRROR, BORDER. From MIRROR, WRAP_NEXT[2] gives CLAMP, and WRAP_NEXT[1] then gives
// BORDER.
const char* const WRAP_NAMES[] = {"WRAP_REPEAT", "WRAP_CLAMP", "WRAP_MIRROR", "WRAP_BORDER"};
constexpr int32 WRAP_COUNT = 4;
// Next wrap mode on a toggle: REPEAT, MIRROR, CLAMP, BORDER, REPEAT.
const int32 WRAP_NEXT[WRAP_COUNT] = {WRAP_MIRROR, WRAP_BORDER, WRAP_CLAMP, WRAP_REPEAT};

const char* const RENDER_MODE_NAMES[] = {
    "FLAT_SHADING",          "FLAT_TEXTURE_FAST_SHADING", "FLAT_TEXTURE_SHADING",
    "SMOOTH_SHADING",        "SMOOTH_TEXTURE_FAST_SHADING", "SMOOTH_TEXTURE_SHADING",
    "TEXTURE_REPLACE",
};
constexpr int32 RENDER_MODE_COUNT = 7;

const char* const TEXTURE_HELP[] = {
    "1: Wrap_s toggle",          "2: Wrap_t toggle",     "3: Texture image toggle",
    "4: Render Mode toggle",     "5: Show/Hide Texture image", "#: Show/Hide Help",
};

IBitmap* LoadTextureImage(DemoApp* app, uint16 id) {
  return static_cast<IBitmap*>(
      ISHELL_LoadResObject(AppShell(app), QUANDRIX_RES_FILE, id, CLASS_BITMAP));
}

int32 NextWrapMode(int32 mode) {
  return mode >= 0 && mode < WRAP_COUNT ? WRAP_NEXT[mode] : mode;
}

void ToggleWrap(DemoApp* app, boolean s) {
  Texture t;
  MemFill(&t, 0, sizeof(t));
  I3D_GetTexture(app->i3d, &t);
  if (s) t.Wrap_s = NextWrapMode(t.Wrap_s);
  else t.Wrap_t = NextWrapMode(t.Wrap_t);
  I3D_SetTexture(app->i3d, &t);
}

void NextImage(DemoApp* app) {
  // The id moves on before the load, so an image that cannot be loaded is passed over: if 5013
  // fails, the engine keeps the image it had and the next press tries 5011.
  app->textureImageId = NextTextureImageId(app->textureImageId);
  IBitmap* image = LoadTextureImage(app, app->textureImageId);
  if (!image) {
    DebugPrint("Error: Resource not found");
    return;
  }
  Texture t;
  MemFill(&t, 0, sizeof(t));
  I3D_GetTexture(app->i3d, &t);
  t.image = image;
  I3D_SetTexture(app->i3d, &t);
  IBITMAP_Release(image);  // the engine holds its own reference
}

void NextRenderMode(DemoApp* app) {
  int32 mode = 0;
  I3D_GetRenderMode(app->i3d, &mode);
  // Modes run from 0 to 6: 5 becomes 6, and 6 goes back to 0. A mode outside that range is set
  // again unchanged.
  if (mode >= 0 && mode < RENDER_MODE_COUNT - 1) ++mode;
  else if (mode == RENDER_MODE_COUNT - 1) mode = 0;
  I3D_SetRenderMode(app->i3d, mode);
}

// The image view: the texture's image inset in the blanked view area.
void DrawImageView(DemoApp* app, IBitmap* image, AECHAR* wide, int wideBytes) {
  IDisplay* display = AppDisplay(app);
  BlankViewArea(app);
  const AEERect& v = app->viewRect;
  // The inset is taken off both sides, hence twice from each size: a view 176 wide leaves 166.
  // With no image, only the blank area and the hint show.
  if (image) {
    IDISPLAY_BitBlt(display, v.x + VIEW_INSET, v.y + VIEW_INSET, v.dx - 2 * VIEW_INSET,
                    v.dy - 2 * VIEW_INSET, image, 0, 0, AEE_RO_COPY);
  }
  ToWide("Press '5' to return", wide, wideBytes);
  IDISPLAY_DrawText(display, AEE_FONT_NORMAL, wide, -1, 0, app->titleRect.y + app->titleRect.dy + 5,
                    nullptr, IDF_TEXT_TRANSPARENT | IDF_ALIGN_RIGHT);
}

}  // namespace

uint16 NextTextureImageId(uint16 id) {
  for (int i = 0; i < IMAGE_COUNT; ++i) {
    // The remainder closes the cycle: 5004 is at index 9, and (9 + 1) % 10 = 0 gives 5012. An id
    // not in the list also leads to 5012.
    if (IMAGE_CYCLE[i] == id) return IMAGE_CYCLE[(i + 1) % IMAGE_COUNT];
  }
  return FIRST_IMAGE_ID;
}

void AppendWrapModeName(char* text, int32 mode) {
  if (!text || mode < 0 || mode >= WRAP_COUNT) return;
  // The copy starts on the old terminator and ends with a new one. The caller provides the room:
  // "tex.Wrap_s = " and a name of 11 letters need 25 characters with the terminator, and
  // DrawTexturePage gives 80.
  char* end = text;
  while (*end) ++end;
  for (const char* name = WRAP_NAMES[mode]; *name; ++name) *end++ = *name;
  *end = 0;
}

boolean EnterTexturePage(DemoApp* app) {
  if (!app) return 0;
  app->textureImageId = FIRST_IMAGE_ID;
  Texture t;
  MemFill(&t, 0, sizeof(t));
  t.type = 0;
  t.sample = 0;
  t.Wrap_s = WRAP_REPEAT;
  t.Wrap_t = WRAP_REPEAT;
  t.BorderColorIndex = BORDER_COLOUR_INDEX;
  t.image = LoadTextureImage(app, app->textureImageId);
  // A missing image does not stop the page: the engine keeps the texture it had, the render mode
  // is still set and the page opens.
  if (!t.image) {
    DebugPrint("Error: Resource not found");
  } else {
    // Set before the release, since releasing first could free the bitmap before the engine has
    // it.
    I3D_SetTexture(app->i3d, &t);
    IBITMAP_Release(t.image);
  }
  if (I3D_SetRenderMode(app->i3d, TEXTURE_REPLACE) != SUCCESS) {
    DebugPrint("Error: setting render mode");
  }
  return 1;
}

boolean HandleTexturePageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  if (code == EVT_COMMAND) return 1;
  // Keys act on EVT_KEY alone, so press and release events return 0 here.
  if (code != EVT_KEY) return 0;
  switch (key) {
    case AVK_1: ToggleWrap(app, 1); return 1;
    case AVK_2: ToggleWrap(app, 0); return 1;
    case AVK_3: NextImage(app); return 1;
    case AVK_4: NextRenderMode(app); return 1;
    case AVK_5: app->textureImageShown = app->textureImageShown ? 0 : 1; return 1;
    case AVK_POUND: ToggleHelp(app); return 1;
    case AVK_CLR: RequestTopicMenu(app, STATE_TEXTURE_MENU); return 1;
    default: return 0;
  }
}

void DrawTexturePage(DemoApp* app) {
  if (!app) return;
  AECHAR wide[PAGE_LINE_CHARS_LONG];
  char narrow[PAGE_LINE_CHARS_LONG];
  IDisplay* display = AppDisplay(app);
  int width = 0;
  GetTitleAnchor(app, nullptr, nullptr, &width);
  DrawTitleBand(app);
  const RGBVAL kept = DrawPageTitle(app, "I3D_SetTexture(tex)", 15, 3, width, wide, sizeof(wide));

  int x = 0, y = 0, w = 0;
  GetPanelAnchor(app, &x, &y, &w);
  int32 mode = 0;
  I3D_GetRenderMode(app->i3d, &mode);
  Texture t;
  MemFill(&t, 0, sizeof(t));
  I3D_GetTexture(app->i3d, &t);
  IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_TEXT);

  PageFontSwap font;
  InstallPageFont(app, &font);

  int lastWidth = 0;
  // A mode outside the table shows the last name, TEXTURE_REPLACE, instead of reading past the
  // end.
  const char* modeName =
      RENDER_MODE_NAMES[mode >= 0 && mode < RENDER_MODE_COUNT ? mode : RENDER_MODE_COUNT - 1];
  ToWide(modeName, wide, sizeof(wide));
  y += DrawWrappedText(app, wide, -1, x, y, -1, w, &lastWidth) * app->lineHeight;

  // The texture fields use the full screen width.
  const int fullWidth = w + 5;
  ToWide("tex.type=DIFFUSED, tex.sample=NEAREST", wide, sizeof(wide));
  y += DrawWrappedText(app, wide, -1, x, y, -1, fullWidth, &lastWidth) * app->lineHeight;
  // Rewrites narrow from its start, so the name is appended to this prefix and not to older text.
  FormatText(narrow, sizeof(narrow), "tex.Wrap_s = ");
  AppendWrapModeName(narrow, t.Wrap_s);
  ToWide(narrow, wide, sizeof(wide));
  y += DrawWrappedText(app, wide, -1, x, y, -1, fullWidth, &lastWidth) * app->lineHeight;
  FormatText(narrow, sizeof(narrow), "tex.Wrap_t = ");
  AppendWrapModeName(narrow, t.Wrap_t);
  ToWide(narrow, wide, sizeof(wide));
  y += DrawWrappedText(app, wide, -1, x, y, -1, fullWidth, &lastWidth) * app->lineHeight;
  FormatWideLine(wide, sizeof(wide), "tex.BorderColorIndex = %d", static_cast<int>(t.BorderColorIndex));
  DrawWrappedText(app, wide, -1, x, y, -1, fullWidth, &lastWidth);

  DrawPageHint(app, app->titleRect.y + app->titleRect.dy + 5,
               IDF_TEXT_TRANSPARENT | IDF_ALIGN_CENTER);
  // The image view takes the place of the help: while it is shown, '#' still flips helpShown, but
  // the help stays undrawn until '5' closes the view. Both blank viewRect, so they come after the
  // panel.
  if (app->textureImageShown) {
    DrawImageView(app, t.image, wide, sizeof(wide));
  } else {
    DrawPageHelp(app, TEXTURE_HELP, sizeof(TEXTURE_HELP) / sizeof(TEXTURE_HELP[0]), wide,
                 sizeof(wide));
  }

  RestorePageFont(app, &font);
  IDISPLAY_SetColor(display, CLR_USER_TEXT, kept);
}
