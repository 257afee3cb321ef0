// Every page with the engine's properties at the ends of their ranges: the
// page reads them, draws them and steps them with its keys, and the engine
// renders with whatever results. Nothing may overflow, write outside a
// buffer or stop the frame loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "applet/core/demo_app.h"
#include "applet/core/state_machine.h"
#include "applet/platform/i3d.h"
#include "host/handset.h"

namespace reliability {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Apply spreads single fields over several settings: colour fills all four channels of both lights
// and the material, plus shininess and emissive, direction fills all three axes, and wrap serves
// both texture directions.
struct Preset {
  const char* name;
  std::uint16_t focal;
  std::uint16_t nearZ, farZ;
  std::int32_t sx, sy, sfx, sfy;
  AEERect clip;
  std::uint8_t colour;
  std::int32_t direction;
  std::int32_t wrap;
  std::int32_t border;
  std::int32_t lightingMode;
  std::int32_t renderMode;
};

// Some rows are deliberately inconsistent: Highest has equal near and far depths, and Mixed puts
// near at 65535 and far at 1.
constexpr Preset kPresets[] = {
    {"Highest", 65535, 65535, 65535, kMax, kMax, kMax, kMax, {32767, 32767, 32767, 32767}, 255,
     kMax, WRAP_BORDER, 255, COLOR_DIFFUSED_COLOR_SPECULAR, TEXTURE_REPLACE},
    {"Lowest", 0, 0, 0, kMin, kMin, kMin, kMin, {-32768, -32768, -32768, -32768}, 0, kMin,
     WRAP_REPEAT, 0, DIFFUSED, FLAT_SHADING},
    {"Mixed", 1, 65535, 1, kMin, kMax, kMax, kMin, {-32768, -32768, 32767, 32767}, 255, kMin,
     WRAP_MIRROR, 255, COLOR_DIFFUSED, SMOOTH_TEXTURE_SHADING},
    {"NearTheirLimits", 32767, 1, 65534, 4095, -4096, 176, 208, {0, 0, 176, 208}, 254, 16384,
     WRAP_CLAMP, 1, DIFFUSED_COLOR_SPECULAR, FLAT_TEXTURE_FAST_SHADING},
};

// A page is reached by two menu commands, topicItem and then pageItem, and state is what the
// applet must report afterwards.
struct Page {
  const char* name;
  std::uint16_t topicItem;
  std::uint16_t pageItem;
  DemoState state;
};

constexpr Page kPages[] = {
    {"Rotate", 2, 5, STATE_ROTATE},
    {"Translate", 2, 6, STATE_TRANSLATE},
    {"FocalLength", 3, 7, STATE_FOCAL_LENGTH},
    {"ViewDepth", 3, 8, STATE_VIEW_DEPTH},
    {"ScreenMapping", 3, 9, STATE_SCREEN_MAPPING},
    {"ClipRect", 3, 10, STATE_CLIP_RECT},
    {"Light", 4, 11, STATE_LIGHT},
    {"Material", 4, 12, STATE_MATERIAL},
    {"Texture", 13, 14, STATE_TEXTURE},
    {"Blending", 13, 15, STATE_BLENDING},
    {"Perspective", 13, 16, STATE_PERSPECTIVE},
};

struct PageCase {
  Page page;
  Preset preset;
};

// GoogleTest finds this by argument-dependent lookup and prints the names in place of the struct's
// raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.page.name << "/" << c.preset.name; }

// Sets what the engine accepts of the preset; a refused value leaves the
// engine's own.
void Apply(I3D* i3d, const Preset& p) {
  I3D_SetFocalLength(i3d, p.focal);
  I3D_SetViewDepth(i3d, p.nearZ, p.farZ);
  I3D_SetScreenMapping(i3d, p.sx, p.sy, p.sfx, p.sfy);
  I3D_SetClipRect(i3d, &p.clip);
  // Both lights get the same values, so neither keeps a moderate setting that would soften the
  // extremes.
  for (std::int32_t which : {LIGHT_DIFFUSED, LIGHT_SPECULAR}) {
    Light light{};
    light.which = which;
    light.color = Color{p.colour, p.colour, p.colour, p.colour};
    light.direction = Vector{p.direction, p.direction, p.direction};
    I3D_SetLight(i3d, &light);
  }
  Material material{};
  material.color = Color{p.colour, p.colour, p.colour, p.colour};
  material.shininess = p.colour;
  material.emissive = p.colour;
  I3D_SetMaterial(i3d, &material);
  Texture texture{};
  // The texture is read first so that the fields not set here keep the engine's own values. If the
  // read fails, the texture is left alone.
  if (I3D_GetTexture(i3d, &texture) == SUCCESS) {
    texture.Wrap_s = p.wrap;
    texture.Wrap_t = p.wrap;
    texture.BorderColorIndex = p.border;
    I3D_SetTexture(i3d, &texture);
  }
  I3D_SetLightingMode(i3d, p.lightingMode);
  I3D_SetRenderMode(i3d, p.renderMode);
}

// Returns the first rule that is broken, or an empty string when all hold. The range check on
// pendingState comes before the menu lookup, so GetMenuEntry is given only states within the
// range. A missing menu matters only while a switch is pending.
std::string BrokenInvariant(const DemoApp* app) {
  if (app->state < STATE_INTRO || app->state > STATE_PERSPECTIVE) return "state out of range";
  if (app->pendingState < STATE_INTRO || app->pendingState > STATE_PERSPECTIVE)
    return "pending state out of range";
  if (app->pendingSwitch != 0 && GetMenuEntry(app->pendingState) == nullptr)
    return "pending state without a menu";
  return {};
}

// GoogleTest builds a new fixture for each case, so every case starts with its own handset and no
// state carries over.
class AppletOnHandset : public ::testing::Test {
 protected:
  static host::HandsetOptions Quiet() {
    host::HandsetOptions options;
    options.logToStderr = false;
    return options;
  }
  host::Handset handset{Quiet()};
};

class PageExtremesTest : public AppletOnHandset, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageExtremesTest, ThePageStepsAndDrawsEngineValuesAtTheirLimits) {
  const PageCase& c = GetParam();
  ASSERT_EQ(handset.loadModule(AEEMod_Load), 0);
  ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
  auto* app = reinterpret_cast<DemoApp*>(handset.applet());
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, c.page.topicItem));
  handset.advance(30);
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, c.page.pageItem));
  handset.advance(30);
  // Stops the case if the menu commands led elsewhere, since the key presses below would then
  // exercise the wrong page.
  ASSERT_EQ(app->state, c.page.state);

  Apply(app->i3d, c.preset);
  handset.advance(30);
  constexpr std::uint16_t kSelectors[] = {AVK_1, AVK_2, AVK_3, AVK_4, AVK_5, AVK_6, AVK_7,
                                          AVK_8, AVK_9, AVK_0, AVK_STAR, AVK_POUND};
  // Three steps up try to pass a value's top end, and six down bring it back and then three steps
  // below its start, so a value at the bottom is pushed past that end too. With 12 selectors this
  // makes 132 step presses a case.
  constexpr std::uint16_t kSteps[] = {AVK_UP, AVK_UP, AVK_UP, AVK_DOWN, AVK_DOWN, AVK_DOWN,
                                      AVK_DOWN, AVK_DOWN, AVK_DOWN, AVK_LEFT, AVK_RIGHT};
  for (std::uint16_t selector : kSelectors) {
    handset.pressKey(selector);
    for (std::uint16_t step : kSteps) {
      handset.pressKey(step);
      // Checked after each press, before the clock moves, so a failure points at the key that
      // caused it.
      ASSERT_EQ(BrokenInvariant(app), "") << selector;
    }
    // The count is taken before the clock advances, so only a frame started after these steps can
    // satisfy the check below.
    const std::uint64_t frames = handset.framesStarted();
    handset.advance(25);
    EXPECT_GT(handset.framesStarted(), frames) << "the frame loop stopped after key " << selector;
    EXPECT_EQ(app->state, c.page.state);
    Apply(app->i3d, c.preset);  // back to the limits for the next parameter
  }
  handset.clearLog();

  // Out again, page to topic menu to main menu.
  handset.pressKey(AVK_CLR);
  handset.advance(30);
  handset.pressKey(AVK_CLR);
  handset.advance(30);
  EXPECT_EQ(app->state, STATE_MAIN_MENU);
  EXPECT_TRUE(handset.sendEvent(EVT_APP_STOP));
  // The applet is released before its module is unloaded, and app must not be used from here on.
  // The live count is meaningful only after both.
  handset.releaseApplet();
  handset.unloadModule();
  EXPECT_EQ(handset.liveObjects(), 0);
}

