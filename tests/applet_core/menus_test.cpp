// The main menu, the topic menus, the screen layout and the topic handlers.
#include <ostream>
#include <string>

#include "applet/platform/platform.h"
#include "applet_fixture.h"

namespace quandrix_test {
namespace {

using MenusTest = AppletTest;

// What entering a topic from the main menu must produce. firstPage serves twice: it is the item
// selected on entry, and later the command that must be refused once the menu is gone.
struct TopicCase {
  const char* name;
  uint16 item;
  DemoState menuState;
  int16 sceneHeight;  // on 176 x 208
  ModelKind scene;
  uint16 firstPage;
};

void PrintTo(const TopicCase& c, std::ostream* os) { *os << c.name; }

// The scene height also fixes the panel, which gets the rest of the 208 rows: 145 leaves 63 rows
// and 140 leaves 68.
constexpr TopicCase kTopics[] = {
    {"Transform", 2, STATE_TRANSFORM_MENU, 145, MODEL_LADYBUG, 5},
    {"Projection", 3, STATE_PROJECTION_MENU, 145, MODEL_LADYBUG, 7},
    {"Lighting", 4, STATE_LIGHTING_MENU, 140, MODEL_SPHERE, 11},
    {"TexturesAndBlending", 13, STATE_TEXTURE_MENU, 140, MODEL_CUBE, 14},
};

class TopicTest : public AppletTest, public ::testing::WithParamInterface<TopicCase> {};

// Takes width and height, not the right and bottom edges. A failure is reported at the lines in
// here, so the label is what tells which rectangle was wrong.
void ExpectRect(const AEERect& r, int x, int y, int dx, int dy, const char* what) {
  EXPECT_EQ(r.x, x) << what;
  EXPECT_EQ(r.y, y) << what;
  EXPECT_EQ(r.dx, dx) << what;
  EXPECT_EQ(r.dy, dy) << what;
}

TEST_P(TopicTest, EntryLaysOutTheScreenAndShowsTheSoftKeyMenuUnderTheScene) {
  const TopicCase& c = GetParam();
  enterTopic(c.item);
  // The heights in the table hold for this screen and line height, so the test stops here if the
  // fixture uses others. With h = 145 the view below the 15 title rows is 130 high, with h = 140
  // it is 125.
  ASSERT_EQ(handset.screenWidth(), 176);
  ASSERT_EQ(handset.screenHeight(), 208);
  ASSERT_EQ(app->lineHeight, 12);
  const int h = c.sceneHeight;
  EXPECT_EQ(app->state, c.menuState);
  ExpectRect(app->sceneRect, 0, 0, 176, h, "sceneRect");
  ExpectRect(app->panelRect, 0, h, 176, 208 - h, "panelRect");
  ExpectRect(app->titleRect, 0, 0, 176, 15, "titleRect");
  ExpectRect(app->viewRect, 0, 15, 176, h - 15, "viewRect");
  // The engine's clip covers the whole scene rectangle, title strip included, and not just
  // viewRect.
  AEERect clip = {};
  ASSERT_EQ(I3D_GetClipRect(app->i3d, &clip), 0);
  ExpectRect(clip, 0, 0, 176, h, "engine clip");

  EXPECT_EQ(app->modelKind, c.scene);
  EXPECT_FALSE(IMENUCTL_IsActive(app->mainMenu));
  ASSERT_NE(app->topicMenu, nullptr);
  EXPECT_TRUE(IMENUCTL_IsActive(app->topicMenu));
  EXPECT_EQ(IMENUCTL_GetSel(app->topicMenu), c.firstPage);
  EXPECT_FALSE(logHas("Error: Transform menu title not displayed"));

  // The scene keeps rendering behind the menu; the panel's top edge is the
  // black line under it.
  EXPECT_GT(framesDuring(100), 2u);
  // The scene takes rows 0 to h - 1, so row h is the first of the panel. One pixel near each end
  // is sampled to show that the line runs across the screen.
  EXPECT_EQ(handset.screenPixelRgb(5, h), 0x000000u);
  EXPECT_EQ(handset.screenPixelRgb(170, h), 0x000000u);
}

TEST_P(TopicTest, ClrReleasesTheMenuAtOnceAndShowsTheMainMenuAtTheNextFrame) {
  const TopicCase& c = GetParam();
  startToMainMenu();
  // The count without any topic objects. It is compared directly after CLR, before time moves on,
  // which shows that the topic menu is released in the key handler and not by the later frame.
  const int liveInMainMenu = handset.liveObjects();
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, c.item));
  handset.advance(30);
  ASSERT_GT(handset.liveObjects(), liveInMainMenu);

