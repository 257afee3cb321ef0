// The focal-length and view-depth pages: steps, limits and panel lines.
#include <cstdio>
#include <string>

#include "page_fixture.h"

namespace pages_test {
namespace {

class ProjectionPageTest : public PageTest {
 protected:
  // Asks the engine instead of the applet, so the tests see the value that is really in force.
  uint16 focal() {
    uint16 f = 0;
    I3D_GetFocalLength(app->i3d, &f);
    return f;
  }
  void depth(uint16* nearPlane, uint16* farPlane) {
    I3D_GetViewDepth(app->i3d, nearPlane, farPlane);
  }
  Band panelLine(int n) { return capture(panelLineY(n, app->lineHeight), app->lineHeight); }
  Band expectedLine(int n, const char* text, RGBVAL colour) {
    // Text starts 3 pixels inside the panel and fills one line height, the same rows that
    // panelLine captures.
    return reference(panelLineY(n, app->lineHeight), app->lineHeight, app->panelRect.x + 3,
                     {{text, colour}});
  }
};

struct FocalCase {
  uint16 start;
  uint16 key;
  uint16 expected;
};

// A step that would leave the range is dropped whole, not cut to the limit: 11 goes down to 1, but
// 10 stays 10 because the result would be 0. At the top, 32757 reaches 32767 while 32758 stays.
TEST_F(ProjectionPageTest, FocalLengthStepsByTenWithinOneTo32767) {
  openPage(FOCAL_LENGTH);
  EXPECT_EQ(focal(), 256);
  const FocalCase cases[] = {{256, AVK_DOWN, 246}, {16, AVK_DOWN, 6},       {6, AVK_DOWN, 6},
                             {10, AVK_DOWN, 10},   {11, AVK_DOWN, 1},       {256, AVK_UP, 266},
                             {32757, AVK_UP, 32767}, {32758, AVK_UP, 32758}, {32767, AVK_UP, 32767}};
  for (const FocalCase& c : cases) {
    // Set behind the page's back, so a correct result shows that the page steps from the engine's
    // current value.
    I3D_SetFocalLength(app->i3d, c.start);
    EXPECT_TRUE(press(c.key));
    EXPECT_EQ(focal(), c.expected) << "from " << c.start;
  }
}

// 256 less 25 steps of 10 is 6. The presses come without releases between them, and each must
// still count as one step.
TEST_F(ProjectionPageTest, TwentyFivePressesDownFromTheDefaultReachSix) {
  openPage(FOCAL_LENGTH);
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(press(AVK_DOWN));
  EXPECT_EQ(focal(), 6);
  frames();
  EXPECT_TRUE(panelLine(0) == expectedLine(0, "flength = 6", PAGE_SELECTED));
}

// The armed failure shows which press calls the engine. Were the first press to set 6 again, it
// would use up the failure, and the second would reach 16 instead of staying at 6.
TEST_F(ProjectionPageTest, FocalLengthAtItsLimitIsNotSetAgain) {
  openPage(FOCAL_LENGTH);
  I3D_SetFocalLength(app->i3d, 6);
  // A press at the limit must leave the armed failure for the next set.
  handset().faults().failNext("I3D_SetFocalLength");
  ASSERT_TRUE(press(AVK_DOWN));
  ASSERT_TRUE(press(AVK_UP));  // this set fails
  EXPECT_EQ(focal(), 6);
  ASSERT_TRUE(press(AVK_UP));
  EXPECT_EQ(focal(), 16);
}

struct DepthCase {
  const char* name;
  uint16 select;
  uint16 nearStart, farStart;
  uint16 key;
  uint16 nearExpected, farExpected;
};

// Both limits drop the step as a whole: far at 32760 would become 32770 and so stays, while 32757
// lands exactly on 32767. The near plane may pass the far one, from 3065 to 3075 against 3072.
const DepthCase DEPTH_CASES[] = {
    DepthCase{"nearUp", AVK_1, 1, 3072, AVK_UP, 11, 3072},
    DepthCase{"nearDownAtOne", AVK_1, 1, 3072, AVK_DOWN, 1, 3072},
    DepthCase{"nearDownToOne", AVK_1, 11, 3072, AVK_DOWN, 1, 3072},
    // No check between the planes.
    DepthCase{"nearPastFar", AVK_1, 3065, 3072, AVK_UP, 3075, 3072},
    DepthCase{"farUp", AVK_2, 1, 3072, AVK_UP, 1, 3082},
    DepthCase{"farAtTop", AVK_2, 1, 32760, AVK_UP, 1, 32760},
    DepthCase{"farToTop", AVK_2, 1, 32757, AVK_UP, 1, 32767},
    DepthCase{"farDown", AVK_2, 1, 3072, AVK_DOWN, 1, 3062}};

TEST_F(ProjectionPageTest, OnlyTheSelectedPlaneMovesWithinItsLimits) {
  openPage(VIEW_DEPTH);
  for (const DepthCase& c : DEPTH_CASES) {
    SCOPED_TRACE(c.name);
    // Both planes are set afresh for each case, so no case depends on the one before it.
    I3D_SetViewDepth(app->i3d, c.nearStart, c.farStart);
    ASSERT_TRUE(key(c.select));
    ASSERT_TRUE(press(c.key));
    uint16 n = 0, f = 0;
    depth(&n, &f);
    EXPECT_EQ(n, c.nearExpected);
    EXPECT_EQ(f, c.farExpected);
  }
}

// The reverse of the focal-length limit: here the press at the limit does call the engine. If it
// did not, the failure would hit the press up and near would remain 1 instead of reaching 11.
TEST_F(ProjectionPageTest, NearPlaneAtOneStaysButIsStillSet) {
  openPage(VIEW_DEPTH);
  handset().faults().failNext("I3D_SetViewDepth");
  ASSERT_TRUE(press(AVK_DOWN));  // sets (1, 3072) and uses up the failure
  ASSERT_TRUE(press(AVK_UP));
  uint16 n = 0, f = 0;
  depth(&n, &f);
  EXPECT_EQ(n, 11);
  EXPECT_EQ(f, 3072);
}

TEST_F(ProjectionPageTest, ViewDepthPanelAfterTheSetUp) {
  openPage(VIEW_DEPTH);
  EXPECT_TRUE(panelLine(0) == expectedLine(0, "nearPln = 1", PAGE_SELECTED));
  EXPECT_TRUE(panelLine(1) == expectedLine(1, "farPln = 3072", PAGE_TEXT));
  EXPECT_TRUE(panelLine(2) == expectedLine(2, "Model Z = 600", PAGE_TEXT));
  // Key 2 changes only which line has the selected colour; the values in the text stay the same.
  ASSERT_TRUE(key(AVK_2));
  frames();
  EXPECT_TRUE(panelLine(0) == expectedLine(0, "nearPln = 1", PAGE_TEXT));
  EXPECT_TRUE(panelLine(1) == expectedLine(1, "farPln = 3072", PAGE_SELECTED));
}

TEST_F(ProjectionPageTest, PlanesPastEachOtherAreShownAsTheEngineHoldsThem) {
  openPage(VIEW_DEPTH);
  I3D_SetViewDepth(app->i3d, 3065, 3072);
  ASSERT_TRUE(press(AVK_UP));
  frames();
  uint16 n = 0, f = 0;
  depth(&n, &f);
  char nearLine[32];
  char farLine[32];
  // The expected text is built from what the engine returns, so the panel is checked against the
  // engine and not against fixed numbers.
  std::snprintf(nearLine, sizeof(nearLine), "nearPln = %d", n);
  std::snprintf(farLine, sizeof(farLine), "farPln = %d", f);
  EXPECT_TRUE(panelLine(0) == expectedLine(0, nearLine, PAGE_SELECTED));
  EXPECT_TRUE(panelLine(1) == expectedLine(1, farLine, PAGE_TEXT));
}

TEST_F(ProjectionPageTest, ValuesOutliveThePageUntilTheNextTopicEntry) {
  openPage(FOCAL_LENGTH);
  ASSERT_TRUE(press(AVK_UP));
  ASSERT_TRUE(key(AVK_CLR));
  // CLR only queues the switch, so a frame must run before the menu can take the next command. The
  // menu commands themselves switch at once, as openPage relies on.
  frames();
  ASSERT_EQ(app->state, STATE_PROJECTION_MENU);
  EXPECT_EQ(focal(), 266);
  ASSERT_TRUE(command(VIEW_DEPTH.item));
  ASSERT_TRUE(key(AVK_2));
  ASSERT_TRUE(press(AVK_DOWN));
  ASSERT_TRUE(key(AVK_CLR));
  frames();
  ASSERT_TRUE(command(FOCAL_LENGTH.item));
  EXPECT_EQ(focal(), 266);
  uint16 n = 0, f = 0;
  depth(&n, &f);
  // One press down took far from 3072 to 3062, and opening the focal-length page afterwards must
  // not restore it.
  EXPECT_EQ(f, 3062);
  // The choice of the far plane, made with key 2, is kept as well after its page has closed.
  EXPECT_EQ(app->depthSelect, 1u);
}

}  // namespace
}  // namespace pages_test
