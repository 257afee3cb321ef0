// The lighting and material pages: selection rules, the mode cycle, steps
// with their wrap, and the panel in the page font with highlighted digits.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "page_fixture.h"

namespace pages_test {
namespace {

// Keys are sent to the light and material pages, and the effect is read back in three places: the
// engine's lights, material and mode, the selection fields in app, and the pixels of the panel. A
// test opens a page, picks a component with a digit key and steps it with up or down. Panel lines
// are compared only after frames() has run, against reference text built from the engine's current
// values. The values belong to the engine and start again when a page is reopened, while the
// selection lives in app and survives.
constexpr RGBVAL LIGHT_LINE_BLUE = 0xFF000000;  // the selected light's lines

class LightingPageTest : public PageTest {
 protected:
  int32 mode() {
    // A mode is 0 to 3, so -1 left in place shows that the engine gave no answer.
    int32 m = -1;
    I3D_GetLightingMode(app->i3d, &m);
    return m;
  }
  // Light 0 is the diffuse one and light 1 the specular one, the same numbers that
  // app->lightSelect holds.
  Light light(int32 which) {
    Light l{};
    I3D_GetLight(app->i3d, which, &l);
    return l;
  }
  Material material() {
    Material m{};
    I3D_GetMaterial(app->i3d, &m);
    return m;
  }
  // Panel line n in the page font.
  Band panelLine(int n) {
    // Rows are spaced by the page font's height. app->lineHeight would give wrong rows, because it
    // is back at the normal font's height once a frame is drawn.
    const int h = pageFontHeight();
    return capture(panelLineY(n, h), h);
  }
  Band expectedLine(int n, const std::vector<Piece>& pieces) {
    const int h = pageFontHeight();
    // The text starts 3 pixels inside the panel, where GetPanelAnchor puts it.
    return reference(panelLineY(n, h), h, app->panelRect.x + 3, pieces, true);
  }
};

double Length(const Vector& v) {
  // The products are made in double because the square of an integer above 46340 no longer fits in
  // 32 bits.
  return std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                   static_cast<double>(v.z) * v.z);
}

// A component is 0 to 2 for direction x, y, z and 3 to 6 for red, green, blue, alpha. Keys 1 to 7
// choose component key - 1, key 8 changes the light and key 9 the mode.
struct SelectionCase {
  const char* name;
  int32 mode;
  uint32 light, component;
  uint16 key;
  int32 modeAfter;
  uint32 lightAfter, componentAfter;
};

// Mode 0 offers the diffuse direction, mode 1 adds the diffuse colour, mode 2 has the diffuse
// direction with the specular colour, and mode 3 has both for both lights. When a change leads to
// a component that is not offered, the selection falls to the first of the other kind: in mode 2,
// key 8 on diffuse y (0, 1) gives specular red (1, 3). From mode 3 to mode 0, specular alpha (1,
// 6) becomes diffuse x (0, 0), but specular y (1, 1) keeps its y as (0, 1).
const SelectionCase SELECTION_CASES[] = {
    SelectionCase{"mode0ColourKeyIgnored", 0, 0, 1, AVK_4, 0, 0, 1},
    SelectionCase{"mode0AlphaKeyIgnored", 0, 0, 0, AVK_7, 0, 0, 0},
    SelectionCase{"mode0NoSpecularToToggle", 0, 0, 2, AVK_8, 0, 0, 2},
    SelectionCase{"mode1NoSpecularToToggle", 1, 0, 4, AVK_8, 1, 0, 4},
    SelectionCase{"mode1ColourSelectable", 1, 0, 0, AVK_6, 1, 0, 5},
    SelectionCase{"mode1DirectionSelectable", 1, 0, 5, AVK_3, 1, 0, 2},
    SelectionCase{"mode2DiffuseYToSpecularRed", 2, 0, 1, AVK_8, 2, 1, 3},
    SelectionCase{"mode2SpecularBlueToDiffuseX", 2, 1, 5, AVK_8, 2, 0, 0},
    SelectionCase{"mode2SpecularHasNoDirection", 2, 1, 4, AVK_1, 2, 1, 4},
    SelectionCase{"mode2SpecularColour", 2, 1, 3, AVK_7, 2, 1, 6},
    SelectionCase{"mode2DiffuseHasNoColour", 2, 0, 2, AVK_5, 2, 0, 2},
    SelectionCase{"mode3SpecularZKeepsZ", 3, 1, 2, AVK_8, 3, 0, 2},
    SelectionCase{"mode3DiffuseAlphaKeepsAlpha", 3, 0, 6, AVK_8, 3, 1, 6},
    SelectionCase{"mode3SpecularDirection", 3, 1, 6, AVK_2, 3, 1, 1},
    SelectionCase{"cycle0To1", 0, 0, 2, AVK_9, 1, 0, 2},
    SelectionCase{"cycle1To2RedBecomesX", 1, 0, 3, AVK_9, 2, 0, 0},
    SelectionCase{"cycle2To3", 2, 1, 5, AVK_9, 3, 1, 5},
    SelectionCase{"cycle3To0SpecularAlpha", 3, 1, 6, AVK_9, 0, 0, 0},
    SelectionCase{"cycle3To0KeepsDirection", 3, 1, 1, AVK_9, 0, 0, 1},
};

TEST_F(LightingPageTest, SelectionFollowsWhatTheModeExposes) {
  openPage(LIGHT);
  for (const SelectionCase& c : SELECTION_CASES) {
    SCOPED_TRACE(c.name);
    // Each row sets mode, light and component itself, so no row depends on what the one before it
    // left.
    I3D_SetLightingMode(app->i3d, c.mode);
    app->lightSelect = c.light;
    app->lightComponent = c.component;
    // The page reports a key as handled even when the mode makes it do nothing.
    EXPECT_TRUE(key(c.key));
    EXPECT_EQ(mode(), c.modeAfter);
    EXPECT_EQ(app->lightSelect, c.lightAfter);
    EXPECT_EQ(app->lightComponent, c.componentAfter);
  }
}

TEST_F(LightingPageTest, ModeCycleVisitsAllFourModesInOrder) {
  openPage(LIGHT);
  EXPECT_EQ(mode(), 2);  // the topic's start
  // From the starting mode 2 each press adds one and 3 goes on to 0; five presses cover the full
  // circle and one step more.
  const int32 expected[] = {3, 0, 1, 2, 3};
  for (int32 m : expected) {
    ASSERT_TRUE(key(AVK_9));
    EXPECT_EQ(mode(), m);
  }
}

struct ColourWrapCase {
  uint16 componentKey;
  uint8 start;
  uint16 key;
  uint8 expected;
};

TEST_F(LightingPageTest, ColourStepsWrapAsBytesAndTheDirectionKeepsItsLength) {
  openPage(LIGHT);
  I3D_SetLightingMode(app->i3d, 3);
  const ColourWrapCase cases[] = {{AVK_4, 255, AVK_UP, 0},
                                  {AVK_7, 0, AVK_DOWN, 255},
                                  {AVK_5, 100, AVK_UP, 101},
                                  {AVK_6, 10, AVK_DOWN, 9}};
  for (const ColourWrapCase& c : cases) {
    // Starting from the engine's own light keeps the fields not set here, among them which, so
    // that I3D_SetLight writes to light 0.
    Light l = light(0);
    l.color = Color{c.start, c.start, c.start, c.start};
    // This vector is about 9695 long, far from 16384, so the check below passes only if a colour
    // step rescales the direction too.
    l.direction = Vector{3000, -2000, 9000};  // not unit length: the step renormalises
    I3D_SetLight(app->i3d, &l);
    ASSERT_TRUE(key(c.componentKey));
    ASSERT_TRUE(press(c.key));
    const Light after = light(0);
    const uint8 channel[] = {after.color.r, after.color.g, after.color.b, after.color.a};
    // The digit keys have consecutive codes, so key 4 gives index 0, red, and key 7 gives index 3,
    // alpha.
    EXPECT_EQ(channel[c.componentKey - AVK_4], c.expected);
    EXPECT_NEAR(Length(after.direction), 16384.0, 16384.0 * 0.01);
    // The length alone would not notice a light that had been turned round.
    EXPECT_GT(after.direction.z, 0);
  }
}

TEST_F(LightingPageTest, DirectionStepsTurnTheLightWithoutLengtheningIt) {
  openPage(LIGHT);
  Light l = light(0);
  // The light starts exactly along z, so ten steps of x turn it further each time while its length
  // may drift by no more than one percent.
  l.direction = Vector{0, 0, 16384};
  I3D_SetLight(app->i3d, &l);
  ASSERT_TRUE(key(AVK_1));
  int32 lastX = 0;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(press(AVK_UP));
    const Light after = light(0);
    EXPECT_GT(after.direction.x, lastX) << "press " << i;
    EXPECT_LE(Length(after.direction), 16384.0 * 1.01);
    EXPECT_GE(Length(after.direction), 16384.0 * 0.99);
    lastX = after.direction.x;
  }
  EXPECT_EQ(light(0).color.r, l.color.r);
}