  EXPECT_TRUE(sendKey(AVK_CLR));
  EXPECT_EQ(app->topicMenu, nullptr);
  EXPECT_EQ(handset.liveObjects(), liveInMainMenu);
  // The two halves of leaving are separate: the menu is gone already, but the state stays the
  // topic's until a frame acts on the pending one. Until then the state alone does not say that
  // topicMenu exists.
  EXPECT_EQ(app->state, c.menuState);
  EXPECT_EQ(app->pendingState, STATE_MAIN_MENU);
  EXPECT_EQ(app->pendingSwitch, 1);
  EXPECT_FALSE(IMENUCTL_IsActive(app->mainMenu));

  // Before the frame: a second CLR finds no menu and sets the same switch;
  // another key has no menu to go to; a command enters no page.
  EXPECT_TRUE(sendKey(AVK_CLR));
  EXPECT_EQ(app->pendingState, STATE_MAIN_MENU);
  EXPECT_EQ(app->pendingSwitch, 1);
  EXPECT_FALSE(sendKey(AVK_DOWN));
  EXPECT_FALSE(handset.sendEvent(EVT_COMMAND, c.firstPage));
  EXPECT_EQ(app->state, c.menuState);

  handset.advance(20);
  EXPECT_EQ(app->state, STATE_MAIN_MENU);
  // STATE_INTRO is what pendingState goes back to once a switch is done. It does not announce a
  // return to the intro, as pendingSwitch is 0.
  EXPECT_EQ(app->pendingState, STATE_INTRO);
  EXPECT_EQ(app->pendingSwitch, 0);
  EXPECT_TRUE(IMENUCTL_IsActive(app->mainMenu));
  EXPECT_EQ(app->frameTimer.pfnCancel, nullptr);
  EXPECT_EQ(framesDuring(200), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryTopic, TopicTest, ::testing::ValuesIn(kTopics),
                         [](const auto& info) { return std::string(info.param.name); });

// menuState is both where the page is entered from and where CLR must lead. The Material and
// Perspective pages bring a scene of their own, while the other rows keep the scene that kTopics
// lists for the topic.
struct PageCase {
  const char* name;
  uint16 topicItem;
  uint16 pageItem;
  DemoState pageState;
  DemoState menuState;
  ModelKind scene;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageEntryTest : public AppletTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageEntryTest, CommandEntersThePageAndClrComesBackToTheTopicMenu) {
  const PageCase& c = GetParam();
  enterTopic(c.topicItem);
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, c.pageItem));
  EXPECT_EQ(app->state, c.pageState);
  EXPECT_EQ(app->modelKind, c.scene);
  // Entering a page deactivates the topic menu but keeps the object, so that coming back only has
  // to activate it again. Leaving the topic, in contrast, releases it.
  ASSERT_NE(app->topicMenu, nullptr);
  EXPECT_FALSE(IMENUCTL_IsActive(app->topicMenu));
  EXPECT_GT(framesDuring(100), 2u);

  EXPECT_TRUE(sendKey(AVK_CLR));
  // As in the topic menu, CLR is answered at once but the state changes at the next frame.
  EXPECT_EQ(app->state, c.pageState);
  EXPECT_EQ(app->pendingState, c.menuState);
  handset.advance(20);
  EXPECT_EQ(app->state, c.menuState);
  EXPECT_EQ(app->pendingSwitch, 0);
  EXPECT_TRUE(IMENUCTL_IsActive(app->topicMenu));
  // The page's scene stays under the topic menu, and keeps rendering.
  EXPECT_EQ(app->modelKind, c.scene);
  EXPECT_GT(framesDuring(100), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPageKind, PageEntryTest,
    ::testing::Values(
        PageCase{"Rotate", 2, 5, STATE_ROTATE, STATE_TRANSFORM_MENU, MODEL_LADYBUG},
        PageCase{"ClipRect", 3, 10, STATE_CLIP_RECT, STATE_PROJECTION_MENU, MODEL_LADYBUG},
        PageCase{"Light", 4, 11, STATE_LIGHT, STATE_LIGHTING_MENU, MODEL_SPHERE},
        PageCase{"Material", 4, 12, STATE_MATERIAL, STATE_LIGHTING_MENU, MODEL_BALL},
        PageCase{"Blending", 13, 15, STATE_BLENDING, STATE_TEXTURE_MENU, MODEL_CUBE},
        PageCase{"Perspective", 13, 16, STATE_PERSPECTIVE, STATE_TEXTURE_MENU, MODEL_FIELD}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenusTest, ATopicRefusesAnotherTopicsPages) {
  enterTopic(4);
  // Pages of the other topics, and with 13 an item that the main menu would accept. The topic menu
  // has to stay active after each refusal.
  for (uint16 item : {5, 7, 13, 14, 16}) {
    EXPECT_FALSE(handset.sendEvent(EVT_COMMAND, item)) << item;
    EXPECT_EQ(app->state, STATE_LIGHTING_MENU);
    EXPECT_TRUE(IMENUCTL_IsActive(app->topicMenu));
  }
}

TEST_F(MenusTest, EnteringTransformAgainStartsFromZeroAngles) {
  enterPage(2, 5);
  ASSERT_TRUE(handset.sendEvent(EVT_KEY_PRESS, AVK_UP));
  // One press adds 32 to an angle that was 0, which gives the later checks a value that differs
  // from a fresh start.
  ASSERT_EQ(app->angles[0], 32);
  sendKey(AVK_CLR);
  handset.advance(20);
  ASSERT_EQ(app->state, STATE_TRANSFORM_MENU);
  EXPECT_EQ(app->angles[0], 32);  // the topic menu keeps the page's turn
  sendKey(AVK_CLR);
  handset.advance(20);
  ASSERT_EQ(app->state, STATE_MAIN_MENU);
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, 2));
  // The angles are cleared when the topic is entered from the main menu, not when its page is
  // left.
  EXPECT_EQ(app->angles[0], 0);
  EXPECT_EQ(app->state, STATE_TRANSFORM_MENU);
}

