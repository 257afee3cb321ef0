// The texture, blending and perspective-correction pages.
#include <string>
#include <vector>

#include "applet/pages/texture_page.h"
#include "applet/scene/model/mesh.h"
#include "page_fixture.h"

namespace pages_test {
namespace {

// Drives the texture, blending and perspective pages by key presses and compares what the engine
// reports, what the applet holds and what the panel shows. The helpers read engine state anew on
// each call, so a check made after a key sees that key's effect. Panel checks compare a captured
// band of the screen with a reference band drawn from the expected text, so frames have to run
// between a key and the capture. Tests that need a fault during page entry walk through the topic
// menu themselves and arm the fault just before the entry command.
class TexturePageTest : public PageTest {
 protected:
  Texture texture() {
    Texture t{};
    I3D_GetTexture(app->i3d, &t);
    return t;
  }
  // The -1 start value keeps a failed read from passing as mode 0, which is a real mode.
  int32 renderMode() {
    int32 m = -1;
    I3D_GetRenderMode(app->i3d, &m);
    return m;
  }
  bool enabled(int32 capability) {
    boolean on = 0;
    I3D_IsEnabled(app->i3d, capability, &on);
    return on != 0;
  }
  // A missing image or a failed query gives 0, so a comparison with a real id such as 5012 fails
  // in the test instead of crashing it.
  uint16 imageId(IBitmap* image) {
    BitmapInfo info{};
    if (!image || IBITMAP_GetInfo(image, &info) != 0) return 0;
    return info.resourceId;
  }
  // The row's position and its height both come from the page font height; expectedPageFontLine
  // must use the same pair or the two bands cover different pixels.
  Band pageFontLine(int n) {
    const int h = pageFontHeight();
    return capture(panelLineY(n, h), h);
  }
  Band expectedPageFontLine(int n, const std::string& text) {
    const int h = pageFontHeight();
    return reference(panelLineY(n, h), h, app->panelRect.x + 3, {{text, PAGE_TEXT}}, true);
  }
  Band panelLine(int n) { return capture(panelLineY(n, app->lineHeight), app->lineHeight); }
  Band expectedLine(int n, const std::string& text) {
    return reference(panelLineY(n, app->lineHeight), app->lineHeight, app->panelRect.x + 3,
                     {{text, PAGE_TEXT}});
  }
};

// Eleven entries give ten steps, and the last one closes the ring by returning to 5012. The ids
// outside include both neighbours of the range, 5003 and 5014, so a check that is off by one at
// either end shows up.
TEST(TextureImageCycle, WalksTheTenImagesAndStartsAgainFromAnyOtherId) {
  const uint16 order[] = {5012, 5013, 5011, 5010, 5009, 5008, 5007, 5006, 5005, 5004, 5012};
  for (int i = 0; i + 1 < 11; ++i) EXPECT_EQ(NextTextureImageId(order[i]), order[i + 1]);
  const uint16 outside[] = {0, 5003, 5014, 5020, 0xFFFF};
  for (uint16 id : outside) EXPECT_EQ(NextTextureImageId(id), 5012) << id;
}

TEST(WrapModeName, AppendsTheNameAtTheTerminator) {
  const char* const names[] = {"WRAP_REPEAT", "WRAP_CLAMP", "WRAP_MIRROR", "WRAP_BORDER"};
  for (int32 mode = 0; mode < 4; ++mode) {
    char text[40] = "tex.Wrap_s = ";
    AppendWrapModeName(text, mode);
    EXPECT_EQ(std::string(text), std::string("tex.Wrap_s = ") + names[mode]);
  }
  // -1 and 4 lie just outside the named modes 0 to 3; the text must keep its prefix and gain
  // nothing.
  const int32 unnamed[] = {-1, 4, 100};
  for (int32 mode : unnamed) {
    char text[40] = "tex.Wrap_t = ";
    AppendWrapModeName(text, mode);
    EXPECT_EQ(std::string(text), "tex.Wrap_t = ");
  }
  // There is no result to compare here: the call passes by returning without touching the null
  // text.
  AppendWrapModeName(nullptr, 1);
}

TEST_F(TexturePageTest, EntrySetsTheFirstImageRepeatWrapsAndTextureReplace) {
  openPage(TEXTURE);
  const Texture t = texture();
  EXPECT_EQ(app->textureImageId, 5012);
  EXPECT_EQ(imageId(t.image), 5012);
  EXPECT_EQ(t.Wrap_s, 0);
  EXPECT_EQ(t.Wrap_t, 0);
  EXPECT_EQ(t.BorderColorIndex, 255);
  EXPECT_EQ(renderMode(), 6);
  EXPECT_TRUE(pageFontLine(0) == expectedPageFontLine(0, "TEXTURE_REPLACE"));
  EXPECT_TRUE(pageFontLine(1) == expectedPageFontLine(1, "tex.type=DIFFUSED, tex.sample=NEAREST"));
  EXPECT_TRUE(pageFontLine(4) == expectedPageFontLine(4, "tex.BorderColorIndex = 255"));
}

// The key order is not the numeric order: Wrap_s goes 0, 2, 1, 3 and back to 0. Wrap_t is checked
// at each step because both wraps sit in the same texture record, and a key for one must not
// disturb the other.
TEST_F(TexturePageTest, WrapToggleRunsRepeatMirrorClampBorder) {
  openPage(TEXTURE);
  const char* const shown[] = {"WRAP_MIRROR", "WRAP_CLAMP", "WRAP_BORDER", "WRAP_REPEAT"};
  const int32 values[] = {2, 1, 3, 0};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(key(AVK_1));
    EXPECT_EQ(texture().Wrap_s, values[i]);
    EXPECT_EQ(texture().Wrap_t, 0);
    frames();
    EXPECT_TRUE(pageFontLine(2) == expectedPageFontLine(2, std::string("tex.Wrap_s = ") + shown[i]));
    EXPECT_TRUE(pageFontLine(3) == expectedPageFontLine(3, "tex.Wrap_t = WRAP_REPEAT"));
  }
  ASSERT_TRUE(key(AVK_2));
  EXPECT_EQ(texture().Wrap_t, 2);
  EXPECT_EQ(texture().Wrap_s, 0);
  // A value outside the four is written back unchanged and shown unnamed.
  Texture t = texture();
  t.Wrap_s = 7;
  // The record was read back whole first, so the image and the other settings go in again as they
  // were and only Wrap_s is foreign to the page.
  I3D_SetTexture(app->i3d, &t);
  ASSERT_TRUE(key(AVK_1));
  EXPECT_EQ(texture().Wrap_s, 7);
  frames();
  EXPECT_TRUE(pageFontLine(2) == expectedPageFontLine(2, "tex.Wrap_s = "));
}

// Changing the image must carry the wraps along. A non-default Wrap_t is set first because a reset
// to repeat would go unnoticed if it were still 0.
TEST_F(TexturePageTest, ImageKeyWalksTheTenImagesKeepingTheWraps) {
  openPage(TEXTURE);
  ASSERT_TRUE(key(AVK_2));  // Wrap_t mirror, kept across images
  const uint16 order[] = {5013, 5011, 5010, 5009, 5008, 5007, 5006, 5005, 5004, 5012};
  for (uint16 id : order) {
    ASSERT_TRUE(key(AVK_3));
    EXPECT_EQ(app->textureImageId, id);
    const Texture t = texture();
    EXPECT_EQ(imageId(t.image), id);
    EXPECT_EQ(t.Wrap_t, 2);
    frames(20);
  }
}

// The id advances even when the load fails, so the next press goes on from 5013 to 5011. The image
// that failed is passed over, not tried again, and the texture keeps 5012 until a load succeeds.
TEST_F(TexturePageTest, ImageThatFailsToLoadLeavesTheTextureAndMovesTheId) {
  openPage(TEXTURE);
  handset().clearLog();
  handset().faults().failNext("ISHELL_LoadResObject");
  ASSERT_TRUE(key(AVK_3));
  EXPECT_EQ(app->textureImageId, 5013);
  EXPECT_EQ(imageId(texture().image), 5012);
  EXPECT_EQ(timesLogged("Error: Resource not found"), 1);
  ASSERT_TRUE(key(AVK_3));
  EXPECT_EQ(imageId(texture().image), 5011);
}

TEST_F(TexturePageTest, EntryWithoutItsFirstImageKeepsTheTextureAndStillSetsTheRenderMode) {
  start();
  ASSERT_TRUE(command(TOPIC_TEXTURE));
  frames();
  const IBitmap* before = texture().image;
  handset().clearLog();
  handset().faults().failAlways("ISHELL_LoadResObject");
  // The fault covers just this entry; it is cleared before the frames below so that they draw
  // without failing loads.
  ASSERT_TRUE(command(TEXTURE.item));
  handset().faults().clear();
  EXPECT_EQ(app->state, STATE_TEXTURE);
  EXPECT_GE(timesLogged("Error: Resource not found"), 1);
  EXPECT_EQ(texture().image, before);
  EXPECT_EQ(renderMode(), TEXTURE_REPLACE);
  EXPECT_EQ(app->textureImageId, 5012);
  frames();  // the page still draws
  EXPECT_EQ(app->state, STATE_TEXTURE);
}

// Entry leaves mode 6, so the first press wraps to 0 and the loop index equals the mode expected
// after each press. The seventh press ends on 6 again.
TEST_F(TexturePageTest, RenderModeCyclesThroughAllSeven) {
  openPage(TEXTURE);
  const char* const names[] = {"FLAT_SHADING",
                               "FLAT_TEXTURE_FAST_SHADING",
                               "FLAT_TEXTURE_SHADING",
                               "SMOOTH_SHADING",
                               "SMOOTH_TEXTURE_FAST_SHADING",
                               "SMOOTH_TEXTURE_SHADING",
                               "TEXTURE_REPLACE"};
  for (int32 m = 0; m < 7; ++m) {
    ASSERT_TRUE(key(AVK_4));
    EXPECT_EQ(renderMode(), m);
    frames(20);
    EXPECT_TRUE(pageFontLine(0) == expectedPageFontLine(0, names[m]));
  }
}

TEST_F(TexturePageTest, ImageViewReplacesHelpAndSurvivesLeavingThePage) {
  openPage(TEXTURE);
  const AEERect v = app->viewRect;
  ASSERT_TRUE(key(AVK_5));
  EXPECT_EQ(app->textureImageShown, 1);
  frames();
  // The five-pixel margin is blank; inside it is the image.
  const std::uint32_t background = handset().screenPixelRgb(v.x + 2, v.y + v.dy - 2);
  for (int y = v.y + 30; y < v.y + v.dy - 5; y += 7) {
    EXPECT_EQ(handset().screenPixelRgb(v.x + 2, y), background) << y;
  }
  // Forty rows starting just inside the margin serve as the image's fingerprint; later captures
  // use the same rows so that they can be compared with it.
  const Band image = capture(v.y + 5, 40);
  ASSERT_TRUE(key(AVK_3));
  frames();
  const Band nextImage = capture(v.y + 5, 40);
  EXPECT_FALSE(nextImage == image);

  // Help is toggled but not drawn while the image is shown.
  ASSERT_TRUE(key(AVK_POUND));
  EXPECT_EQ(app->helpShown, 1);
  frames();
  EXPECT_TRUE(capture(v.y + 5, 40) == nextImage);

  ASSERT_TRUE(key(AVK_CLR));
  frames();
  ASSERT_EQ(app->state, STATE_TEXTURE_MENU);
  // Entry resets the image to 5012 but keeps the view flag, so the first fingerprint must match
  // again even though 5013 was on show when the page was left.
  ASSERT_TRUE(command(TEXTURE.item));
  frames();
  EXPECT_EQ(app->textureImageShown, 1);
  EXPECT_TRUE(capture(v.y + 5, 40) == image);  // the entry is back at image 5012
  ASSERT_TRUE(key(AVK_5));
  frames();
  EXPECT_EQ(app->textureImageShown, 0);
  // Now the help block shows on the blanked view area.
  int blank = 0;
  // Background pixels are counted over the whole view area. More than six tenths must be blank,
  // while the black ink counted afterwards shows that the help text is there too.
  for (int y = v.y; y < v.y + v.dy; ++y) {
    for (int x = v.x; x < v.x + v.dx; ++x) blank += handset().screenPixelRgb(x, y) == background;
  }
  EXPECT_GT(blank, v.dx * v.dy * 6 / 10);
  EXPECT_GT(countInk(v.x, v.y, v.x + v.dx, v.y + v.dy, RGB_BLACK), 50);
}

struct AlphaCase {
  uint8 start;
  uint16 key;
  uint8 expected;
};

TEST_F(TexturePageTest, AlphaMovesBetweenFiveLevelsAndWraps) {
  openPage(BLENDING);
  EXPECT_EQ(app->alpha, 63);  // the cube's own vertex alpha
  // A start between levels counts as the nearest of 0, 64, 128, 192 and 255 before the step is
  // taken, with the bands parting at 32, 96, 160 and 224. So 95 counts as 64 and goes up to 128,
  // while 96 counts as 128 and goes up to 192. At the ends the step wraps: 224 counts as 255 and
  // goes up to 0, and 31 counts as 0 and goes down to 255.
  const AlphaCase cases[] = {{63, AVK_UP, 128},  {63, AVK_DOWN, 0},    {255, AVK_UP, 0},
                             {0, AVK_DOWN, 255}, {100, AVK_DOWN, 64},  {31, AVK_UP, 64},
                             {32, AVK_UP, 128},  {95, AVK_UP, 128},    {96, AVK_UP, 192},
                             {159, AVK_DOWN, 64}, {160, AVK_DOWN, 128}, {223, AVK_UP, 255},
                             {224, AVK_UP, 0},   {224, AVK_DOWN, 192}, {31, AVK_DOWN, 255}};
  for (const AlphaCase& c : cases) {
    app->alpha = c.start;
    ASSERT_TRUE(key(c.key));
    EXPECT_EQ(app->alpha, c.expected) << int(c.start);
  }
  app->alpha = 0;
  const uint8 walk[] = {64, 128, 192, 255, 0};
  for (uint8 a : walk) {
    ASSERT_TRUE(key(AVK_UP));
    EXPECT_EQ(app->alpha, a);
  }
}

TEST_F(TexturePageTest, AlphaReachesTheCubeAndIsReadBackOnTheNextEntry) {
  openPage(BLENDING);
  ASSERT_TRUE(key(AVK_UP));
  ASSERT_EQ(app->alpha, 128);
  // The mesh is inspected only after a long run of frames, so the test does not claim that the
  // vertices change at the key press itself.
  frames(200);
  const Mesh* cube = app->cubeMesh;
  ASSERT_NE(cube, nullptr);
  for (uint32 i = 0; i < cube->vertexCount; ++i) ASSERT_EQ(cube->vertices[i].a, 128) << i;
  frames();
  EXPECT_TRUE(panelLine(1) == expectedLine(1, "alpha = 128"));
  ASSERT_TRUE(key(AVK_CLR));
  frames();
  app->alpha = 5;  // forgotten: the entry reads the mesh
  ASSERT_TRUE(command(BLENDING.item));
  EXPECT_EQ(app->alpha, 128);
}

TEST_F(TexturePageTest, BlendingToggleAndClrSwitchTheCapability) {
  openPage(BLENDING);
  EXPECT_TRUE(enabled(Blending));
  EXPECT_EQ(app->blendingEnabled, 1);
  EXPECT_EQ(renderMode(), SMOOTH_SHADING);
  EXPECT_TRUE(panelLine(0) == expectedLine(0, "Alpha Blending: ENABLED"));
  ASSERT_TRUE(key(AVK_1));
  EXPECT_FALSE(enabled(Blending));
  frames();
  EXPECT_TRUE(panelLine(0) == expectedLine(0, "Alpha Blending: DISABLED"));
  ASSERT_TRUE(key(AVK_1));
  EXPECT_TRUE(enabled(Blending));
  frames();
  EXPECT_TRUE(panelLine(0) == expectedLine(0, "Alpha Blending: ENABLED"));
  ASSERT_TRUE(key(AVK_1));  // off by the user; CLR switches it off all the same
  // The engine is switched on behind the page's back while the page's own flag is 0. A CLR that
  // trusted the flag and skipped the engine call would leave blending on and fail here.
  I3D_Enable(app->i3d, Blending, 1);
  ASSERT_TRUE(key(AVK_CLR));
  EXPECT_FALSE(enabled(Blending));
  EXPECT_EQ(app->blendingEnabled, 0);
}

TEST_F(TexturePageTest, PerspectiveToggleAndClrSwitchTheCapability) {
  openPage(PERSPECTIVE);
  EXPECT_TRUE(enabled(Perspective_Correction));
  EXPECT_EQ(app->perspectiveEnabled, 1);
  EXPECT_TRUE(panelLine(0) == expectedLine(0, "Perspective Correction: ENABLED"));
  ASSERT_TRUE(key(AVK_1));
  EXPECT_FALSE(enabled(Perspective_Correction));
  frames();
  EXPECT_TRUE(panelLine(0) == expectedLine(0, "Perspective Correction: DISABLED"));
  ASSERT_TRUE(key(AVK_1));
  EXPECT_TRUE(enabled(Perspective_Correction));
  ASSERT_TRUE(key(AVK_CLR));
  // The capability and the flag are checked straight after CLR, before any frame runs, so leaving
  // the page has to switch them off at once.
  EXPECT_FALSE(enabled(Perspective_Correction));
  EXPECT_EQ(app->perspectiveEnabled, 0);
  frames();
  EXPECT_EQ(app->state, STATE_TEXTURE_MENU);
}

struct RefusalCase {
  const PageId* page;
  const char* operation;
  const char* message;
};

// The flag records what the page asked for, not what the engine granted: it becomes 1 although the
// enable was refused, and the refusal shows only as one logged message.
TEST_F(TexturePageTest, RefusedEntryStepsArePrintedAndTheFlagIsSetAnyway) {
  const RefusalCase cases[] = {
      {&BLENDING, "I3D_Enable", "Error: enabling alpha blending"},
      {&PERSPECTIVE, "I3D_Enable", "Error: enabling perspective correction"},
  };
  start();
  ASSERT_TRUE(command(TOPIC_TEXTURE));
  for (const RefusalCase& c : cases) {
    handset().clearLog();
    handset().faults().failAlways(c.operation);
    ASSERT_TRUE(command(c.page->item));
    handset().faults().clear();
    EXPECT_EQ(timesLogged(c.message), 1) << c.message;
    if (c.page == &BLENDING) {
      EXPECT_EQ(app->blendingEnabled, 1);
    } else {
      EXPECT_EQ(app->perspectiveEnabled, 1);
    }
    // Leaving returns to the topic menu, where the next case's entry command is valid.
    ASSERT_TRUE(key(AVK_CLR));
    frames();
    ASSERT_EQ(app->state, STATE_TEXTURE_MENU);
  }
}

}  // namespace
}  // namespace pages_test