// Pairs each page with each preset: 11 pages and 4 presets give 44 cases.
std::vector<PageCase> AllCases() {
  std::vector<PageCase> cases;
  for (const Page& page : kPages)
    for (const Preset& preset : kPresets) cases.push_back({page, preset});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PageExtremesTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the separator is an underscore where PrintTo uses a slash,
                           // as in Rotate_Highest. The names must also be unique.
                           return std::string(info.param.page.name) + "_" + info.param.preset.name;
                         });

// A value the engine holds at an end of its range steps no further: it
// neither wraps round to the other end nor overflows.
struct HeldStepCase {
  const char* name;
  // The same menu item numbers as in kPages: 3 then 9 opens screen mapping, 4 then 11 opens the
  // light page.
  std::uint16_t topicItem, pageItem;
  std::uint16_t selector;
  std::uint16_t step;
  std::int32_t start;  // written into the selected value before the step
  std::int32_t expected;
};

void PrintTo(const HeldStepCase& c, std::ostream* os) { *os << c.name; }

class HeldStepTest : public AppletOnHandset,
                     public ::testing::WithParamInterface<HeldStepCase> {};

// The value the case changes: a screen-mapping value by its selector, or
// the diffuse light's x direction.
std::int32_t* Selected(const HeldStepCase& c, std::int32_t mapping[4], Light* light) {
  // Item 11 is the light page. Any other case is taken as screen mapping, where the selector gives
  // the index: AVK_3 - AVK_1 is 2, the third value of the mapping. Only AVK_1 to AVK_4 stay inside
  // the array.
  if (c.pageItem == 11) return &light->direction.x;
  return &mapping[c.selector - AVK_1];
}