TEST_F(MenusTest, AFailedMainMenuRedrawKeepsTheSwitchPendingAndTheLoopRunning) {
  enterTopic(3);
  handset.advance(30);
  sendKey(AVK_CLR);
  // Armed after CLR, so that it hits the redraw of the main menu in the next frame and nothing
  // before it.
  handset.faults().failNext("IMENUCTL_Redraw");
  handset.clearLog();
  // Long enough for the frame that fails, and short enough to look at the state before a retry
  // succeeds. State and pending switch are both kept, so a following frame tries again, and the
  // next 20 ms bring the main menu.
  handset.advance(10);
  EXPECT_TRUE(logHas("Error going to menu"));
  EXPECT_EQ(app->state, STATE_PROJECTION_MENU);
  EXPECT_EQ(app->pendingSwitch, 1);
  handset.advance(20);
  EXPECT_EQ(app->state, STATE_MAIN_MENU);
  EXPECT_EQ(framesDuring(100), 0u);
}

TEST_F(MenusTest, AMissingTitleStringLeavesTheTopicMenuInactive) {
  startToMainMenu();
  // The first string loaded after the command is the menu title. Without it the menu object exists
  // but is not activated, and the command still succeeds.
  handset.faults().failNext("ISHELL_LoadResString");
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, 4));
  ASSERT_NE(app->topicMenu, nullptr);
  EXPECT_FALSE(IMENUCTL_IsActive(app->topicMenu));
  EXPECT_EQ(app->state, STATE_LIGHTING_MENU);
  EXPECT_GT(framesDuring(100), 2u);  // the scene runs all the same
}

TEST_F(MenusTest, AnUndrawnTitleIsReportedAndTheMenuStillActivated) {
  startToMainMenu();
  // Unlike a title that cannot be loaded, one that cannot be drawn costs just a log line: the menu
  // goes active as usual.
  handset.faults().failNext("IDISPLAY_DrawText");
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, 13));
  EXPECT_TRUE(logHas("Error: Textures&Blending menu title not displayed"));
  EXPECT_TRUE(IMENUCTL_IsActive(app->topicMenu));
}

}  // namespace
}  // namespace quandrix_test