TEST_F(LightingPageTest, StepsReachOnlyTheSelectedLight) {
  openPage(LIGHT);
  ASSERT_TRUE(key(AVK_8));  // mode 2: the specular light, red
  ASSERT_EQ(app->lightSelect, 1u);
  const Light diffuse = light(0);
  const Light specular = light(1);
  ASSERT_TRUE(press(AVK_UP));
  // The cast makes the expected value wrap as the channel does, so a scene colour of 255 would
  // have to become 0.
  EXPECT_EQ(light(1).color.r, static_cast<uint8>(specular.color.r + 1));
  EXPECT_EQ(light(1).which, 1);
  const Light diffuseAfter = light(0);
  // Comparing all bytes catches a change in any field of the other light, not just in its colour.
  EXPECT_EQ(std::memcmp(&diffuse, &diffuseAfter, sizeof(Light)), 0);
}

std::string ColourField(uint8 v) {
  char s[8];
  // At least three digits are written, so 7 becomes "007" and the line keeps its length as the
  // value changes.
  std::snprintf(s, sizeof(s), "%.3d", v);
  return s;
}

std::string DirectionField(int32 v) {
  char s[12];
  // The sign is always written and the number padded to five digits: 0 gives "+00000" and -42
  // gives "-00042". The longest int takes 11 characters, which with the terminator just fills the
  // 12 bytes.
  std::snprintf(s, sizeof(s), "%+.5d", static_cast<int>(v));
  return s;
}