// Opens the page and selects the parameter by key, then writes the start value straight into the
// engine, presses one step key and reads the result back from the engine.
TEST_P(HeldStepTest, AValueAtTheEndOfItsRangeIsHeldThere) {
  const HeldStepCase& c = GetParam();
  ASSERT_EQ(handset.loadModule(AEEMod_Load), 0);
  ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
  auto* app = reinterpret_cast<DemoApp*>(handset.applet());
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, c.topicItem));
  handset.advance(30);
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, c.pageItem));
  handset.advance(30);
  handset.pressKey(c.selector);

  std::int32_t mapping[4] = {};
  Light light{};
  // Both settings are read before one value is replaced, so writing them back leaves the other
  // mapping values as the engine had them.
  ASSERT_EQ(I3D_GetScreenMapping(app->i3d, &mapping[0], &mapping[1], &mapping[2], &mapping[3]),
            SUCCESS);
  ASSERT_EQ(I3D_GetLight(app->i3d, LIGHT_DIFFUSED, &light), SUCCESS);
  *Selected(c, mapping, &light) = c.start;
  ASSERT_EQ(I3D_SetScreenMapping(app->i3d, mapping[0], mapping[1], mapping[2], mapping[3]),
            SUCCESS);
  // With y and z at zero the direction lies along the x axis, so renormalising it gives exactly
  // plus or minus kLightOne.
  light.direction.y = 0;
  light.direction.z = 0;
  ASSERT_EQ(I3D_SetLight(app->i3d, &light), SUCCESS);

  handset.pressKey(c.step);
  handset.advance(30);
  // Overwrites the local copies, so the comparison below sees what the engine holds after the step
  // and not the start value written earlier.
  ASSERT_EQ(I3D_GetScreenMapping(app->i3d, &mapping[0], &mapping[1], &mapping[2], &mapping[3]),
            SUCCESS);
  ASSERT_EQ(I3D_GetLight(app->i3d, LIGHT_DIFFUSED, &light), SUCCESS);
  EXPECT_EQ(*Selected(c, mapping, &light), c.expected);
  EXPECT_EQ(app->state, c.pageItem == 11 ? STATE_LIGHT : STATE_SCREEN_MAPPING);
}

// The length of a renormalised light direction, 1 << 14.
constexpr std::int32_t kLightOne = 16384;

// Most rows start at an end and step outwards. YScaleJustBelowTheTopUp starts 5 short, so a step
// larger than the room left must stop at kMax. YShiftAtTheBottomUp steps inwards and expects kMin
// + 1, which shows that a value at its end can still move away from it.
const HeldStepCase kHeldSteps[] = {
    {"XScaleAtTheTopUp", 3, 9, AVK_1, AVK_UP, kMax, kMax},
    {"YScaleJustBelowTheTopUp", 3, 9, AVK_2, AVK_UP, kMax - 5, kMax},
    {"YScaleAtTheBottomDown", 3, 9, AVK_2, AVK_DOWN, kMin, kMin},
    {"XShiftAtTheTopUp", 3, 9, AVK_3, AVK_UP, kMax, kMax},
    {"YShiftAtTheBottomDown", 3, 9, AVK_4, AVK_DOWN, kMin, kMin},
    {"YShiftAtTheBottomUp", 3, 9, AVK_4, AVK_UP, kMin, kMin + 1},
    // The light's direction is renormalised after the step: held, it
    // still points along +x.
    {"LightDirectionAtTheTopUp", 4, 11, AVK_1, AVK_UP, kMax, kLightOne},
    {"LightDirectionAtTheBottomDown", 4, 11, AVK_1, AVK_DOWN, kMin, -kLightOne},
};

INSTANTIATE_TEST_SUITE_P(Pages, HeldStepTest, ::testing::ValuesIn(kHeldSteps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reliability
