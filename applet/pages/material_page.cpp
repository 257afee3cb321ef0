// The material page: colour, shininess and emissive of the engine's material.
#include "material_page.h"

#include "layout.h"
#include "page_text.h"

namespace {

// Edits the six byte values of the engine's material and draws them in three lines with the
// selected one highlighted. Keys 1 to 6 choose a component kept in the app, and Up or Down reads
// the material, changes that byte and writes the whole material back. The draw reads the material
// again, so it shows what the engine holds.
constexpr uint32 COMPONENT_COUNT = 6;  // r, g, b, a, shininess, emissive
constexpr uint32 COMPONENT_SHININESS = 4;
constexpr uint32 COMPONENT_EMISSIVE = 5;
constexpr int8 FIELD_LENGTH = 3;
// Starts count characters of the drawn line: in "mat.color = (" the bracket is character 12, so
// red begins at 13, and three digits plus a comma move each next field on by 4. A change to the
// text needs new starts.
const int8 COLOUR_STARTS[4] = {13, 17, 21, 25};
constexpr int8 SHININESS_START = 16;
constexpr int8 EMISSIVE_START = 15;

const char* const MATERIAL_HELP[] = {
    "Up/Down: inc./dec.",
    "1/2/3/4: (red,green,blue,alpha) select",
    "5: shininess",
    "6: emissive",
    "#: show/hide help",
};

uint8* MaterialComponent(Material* m, uint32 component) {
  // The result points into m, so a write through it changes the caller's copy. An unknown
  // component gives null, and StepMaterial then writes the material back unchanged.
  switch (component) {
    case 0: return &m->color.r;
    case 1: return &m->color.g;
    case 2: return &m->color.b;
    case 3: return &m->color.a;
    case COMPONENT_SHININESS: return &m->shininess;
    case COMPONENT_EMISSIVE: return &m->emissive;
    default: return nullptr;
  }
}

void StepMaterial(DemoApp* app, boolean up) {
  Material m;
  MemFill(&m, 0, sizeof(m));
  I3D_GetMaterial(app->i3d, &m);
  uint8* value = MaterialComponent(&m, app->materialComponent);
  // Adding 255 and keeping the low byte subtracts 1: 5 + 255 = 260, which is 4. Down therefore
  // turns 0 into 255, and Up turns 255 into 0.
  if (value) *value = static_cast<uint8>(*value + (up ? 1 : 255));  // wraps as a byte
  I3D_SetMaterial(app->i3d, &m);
}

int DrawMaterialLine(DemoApp* app, const AECHAR* line, int8 start, int x, int y, int w) {
  const int lines = DrawHighlightedText(app, line, start, FIELD_LENGTH, x, y, w, PAGE_SELECTED);
  return y + lines * app->lineHeight;
}

}  // namespace

boolean EnterMaterialPage(DemoApp*) { return 1; }

boolean HandleMaterialPageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  switch (code) {
    case EVT_KEY_RELEASE:
    case EVT_COMMAND:
      return 1;
    case EVT_KEY_PRESS:
      if (key != AVK_UP && key != AVK_DOWN) return 0;
      StepMaterial(app, key == AVK_UP);
      return 1;
    case EVT_KEY:
      // The digit keys have consecutive codes, so the distance from AVK_1 is the component: '3'
      // gives 2, blue, and '6' gives 5, emissive.
      if (key >= AVK_1 && key < AVK_1 + COMPONENT_COUNT) {
        app->materialComponent = static_cast<uint32>(key - AVK_1);
        return 1;
      }
      if (key == AVK_POUND) {
        ToggleHelp(app);
        return 1;
      }
      if (key == AVK_CLR) {
        RequestTopicMenu(app, STATE_LIGHTING_MENU);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

void DrawMaterialPage(DemoApp* app) {
  if (!app) return;
  AECHAR wide[PAGE_LINE_CHARS_LONG];
  IDisplay* display = AppDisplay(app);
  int width = 0;
  GetTitleAnchor(app, nullptr, nullptr, &width);
  DrawTitleBand(app);
  const RGBVAL kept = DrawPageTitle(app, "I3D_SetMaterial(mat)", 16, 3, width, wide, sizeof(wide));

  int x = 0, y = 0, w = 0;
  GetPanelAnchor(app, &x, &y, &w);
  Material m;
  MemFill(&m, 0, sizeof(m));
  I3D_GetMaterial(app->i3d, &m);
  IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_TEXT);

  PageFontSwap font;
  // The swap may also change app->lineHeight, by which DrawMaterialLine moves y on, so it comes
  // before the panel lines and is undone after the help.
  InstallPageFont(app, &font);

  const uint32 c = app->materialComponent;
  FormatWideLine(wide, sizeof(wide), "mat.color = (%.3d,%.3d,%.3d,%.3d)", m.color.r, m.color.g,
                 m.color.b, m.color.a);
  y = DrawMaterialLine(app, wide, c < 4 ? COLOUR_STARTS[c] : PAGE_NO_HIGHLIGHT, x, y, w);
  FormatWideLine(wide, sizeof(wide), "mat.shininess = %.3d", m.shininess);
  y = DrawMaterialLine(app, wide, c == COMPONENT_SHININESS ? SHININESS_START : PAGE_NO_HIGHLIGHT,
                       x, y, w);
  FormatWideLine(wide, sizeof(wide), "mat.emissive = %.3d", m.emissive);
  DrawMaterialLine(app, wide, c == COMPONENT_EMISSIVE ? EMISSIVE_START : PAGE_NO_HIGHLIGHT, x, y,
                   w);

  DrawPageHint(app, 0, IDF_TEXT_TRANSPARENT | IDF_ALIGN_BOTTOM | IDF_ALIGN_CENTER);
  DrawPageHelp(app, MATERIAL_HELP, sizeof(MATERIAL_HELP) / sizeof(MATERIAL_HELP[0]), wide,
               sizeof(wide));

  RestorePageFont(app, &font);
  IDISPLAY_SetColor(display, CLR_USER_TEXT, kept);
}