TEST_F(LightingPageTest, PanelShowsTheModeAndTheSelectedLightInBlueWithItsDigitsInMagenta) {
  openPage(LIGHT);
  ASSERT_TRUE(key(AVK_2));  // diffuse y
  frames();
  // The expected text is built from the lights as the engine holds them, so the test does not
  // depend on the scene's numbers.
  const Light d = light(0);
  const Light s = light(1);
  const std::string x = DirectionField(d.direction.x);
  const std::string y = DirectionField(d.direction.y);
  const std::string z = DirectionField(d.direction.z);
  EXPECT_TRUE(panelLine(0) == expectedLine(0, {{"DIFFUSED_COLOR_SPECULAR", PAGE_TEXT}}));
  EXPECT_TRUE(panelLine(1) == expectedLine(1, {{"light.dirDiff=(" + x + ",", LIGHT_LINE_BLUE},
                                               {y, PAGE_SELECTED},
                                               {"," + z + ")", LIGHT_LINE_BLUE}}));
  EXPECT_TRUE(panelLine(2) ==
              expectedLine(2, {{"light.colorSpec=(" + ColourField(s.color.r) + "," +
                                    ColourField(s.color.g) + "," + ColourField(s.color.b) + "," +
                                    ColourField(s.color.a) + ")",
                                PAGE_TEXT}}));

  // The specular light selected: its line is blue, its red digits magenta.
  ASSERT_TRUE(key(AVK_8));
  frames();
  EXPECT_TRUE(panelLine(1) == expectedLine(1, {{"light.dirDiff=(" + x + "," + y + "," + z + ")",
                                                PAGE_TEXT}}));
  EXPECT_TRUE(panelLine(2) ==
              expectedLine(2, {{"light.colorSpec=(", LIGHT_LINE_BLUE},
                               {ColourField(s.color.r), PAGE_SELECTED},
                               {"," + ColourField(s.color.g) + "," + ColourField(s.color.b) +
                                    "," + ColourField(s.color.a) + ")",
                                LIGHT_LINE_BLUE}}));
}

