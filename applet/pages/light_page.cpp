// The lighting page: the diffuse and specular lights and the lighting mode.
#include "light_page.h"

#include "held_step.h"
#include "layout.h"
#include "page_text.h"

namespace {

// In light units of 16384 a step is 1/64 of the full length.
constexpr int32 DIRECTION_STEP = 256;
constexpr int32 UNIT_TO_LIGHT = 4;  // utility unit 4096 to light unit 16384

// Components: 0 to 2 direction x, y, z; 3 to 6 colour r, g, b, a.
constexpr uint32 COMPONENT_X = 0;
// Also the offset between component numbers and colour indices: red is component 3 and entry 0 of
// COLOUR_STARTS.
constexpr uint32 COMPONENT_RED = 3;
constexpr uint32 COMPONENT_LAST = 6;

constexpr int32 MODE_COUNT = 4;

// What each light shows and may have selected, per lighting mode.
struct ModeExposure {
  const char* name;
  // When set, the diffuse light's colour is shown and may be selected. The diffuse direction has
  // no flag, because it is available in every mode.
  boolean diffuseColour;
  boolean specularColour;
  boolean specularDirection;
};
// Indexed directly by the engine's mode value, so the row order has to follow the lighting mode
// constants.
const ModeExposure MODES[MODE_COUNT] = {
    {"DIFFUSED", 0, 0, 0},
    {"COLOR_DIFFUSED", 1, 0, 0},
    {"DIFFUSED_COLOR_SPECULAR", 0, 1, 0},
    {"COLOR_DIFFUSED_COLOR_SPECULAR", 1, 1, 1},
};

// Character positions of the digits in the colour lines. "light.colorDiff=(" and its specular twin
// have 17 characters, and each field takes three digits and a comma, so the starts are 4 apart. A
// change to the format text must be matched here.
const int8 COLOUR_STARTS[4] = {17, 21, 25, 29};
// The same for the direction lines: 15 characters come before the first number, then a sign, five
// digits and a comma make steps of 7.
const int8 DIRECTION_STARTS[3] = {15, 22, 29};
constexpr int8 COLOUR_FIELD = 3;
// A sign and five digits, as %+.5d prints 256 as +00256.
constexpr int8 DIRECTION_FIELD = 6;

const char* const LIGHT_HELP[] = {
    "Up/Down: inc./dec.",
    "1/2/3: (x,y,z) select",
    "4/5/6/7: (red,green,blue,alpha)",
    "8: toggle diffuse/specular",
    "9: toggle lighting mode",
    "#: show/hide help",
};

// The specular direction is open only in the last mode; a mode outside the table closes it.
boolean ExposesDirection(int32 mode, uint32 light) {
  if (light == LIGHT_DIFFUSED) return 1;  // the diffuse direction always counts
  return mode >= 0 && mode < MODE_COUNT && MODES[mode].specularDirection;
}

// The range test comes first because mode is used as an index into MODES.
boolean ExposesColour(int32 mode, uint32 light) {
  if (mode < 0 || mode >= MODE_COUNT) return 0;
  return light == LIGHT_DIFFUSED ? MODES[mode].diffuseColour : MODES[mode].specularColour;
}

boolean IsColourComponent(uint32 component) {
  return component >= COMPONENT_RED && component <= COMPONENT_LAST;
}

// The mode is read from the engine each time and no copy is kept in the app. It starts at 0 so
// that the result is defined even if the call writes nothing.
int32 ReadMode(DemoApp* app) {
  int32 mode = 0;
  I3D_GetLightingMode(app->i3d, &mode);
  return mode;
}

// Reads the selected light from the engine, changes one component and writes the whole light back,
// so the other components survive.
void StepLight(DemoApp* app, boolean up) {
  const int32 d = up ? DIRECTION_STEP : -DIRECTION_STEP;
  // Adding 255 and casting back to a byte subtracts one: 10 + 255 = 265 becomes 9, and 0 becomes
  // 255. Colours therefore wrap, while directions stop at the ends of their range.
  const uint8 c = up ? 1 : 255;  // +1 or -1 as a wrapping byte
  Light light;
  MemFill(&light, 0, sizeof(light));
  light.which = static_cast<int32>(app->lightSelect);
  I3D_GetLight(app->i3d, static_cast<int32>(app->lightSelect), &light);
  switch (app->lightComponent) {
    case 0: light.direction.x = StepHeld(light.direction.x, d); break;
    case 1: light.direction.y = StepHeld(light.direction.y, d); break;
    case 2: light.direction.z = StepHeld(light.direction.z, d); break;
    case 3: light.color.r = static_cast<uint8>(light.color.r + c); break;
    case 4: light.color.g = static_cast<uint8>(light.color.g + c); break;
    case 5: light.color.b = static_cast<uint8>(light.color.b + c); break;
    case 6: light.color.a = static_cast<uint8>(light.color.a + c); break;
    default: break;
  }
  // A step turns the direction; the renormalisation keeps its length.
  Vector unit = {0, 0, 0};
  // Scales the direction back to length 16384. From (0, 0, 16384), a step on x gives (256, 0,
  // 16384), which is shortened very slightly. This also runs after a colour step, where the
  // direction itself was not changed.
  I3DUtil_GetUnitVector(app->i3dUtil, &light.direction, &unit);
  light.direction.x = unit.x * UNIT_TO_LIGHT;
  light.direction.y = unit.y * UNIT_TO_LIGHT;
  light.direction.z = unit.z * UNIT_TO_LIGHT;
  I3D_SetLight(app->i3d, &light);
}

// Keeps the selected component valid for the light being switched to. In DIFFUSED_COLOR_SPECULAR
// the specular light has only a colour and the diffuse light only a direction, so the component
// moves to red or to x. In COLOR_DIFFUSED_COLOR_SPECULAR both lights offer both, and the component
// stays.
void ToggleLight(DemoApp* app) {
  const int32 mode = ReadMode(app);
  if (app->lightSelect == LIGHT_DIFFUSED) {
    // The other modes show nothing of the specular light, so it cannot be selected there.
    if (mode != DIFFUSED_COLOR_SPECULAR && mode != COLOR_DIFFUSED_COLOR_SPECULAR) return;
    if (mode == DIFFUSED_COLOR_SPECULAR && !IsColourComponent(app->lightComponent)) {
      app->lightComponent = COMPONENT_RED;
    }
    app->lightSelect = LIGHT_SPECULAR;
  } else {
    if (mode == DIFFUSED_COLOR_SPECULAR && IsColourComponent(app->lightComponent)) {
      app->lightComponent = COMPONENT_X;
    }
    app->lightSelect = LIGHT_DIFFUSED;
  }
}

// Steps through the four modes in a ring and moves the selection off anything the next mode does
// not show.
void CycleMode(DemoApp* app) {
  int32 mode = ReadMode(app);
  switch (mode) {
    case DIFFUSED:
      mode = COLOR_DIFFUSED;
      break;
    case COLOR_DIFFUSED:
      mode = DIFFUSED_COLOR_SPECULAR;
      // The diffuse light, selected in this mode, loses its colour line in the next one, so a
      // colour selection falls back to x.
      if (IsColourComponent(app->lightComponent)) app->lightComponent = COMPONENT_X;
      break;
    case DIFFUSED_COLOR_SPECULAR:
      // The next mode shows colour and direction for both lights, so any selection stays valid.
      mode = COLOR_DIFFUSED_COLOR_SPECULAR;
      break;
    case COLOR_DIFFUSED_COLOR_SPECULAR:
      mode = DIFFUSED;
      // DIFFUSED shows only the diffuse direction, so both the light and the component may have to
      // change.
      app->lightSelect = LIGHT_DIFFUSED;
      if (IsColourComponent(app->lightComponent)) app->lightComponent = COMPONENT_X;
      break;
    // An unknown mode is written back unchanged.
    default:
      break;
  }
  I3D_SetLightingMode(app->i3d, mode);
}

boolean HandleLightKey(DemoApp* app, uint16 key) {
  switch (key) {
    case AVK_1:
    case AVK_2:
    case AVK_3:
      // A component that the mode does not show is refused, yet the key still counts as handled.
      if (ExposesDirection(ReadMode(app), app->lightSelect)) {
        // The digit key codes are consecutive, so AVK_1 to AVK_3 give components 0 to 2.
        app->lightComponent = static_cast<uint32>(key - AVK_1);
      }
      return 1;
    case AVK_4:
    case AVK_5:
    case AVK_6:
    case AVK_7:
      if (ExposesColour(ReadMode(app), app->lightSelect)) {
        // AVK_4 gives 3 for red, and AVK_7 gives 6 for alpha.
        app->lightComponent = COMPONENT_RED + static_cast<uint32>(key - AVK_4);
      }
      return 1;
    case AVK_8: ToggleLight(app); return 1;
    case AVK_9: CycleMode(app); return 1;
    case AVK_POUND: ToggleHelp(app); return 1;
    case AVK_CLR: RequestTopicMenu(app, STATE_LIGHTING_MENU); return 1;
    default: return 0;
  }
}

// The highlight start of the selected component's digits on a line of the
// given light, or none.
int8 ColourStart(const DemoApp* app, uint32 light) {
  if (app->lightSelect != light || !IsColourComponent(app->lightComponent)) {
    return PAGE_NO_HIGHLIGHT;
  }
  // Green is component 4, which gives index 1 and start 21.
  return COLOUR_STARTS[app->lightComponent - COMPONENT_RED];
}

int8 DirectionStart(const DemoApp* app, uint32 light) {
  // The component is unsigned, so one upper bound is enough to keep the index within the three
  // starts.
  if (app->lightSelect != light || app->lightComponent > 2) return PAGE_NO_HIGHLIGHT;
  return DIRECTION_STARTS[app->lightComponent];
}

// Draws one highlighted value line and returns y advanced past it.
int DrawLightLine(DemoApp* app, const AECHAR* line, int8 start, int8 length, int x, int y,
                  int w) {
  const int lines = DrawHighlightedText(app, line, start, length, x, y, w, PAGE_SELECTED);
  // A line that wraps pushes the next one down by its full height.
  return y + lines * app->lineHeight;
}

// Formats the colour into the caller's buffer. The argument which decides only the highlight; the
// values come from light.
int DrawColourLine(DemoApp* app, const char* format, const Light& light, uint32 which, int x,
                   int y, int w, AECHAR* wide, int wideBytes) {
  FormatWideLine(wide, wideBytes, format, light.color.r, light.color.g, light.color.b,
                 light.color.a);
  return DrawLightLine(app, wide, ColourStart(app, which), COLOUR_FIELD, x, y, w);
}

int DrawDirectionLine(DemoApp* app, const char* format, const Light& light, uint32 which, int x,
                      int y, int w, AECHAR* wide, int wideBytes) {
  // The casts give the variadic call the int arguments that %d expects.
  FormatWideLine(wide, wideBytes, format, static_cast<int>(light.direction.x),
                 static_cast<int>(light.direction.y), static_cast<int>(light.direction.z));
  return DrawLightLine(app, wide, DirectionStart(app, which), DIRECTION_FIELD, x, y, w);
}

}  // namespace

