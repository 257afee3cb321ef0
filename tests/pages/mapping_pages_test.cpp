// The screen-mapping and clip-rectangle pages: steps, bounds, the origin
// marker and the clip outline.
#include <cstdio>
#include <string>

#include "applet/pages/mapping_pages.h"
#include "page_fixture.h"

namespace pages_test {
namespace {

// Steps on the screen-mapping and clip-rectangle pages are made with keys and read back from the
// engine, with the panel and the marks over the scene checked as pixels. Tests put a starting
// value straight into the engine, select a field with a digit key and press up or down, so a page
// must step from what the engine holds. Two tests make one engine call fail to find out whether a
// blocked step still makes that call. The pages differ on leaving: the mapping stays as the user
// set it, while the clip rectangle goes back to the scene's.
constexpr std::uint32_t RGB_MARKER = 0x6464C8;  // red 100, green 100, blue 200

// The first pair are the scales and the second the shifts. Equality covers all four, so a step
// that touched a neighbouring value fails the test.
struct Mapping {
  int32 sx, sy, sfx, sfy;
  bool operator==(const Mapping&) const = default;
};

class MappingPageTest : public PageTest {
 protected:
  Mapping mapping() {
    Mapping m{};
    I3D_GetScreenMapping(app->i3d, &m.sx, &m.sy, &m.sfx, &m.sfy);
    return m;
  }
  AEERect clip() {
    AEERect r{};
    I3D_GetClipRect(app->i3d, &r);
    return r;
  }
  // These pages write in the normal font, so rows are spaced by app->lineHeight.
  Band panelLine(int n) { return capture(panelLineY(n, app->lineHeight), app->lineHeight); }
  // A line has a single colour here: a selected one is magenta from its label to its value.
  Band expectedLine(int n, const std::string& text, RGBVAL colour) {
    return reference(panelLineY(n, app->lineHeight), app->lineHeight, app->panelRect.x + 3,
                     {{text, colour}});
  }
};

bool SameRect(const AEERect& a, const AEERect& b) {
  return a.x == b.x && a.y == b.y && a.dx == b.dx && a.dy == b.dy;
}

TEST(RectToClipTest, CopiesTheRectangleAsARectangleShape) {
  const AEERect r{3, -4, 50, 60};
  AEEClip c{0, 0, 0, 0, 0};
  RectToClip(&r, &c);
  EXPECT_EQ(c.type, CLIPPING_RECT);
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(c.y, -4);
  EXPECT_EQ(c.dx, 50);
  EXPECT_EQ(c.dy, 60);
  // The sevens show that a missing rectangle leaves the clip as it was; with a missing clip the
  // call just has to return.
  AEEClip untouched{7, 7, 7, 7, 7};
  RectToClip(nullptr, &untouched);
  EXPECT_EQ(untouched.type, 7);
  RectToClip(&r, nullptr);
}

struct MappingCase {
  const char* name;
  uint16 select;
  Mapping start;
  uint16 key;
  Mapping expected;
};

// Scales move by 16 and shifts by 1. A scale steps down only while it is above 16, so 20 still
// goes to 4 but 16 stays; shifts have no such limit and go below zero.
const MappingCase MAPPING_CASES[] = {
    MappingCase{"sxUp", AVK_1, {4096, 4096, 88, 120}, AVK_UP, {4112, 4096, 88, 120}},
    MappingCase{"sxDownTo4", AVK_1, {20, 4096, 88, 120}, AVK_DOWN, {4, 4096, 88, 120}},
    MappingCase{"sxStaysAt16", AVK_1, {16, 4096, 88, 120}, AVK_DOWN, {16, 4096, 88, 120}},
    MappingCase{"syDown", AVK_2, {4096, 4096, 88, 120}, AVK_DOWN, {4096, 4080, 88, 120}},
    MappingCase{"syStaysAt16", AVK_2, {4096, 16, 88, 120}, AVK_DOWN, {4096, 16, 88, 120}},
    MappingCase{"sfxBelowZero", AVK_3, {4096, 4096, 0, 120}, AVK_DOWN, {4096, 4096, -1, 120}},
    MappingCase{"sfxUp", AVK_3, {4096, 4096, 88, 120}, AVK_UP, {4096, 4096, 89, 120}},
    MappingCase{"sfyBelowZero", AVK_4, {4096, 4096, 88, -5}, AVK_DOWN, {4096, 4096, 88, -6}},
    MappingCase{"sfyUp", AVK_4, {4096, 4096, 88, 120}, AVK_UP, {4096, 4096, 88, 121}}};

TEST_F(MappingPageTest, StepChangesOnlyTheSelectedValue) {
  openPage(SCREEN_MAPPING);
  for (const MappingCase& c : MAPPING_CASES) {
    SCOPED_TRACE(c.name);
    I3D_SetScreenMapping(app->i3d, c.start.sx, c.start.sy, c.start.sfx, c.start.sfy);
    ASSERT_TRUE(key(c.select));
    ASSERT_TRUE(press(c.key));
    EXPECT_TRUE(mapping() == c.expected);
  }
}

TEST_F(MappingPageTest, ScaleAtSixteenIsStillSet) {
  openPage(SCREEN_MAPPING);
  I3D_SetScreenMapping(app->i3d, 16, 4096, 88, 120);
  // This comes after the mapping is set up, because that call would otherwise use up the failure.
  handset().faults().failNext("I3D_SetScreenMapping");
  // Nothing is selected first, as the x scale is the page's starting choice. At 16 the step
  // changes nothing, yet it must still call the engine: if it did not, the next press would meet
  // the failure and sx would stay at 16 instead of reaching 32.
  ASSERT_TRUE(press(AVK_DOWN));  // uses up the failure
  ASSERT_TRUE(press(AVK_UP));
  EXPECT_EQ(mapping().sx, 32);
}

TEST_F(MappingPageTest, OriginMarkerStartsAtTheScreenCentreAndIsClippedToTheView) {
  openPage(SCREEN_MAPPING);
  const int cx = handset().screenWidth() / 2;
  const int cy = handset().screenHeight() / 2;
  EXPECT_TRUE(mapping() == (Mapping{4096, 4096, cx, cy}));
  // The five-pixel dot and the bold label 2 right of it and 10 above it.
  EXPECT_GE(countInk(cx - 2, cy - 2, cx + 3, cy + 3, RGB_MARKER, 16), 20);
  const int labelWidth = textWidth("I3D Origin", AEE_FONT_BOLD);
  EXPECT_GT(countInk(cx + 2, cy - 10, cx + 2 + labelWidth, cy + 6, RGB_MARKER, 16), 30);

  // Moved into the panel, dot and label are cut away; the panel still
  // shows the value.
  const AEERect panel = app->panelRect;
  // The origin goes 20 pixels below the panel's top edge, which would put dot and label on the
  // panel if they were not clipped to the view.
  const int sfy = panel.y + 20;
  I3D_SetScreenMapping(app->i3d, 4096, 4096, cx, sfy);
  frames();
  EXPECT_EQ(countInk(0, panel.y, handset().screenWidth(), panel.y + panel.dy, RGB_MARKER, 16), 0);
  EXPECT_TRUE(panelLine(3) == expectedLine(3, "y shift: sfy = " + std::to_string(sfy),
                                           PAGE_TEXT));
}

TEST_F(MappingPageTest, PanelListsTheFourValuesWithTheSelectedOneInMagenta) {
  openPage(SCREEN_MAPPING);
  ASSERT_TRUE(key(AVK_3));
  frames();
  const int cx = handset().screenWidth() / 2;
  const int cy = handset().screenHeight() / 2;
  EXPECT_TRUE(panelLine(0) == expectedLine(0, "x scale: sx = 4096", PAGE_TEXT));
  EXPECT_TRUE(panelLine(1) == expectedLine(1, "y scale: sy = 4096", PAGE_TEXT));
  EXPECT_TRUE(panelLine(2) ==
              expectedLine(2, "x shift: sfx = " + std::to_string(cx), PAGE_SELECTED));
  EXPECT_TRUE(panelLine(3) == expectedLine(3, "y shift: sfy = " + std::to_string(cy), PAGE_TEXT));
}

TEST_F(MappingPageTest, ClrLeavesTheMappingAsTheUserLeftIt) {
  openPage(SCREEN_MAPPING);
  ASSERT_TRUE(key(AVK_4));
  ASSERT_TRUE(press(AVK_UP));
  // The stepped value is read before leaving, so the test shows that the mapping is neither reset
  // nor changed on the way to the menu.
  const Mapping changed = mapping();
  ASSERT_TRUE(key(AVK_CLR));
  frames();
  ASSERT_EQ(app->state, STATE_PROJECTION_MENU);
  EXPECT_TRUE(mapping() == changed);
}

TEST_F(MappingPageTest, ClipRectangleStartsAsASixtyPixelSquare) {
  openPage(CLIP_RECT);
  const AEERect r = clip();
  // The corner is a quarter of the way into the screen's width and into the top seven tenths of
  // its height, in whole numbers: a screen of 176 by 220 would give x 44 and y 154 / 4 = 38.
  EXPECT_TRUE(SameRect(r, AEERect{static_cast<int16>(PAGE_SCREEN_WIDTH / 4),
                                  static_cast<int16>((PAGE_SCREEN_HEIGHT * 7 / 10) / 4), 60, 60}));
  // The outline marks it over the scene.
  const int midX = r.x + r.dx / 2;
  const int midY = r.y + r.dy / 2;
  // The middle of the top edge and of the left edge are sampled, away from the corners.
  EXPECT_EQ(handset().screenPixelRgb(midX, r.y), RGB_BLACK);
  EXPECT_EQ(handset().screenPixelRgb(r.x, midY), RGB_BLACK);
  // The two spaces after the equals sign belong to the page's text; the other lines have one.
  EXPECT_TRUE(panelLine(0) == expectedLine(0, "left x: rect.x =  " + std::to_string(r.x),
                                           PAGE_SELECTED));
  EXPECT_TRUE(panelLine(1) == expectedLine(1, "top y: rect.y = " + std::to_string(r.y),
                                           PAGE_TEXT));
  EXPECT_TRUE(panelLine(2) == expectedLine(2, "width: rect.dx = 60", PAGE_TEXT));
  EXPECT_TRUE(panelLine(3) == expectedLine(3, "height: rect.dy = 60", PAGE_TEXT));
}

// The four edges of the bounds, relative to viewRect.
enum class At { RightEdge, LeftEdge, TopEdge, BottomEdge, OneIn, Size1, Size2 };

// Here dx and dy are the changes of the corner's position, and ddx and ddy those of the width and
// height.
struct ClipCase {
  const char* name;
  uint16 select;
  At at;
  uint16 key;
  int dx, dy, ddx, ddy;  // expected change
};

// The left edge may reach the view's own, but the top stops one pixel below it: y goes from v.y +
// 2 to v.y + 1 and no further. On the right and at the bottom both moving and growing are blocked,
// and no side gets shorter than 1.
const ClipCase CLIP_CASES[] = {
    ClipCase{"xUpAtRight", AVK_1, At::RightEdge, AVK_UP, 0, 0, 0, 0},
    ClipCase{"dxUpAtRight", AVK_3, At::RightEdge, AVK_UP, 0, 0, 0, 0},
    ClipCase{"xUpInside", AVK_1, At::OneIn, AVK_UP, 1, 0, 0, 0},
    ClipCase{"dxUpInside", AVK_3, At::OneIn, AVK_UP, 0, 0, 1, 0},
    ClipCase{"xDownAtLeft", AVK_1, At::LeftEdge, AVK_DOWN, 0, 0, 0, 0},
    ClipCase{"xDownToLeft", AVK_1, At::OneIn, AVK_DOWN, -1, 0, 0, 0},
    ClipCase{"yDownAtTopPlusOne", AVK_2, At::TopEdge, AVK_DOWN, 0, 0, 0, 0},
    ClipCase{"yDownToTopPlusOne", AVK_2, At::OneIn, AVK_DOWN, 0, -1, 0, 0},
    ClipCase{"yUpAtBottom", AVK_2, At::BottomEdge, AVK_UP, 0, 0, 0, 0},
    ClipCase{"dyUpAtBottom", AVK_4, At::BottomEdge, AVK_UP, 0, 0, 0, 0},
    ClipCase{"dyUpInside", AVK_4, At::OneIn, AVK_UP, 0, 0, 0, 1},
    ClipCase{"dxDownAtOne", AVK_3, At::Size1, AVK_DOWN, 0, 0, 0, 0},
    ClipCase{"dyDownAtOne", AVK_4, At::Size1, AVK_DOWN, 0, 0, 0, 0},
    ClipCase{"dxDownToOne", AVK_3, At::Size2, AVK_DOWN, 0, 0, -1, 0},
    ClipCase{"dyDownToOne", AVK_4, At::Size2, AVK_DOWN, 0, 0, 0, -1}};

TEST_F(MappingPageTest, ClipStepStopsAtTheViewAreaBounds) {
  openPage(CLIP_RECT);
  const AEERect v = app->viewRect;
  for (const ClipCase& c : CLIP_CASES) {
    SCOPED_TRACE(c.name);
    // Each case starts from this rectangle, clear of the top left corner, and moves only what it
    // needs. The sums are int, and braces would not accept them for int16 fields without the
    // casts.
    AEERect r{static_cast<int16>(v.x + 10), static_cast<int16>(v.y + 10), 30, 30};
    switch (c.at) {
      // The right sides now meet: in a view from 0 to 176, a width of 30 gives x 146, and one more
      // in x or dx would pass the edge.
      case At::RightEdge: r.x = static_cast<int16>(v.x + v.dx - r.dx); break;
      case At::LeftEdge: r.x = v.x; break;
      case At::TopEdge: r.y = static_cast<int16>(v.y + 1); break;
      case At::BottomEdge: r.y = static_cast<int16>(v.y + v.dy - r.dy); break;
      case At::OneIn: r.x = static_cast<int16>(v.x + 1); r.y = static_cast<int16>(v.y + 2); break;
      case At::Size1: r.dx = 1; r.dy = 1; break;
      case At::Size2: r.dx = 2; r.dy = 2; break;
    }
    I3D_SetClipRect(app->i3d, &r);
    ASSERT_TRUE(key(c.select));
    ASSERT_TRUE(press(c.key));
    const AEERect e{static_cast<int16>(r.x + c.dx), static_cast<int16>(r.y + c.dy),
                    static_cast<int16>(r.dx + c.ddx), static_cast<int16>(r.dy + c.ddy)};
    const AEERect got = clip();
    EXPECT_TRUE(SameRect(got, e)) << got.x << "," << got.y << "," << got.dx << "," << got.dy;
  }
}

TEST_F(MappingPageTest, BlockedStepStillSetsTheRectangle) {
  openPage(CLIP_RECT);
  const AEERect v = app->viewRect;
  AEERect r{v.x, static_cast<int16>(v.y + 5), 30, 30};
  I3D_SetClipRect(app->i3d, &r);
  // If the blocked step skipped the engine call, this failure would hit the widening below and dx
  // would stay at 30.
  handset().faults().failNext("I3D_SetClipRect");
  ASSERT_TRUE(press(AVK_DOWN));  // x at viewRect.x: blocked, still set
  ASSERT_TRUE(key(AVK_3));
  ASSERT_TRUE(press(AVK_UP));
  EXPECT_EQ(clip().dx, 31);
}

TEST_F(MappingPageTest, ClrRestoresTheSceneRectangleAtOnce) {
  openPage(CLIP_RECT);
  ASSERT_TRUE(key(AVK_2));
  ASSERT_TRUE(press(AVK_UP));
  ASSERT_TRUE(key(AVK_CLR));
  // The rectangle is back as soon as the key is handled, while the state changes only with the
  // next frames. The second comparison makes sure that those frames do not set the page's
  // rectangle again.
  EXPECT_TRUE(SameRect(clip(), app->sceneRect));
  EXPECT_EQ(app->state, STATE_CLIP_RECT);
  frames();
  EXPECT_EQ(app->state, STATE_PROJECTION_MENU);
  EXPECT_TRUE(SameRect(clip(), app->sceneRect));
}

}  // namespace
}  // namespace pages_test