TEST_F(LightingPageTest, ModeThreeListsFiveLinesAndMovesTheHintUnderTheTitle) {
  openPage(LIGHT);
  const int h = pageFontHeight();
  const int screenHeight = handset().screenHeight();
  // The strip is one line of the page font high, at the very bottom of the screen; black pixels
  // there can be counted without knowing the hint's exact place.
  const int bottomInk = countInk(0, screenHeight - h, handset().screenWidth(), screenHeight,
                                 RGB_BLACK);
  EXPECT_GT(bottomInk, 20);  // the hint at the bottom in mode 2
  ASSERT_TRUE(key(AVK_9));
  ASSERT_EQ(mode(), 3);
  frames();
  const Light s = light(1);
  EXPECT_TRUE(panelLine(0) == expectedLine(0, {{"COLOR_DIFFUSED_COLOR_SPECULAR", PAGE_TEXT}}));
  EXPECT_TRUE(panelLine(4) ==
              expectedLine(4, {{"light.dirSpec=(" + DirectionField(s.direction.x) + "," +
                                    DirectionField(s.direction.y) + "," +
                                    DirectionField(s.direction.z) + ")",
                                PAGE_TEXT}}));
  const int hintTop = app->titleRect.y + app->titleRect.dy + 5;
  const int hintWidth = [&] {
    // The hint is drawn in the page font, so that font stands in for the normal one while the text
    // is measured. IDISPLAY_SetFont returns the font it replaces, and without putting that back
    // later measurements would be wrong.
    IFont* kept = IDISPLAY_SetFont(display(), AEE_FONT_NORMAL, app->pageFont);
    const int w = textWidth("Press '#' for Help");
    IDISPLAY_SetFont(display(), AEE_FONT_NORMAL, kept);
    return w;
  }();
  // The hint is centred: 100 pixels of text on a screen of 176 would start at 38.
  const int left = (handset().screenWidth() - hintWidth) / 2;
  EXPECT_GT(countInk(left, hintTop, left + hintWidth, hintTop + h, RGB_BLACK), 20);
}

TEST_F(LightingPageTest, PageFontAndLineHeightArePutBackAfterEveryDraw) {
  start();
  // Taken before a page is opened, so that it is the height of the normal font.
  const int32 normalHeight = app->lineHeight;
  ASSERT_TRUE(command(TOPIC_LIGHTING));
  ASSERT_TRUE(command(LIGHT.item));
  frames();
  EXPECT_EQ(app->lineHeight, normalHeight);
  EXPECT_EQ(IDISPLAY_GetFontMetrics(display(), AEE_FONT_NORMAL, nullptr, nullptr), normalHeight);
  // If both fonts had the same height, the equal heights above would prove nothing.
  EXPECT_NE(pageFontHeight(), normalHeight);
  ASSERT_TRUE(key(AVK_CLR));
  frames();
  ASSERT_TRUE(command(MATERIAL.item));
  frames();
  EXPECT_EQ(app->lineHeight, normalHeight);
  EXPECT_EQ(IDISPLAY_GetFontMetrics(display(), AEE_FONT_NORMAL, nullptr, nullptr), normalHeight);
}

TEST_F(LightingPageTest, SelectionSurvivesLeavingWhileTheLightsStartAgain) {
  openPage(LIGHT);
  const Light scene = light(0);
  ASSERT_TRUE(key(AVK_3));
  // The step changes the light, so the comparison at the end can tell a restarted light from one
  // that was merely kept.
  ASSERT_TRUE(press(AVK_UP));
  ASSERT_TRUE(key(AVK_9));  // mode 3
  ASSERT_TRUE(key(AVK_CLR));
  frames();
  ASSERT_TRUE(command(LIGHT.item));
  EXPECT_EQ(mode(), 3);
  // Component 2 is z, chosen with key 3; it and mode 3 are kept although the light's values are
  // not.
  EXPECT_EQ(app->lightComponent, 2u);
  const Light again = light(0);
  EXPECT_EQ(std::memcmp(&scene, &again, sizeof(Light)), 0);
}

struct MaterialCase {
  uint16 componentKey;
  Material start;
  uint16 key;
  Material expected;
};