// Changes nothing, so the light and component selected before entry stay selected.
boolean EnterLightPage(DemoApp*) { return 1; }

boolean HandleLightPageEvent(DemoApp* app, uint16 code, uint16 key, uint32) {
  if (!app) return 0;
  switch (code) {
    case EVT_KEY_RELEASE:
    case EVT_COMMAND:
      return 1;
    // Up and down act on the press event, while the other keys act on EVT_KEY. HandleLightKey has
    // no case for up and down, so one stroke does not step twice.
    case EVT_KEY_PRESS:
      if (key != AVK_UP && key != AVK_DOWN) return 0;
      StepLight(app, key == AVK_UP);
      return 1;
    case EVT_KEY:
      return HandleLightKey(app, key);
    default:
      return 0;
  }
}

void DrawLightPage(DemoApp* app) {
  if (!app) return;
  AECHAR wide[PAGE_LINE_CHARS_LONG];
  IDisplay* display = AppDisplay(app);
  int width = 0;
  GetTitleAnchor(app, nullptr, nullptr, &width);
  DrawTitleBand(app);
  // The highlight covers the word light inside the brackets: 13 characters precede it and it is 5
  // long.
  const RGBVAL kept = DrawPageTitle(app, "I3D_SetLight(light)", 13, 5, width, wide, sizeof(wide));

  IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_TEXT);
  int x = 0, y = 0, w = 0;
  GetPanelAnchor(app, &x, &y, &w);
  const int32 mode = ReadMode(app);
  Light diffuse;
  Light specular;
  MemFill(&diffuse, 0, sizeof(diffuse));
  MemFill(&specular, 0, sizeof(specular));
  // Both lights are read on each draw, so the page shows the engine's values after
  // renormalisation.
  I3D_GetLight(app->i3d, LIGHT_DIFFUSED, &diffuse);
  I3D_GetLight(app->i3d, LIGHT_SPECULAR, &specular);

  PageFontSwap font;
  // The panel, hint and help are drawn with this font. It has to be restored before the function
  // ends, so an early return added below would need the same call.
  InstallPageFont(app, &font);

  // A mode outside the table shows the last row's name instead of reading past the array.
  const ModeExposure& shown = MODES[mode >= 0 && mode < MODE_COUNT ? mode : MODE_COUNT - 1];
  ToWide(shown.name, wide, sizeof(wide));
  int lastWidth = 0;
  // The mode name may wrap, so y advances by the number of lines drawn.
  y += DrawWrappedText(app, wide, -1, x, y, -1, w, &lastWidth) * app->lineHeight;

  const boolean colourDiffuse = mode == COLOR_DIFFUSED || mode == COLOR_DIFFUSED_COLOR_SPECULAR;
  const boolean colourSpecular =
      mode == DIFFUSED_COLOR_SPECULAR || mode == COLOR_DIFFUSED_COLOR_SPECULAR;

  RGBVAL black = PAGE_TEXT;
  // The selected light's lines get their own text colour, and black keeps the previous one.
  // DrawHighlightedText restores the text colour after its span, so this colour lasts for the rest
  // of the line.
  if (app->lightSelect == LIGHT_DIFFUSED) {
    black = IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_SELECTED_LIGHT);
  }
  if (colourDiffuse) {
    y = DrawColourLine(app, "light.colorDiff=(%.3d,%.3d,%.3d,%.3d)", diffuse, LIGHT_DIFFUSED, x,
                       y, w, wide, sizeof(wide));
  }
  y = DrawDirectionLine(app, "light.dirDiff=(%+.5d,%+.5d,%+.5d)", diffuse, LIGHT_DIFFUSED, x, y,
                        w, wide, sizeof(wide));
  // The colour goes back before the specular lines when diffuse is selected; otherwise it changes
  // only now, so that just the selected light's lines stand out.
  if (app->lightSelect == LIGHT_DIFFUSED) {
    IDISPLAY_SetColor(display, CLR_USER_TEXT, black);
  } else if (app->lightSelect == LIGHT_SPECULAR) {
    black = IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_SELECTED_LIGHT);
  }
  // The conditions for the specular lines match the flags in MODES, so a component that can be
  // selected also has a line on the screen.
  if (colourSpecular) {
    y = DrawColourLine(app, "light.colorSpec=(%.3d,%.3d,%.3d,%.3d)", specular, LIGHT_SPECULAR, x,
                       y, w, wide, sizeof(wide));
  }
  if (mode == COLOR_DIFFUSED_COLOR_SPECULAR) {
    y = DrawDirectionLine(app, "light.dirSpec=(%+.5d,%+.5d,%+.5d)", specular, LIGHT_SPECULAR, x,
                          y, w, wide, sizeof(wide));
  }
  if (app->lightSelect == LIGHT_SPECULAR) IDISPLAY_SetColor(display, CLR_USER_TEXT, black);

  // Five panel lines in mode 3 leave no room at the bottom for the hint.
  IDISPLAY_SetColor(display, CLR_USER_TEXT, PAGE_TEXT);
  if (mode == COLOR_DIFFUSED_COLOR_SPECULAR) {
    DrawPageHint(app, app->titleRect.y + app->titleRect.dy + 5,
                 IDF_TEXT_TRANSPARENT | IDF_ALIGN_CENTER);
  } else {
    DrawPageHint(app, 0, IDF_TEXT_TRANSPARENT | IDF_ALIGN_BOTTOM | IDF_ALIGN_CENTER);
  }
  DrawPageHelp(app, LIGHT_HELP, sizeof(LIGHT_HELP) / sizeof(LIGHT_HELP[0]), wide, sizeof(wide));

  // Font and text colour are put back last, after the hint and the help have used them.
  RestorePageFont(app, &font);
  IDISPLAY_SetColor(display, CLR_USER_TEXT, kept);
}