// Comparing field by field leaves any padding between the fields out of the result.
bool SameMaterial(const Material& a, const Material& b) {
  return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
         a.color.a == b.color.a && a.shininess == b.shininess && a.emissive == b.emissive;
}

TEST_F(LightingPageTest, MaterialStepsChangeOneComponentAndWrap) {
  openPage(MATERIAL);
  // Keys 1 to 4 step the colour's channels, 5 the shininess and 6 the emissive value. All are
  // bytes: 255 steps up to 0, and 0 steps down to 255.
  const MaterialCase cases[] = {
      {AVK_1, {{10, 20, 30, 40}, 50, 60}, AVK_UP, {{11, 20, 30, 40}, 50, 60}},
      {AVK_2, {{10, 0, 30, 40}, 50, 60}, AVK_DOWN, {{10, 255, 30, 40}, 50, 60}},
      {AVK_3, {{10, 20, 255, 40}, 50, 60}, AVK_UP, {{10, 20, 0, 40}, 50, 60}},
      {AVK_4, {{10, 20, 30, 40}, 50, 60}, AVK_DOWN, {{10, 20, 30, 39}, 50, 60}},
      {AVK_5, {{10, 20, 30, 40}, 255, 60}, AVK_UP, {{10, 20, 30, 40}, 0, 60}},
      {AVK_6, {{10, 20, 30, 40}, 50, 0}, AVK_DOWN, {{10, 20, 30, 40}, 50, 255}},
  };
  for (const MaterialCase& c : cases) {
    I3D_SetMaterial(app->i3d, &c.start);
    ASSERT_TRUE(key(c.componentKey));
    ASSERT_TRUE(press(c.key));
    EXPECT_TRUE(SameMaterial(material(), c.expected)) << "key " << (c.componentKey - AVK_0);
  }
  // There is no seventh component: the key is reported as not handled, and the selection stays at
  // 5 from the last case.
  ASSERT_FALSE(key(AVK_7));
  EXPECT_EQ(app->materialComponent, 5u);
}

TEST_F(LightingPageTest, OnlyTheSelectedDigitsAreMagenta) {
  openPage(MATERIAL);
  const Material m{{1, 2, 3, 4}, 5, 0};
  I3D_SetMaterial(app->i3d, &m);
  ASSERT_TRUE(key(AVK_6));
  // The step takes the emissive value from 0 to 1, so the panel has to show a fresh "001" and not
  // the value set above.
  ASSERT_TRUE(press(AVK_UP));
  frames();
  EXPECT_TRUE(panelLine(0) == expectedLine(0, {{"mat.color = (001,002,003,004)", PAGE_TEXT}}));
  EXPECT_TRUE(panelLine(1) == expectedLine(1, {{"mat.shininess = 005", PAGE_TEXT}}));
  EXPECT_TRUE(panelLine(2) == expectedLine(2, {{"mat.emissive = ", PAGE_TEXT},
                                               {"001", PAGE_SELECTED}}));
  ASSERT_TRUE(key(AVK_3));
  frames();
  EXPECT_TRUE(panelLine(0) == expectedLine(0, {{"mat.color = (001,002,", PAGE_TEXT},
                                               {"003", PAGE_SELECTED},
                                               {",004)", PAGE_TEXT}}));
  // The selection has moved to blue, so the emissive digits go back to the plain colour and keep
  // their value.
  EXPECT_TRUE(panelLine(2) == expectedLine(2, {{"mat.emissive = 001", PAGE_TEXT}}));
}

TEST_F(LightingPageTest, MaterialSelectionSurvivesLeavingWhileTheMaterialStartsAgain) {
  openPage(MATERIAL);
  const Material scene = material();
  ASSERT_TRUE(key(AVK_5));
  ASSERT_TRUE(press(AVK_UP));
  ASSERT_TRUE(key(AVK_CLR));
  frames();
  // The page has to be left for the lighting menu before the same item can open it anew.
  ASSERT_EQ(app->state, STATE_LIGHTING_MENU);
  ASSERT_TRUE(command(MATERIAL.item));
  EXPECT_EQ(app->materialComponent, 4u);
  EXPECT_TRUE(SameMaterial(material(), scene));
}

}  // namespace
}  // namespace pages_test
