// Start-up, stop, suspend, resume and the release of everything.
#include <ostream>
#include <string>
#include <vector>

#include "applet/core/applet.h"
#include "applet_fixture.h"

namespace quandrix_test {
namespace {

using LifecycleTest = AppletTest;

// The clock is read before and after startToMainMenu, so the 1500 ms bound covers the whole start.
// It is a lower bound, and a longer hold passes too.
TEST_F(LifecycleTest, StartHoldsTheIntroThenShowsTheMainMenu) {
  const std::uint32_t before = handset.uptimeMs();
  startToMainMenu();
  EXPECT_GE(handset.uptimeMs() - before, 1500u);
  EXPECT_TRUE(logHas("Event: 0, wParam: 0"));
  EXPECT_FALSE(logHas("Error: Can't draw intro screen"));
  ASSERT_NE(app->mainMenu, nullptr);
  EXPECT_TRUE(IMENUCTL_IsActive(app->mainMenu));
  // A topic menu is created when a topic is entered, so right after a start the pointer is still
  // null. Tests that look at topicMenu from the main menu have to allow for that.
  EXPECT_EQ(app->topicMenu, nullptr);
  EXPECT_EQ(app->mainMenuRect.dx, handset.screenWidth());
  EXPECT_EQ(app->mainMenuRect.dy, handset.screenHeight());
  EXPECT_EQ(app->textureImageId, 5012);
  // Nothing renders in the main menu.
  EXPECT_EQ(framesDuring(200), 0u);
}

// One fault and the applet's pointers as they stand after it. The flags are in order of creation,
// so the true ones in a row form an unbroken run from the left. A new object in the start needs
// its flag at the matching place.
struct FailedStartCase {
  const char* operation;
  // Which objects the start had created when it stopped.
  bool pageFont, normalFont, graphics, i3d, ladybug, sphere, meshes, mainMenu;
};

// GoogleTest calls this to print the parameter. The suite has no name generator, because an
// operation such as "create:0x0100A005" holds a colon, which a test name may not contain. The
// tests are therefore numbered, and this text is what tells the rows apart in a failure.
void PrintTo(const FailedStartCase& c, std::ostream* os) { *os << c.operation; }

class FailedStartTest : public AppletTest,
                        public ::testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedStartTest, FreeAppReleasesExactlyWhatWasCreated) {
  const FailedStartCase& c = GetParam();
  // The fault is armed before the start, so it hits the first call of that operation the start
  // makes. For I3DModel_Load that is the ladybug's load, which is why its row has the ladybug but
  // no sphere.
  handset.faults().failNext(c.operation);
  EXPECT_FALSE(start());
  EXPECT_NE(app->state, STATE_MAIN_MENU);
  // Presence is compared in both directions: an object missing too early and an object created
  // after the failure both fail the row.
  EXPECT_EQ(app->pageFont != nullptr, c.pageFont);
  EXPECT_EQ(app->normalFont != nullptr, c.normalFont);
  EXPECT_EQ(app->graphics != nullptr, c.graphics);
  EXPECT_EQ(app->i3d != nullptr, c.i3d);
  EXPECT_EQ(app->ladybugModel != nullptr, c.ladybug);
  EXPECT_EQ(app->sphereModel != nullptr, c.sphere);
  EXPECT_EQ(app->ballMesh != nullptr, c.meshes);
  EXPECT_EQ(app->mainMenu != nullptr, c.mainMenu);
  // Once the applet's fonts went in, the failed start put the display's back.
  if (app->prevNormalFont != nullptr) {
    // IDISPLAY_SetFont returns the font it replaces. Setting prevNormalFont and getting the same
    // pointer back shows that it was in the display already, and the call leaves the display as it
    // was. A null prevNormalFont means the start failed before it swapped the fonts, so there is
    // nothing to compare.
    EXPECT_EQ(IDISPLAY_SetFont(AppDisplay(app), AEE_FONT_NORMAL, app->prevNormalFont),
              app->prevNormalFont);
  }
  EXPECT_EQ(releaseAll(), 0);
}

// Each row stops the start at a later point. When a create call fails, the object's own flag is
// false, as mainMenu is for create:0x01003100. When a later call on a finished object fails, the
// flag stays true, as mainMenu does for IMENUCTL_DeleteAll and IMENUCTL_Redraw, and the release
// then has that object to free as well.
INSTANTIATE_TEST_SUITE_P(
    EveryStage, FailedStartTest,
    ::testing::Values(
        FailedStartCase{"create:0x0100A005", true, false, false, false, false, false, false,
                        false},
        FailedStartCase{"create:0x01013A83", true, true, true, false, false, false, false,
                        false},
        FailedStartCase{"I3DModel_Load", true, true, true, true, true, false, false, false},
        FailedStartCase{"create:0x01003100", true, true, true, true, true, true, true, false},
        FailedStartCase{"IMENUCTL_DeleteAll", true, true, true, true, true, true, true,
                        true},
        FailedStartCase{"IMENUCTL_Redraw", true, true, true, true, true, true, true, true}));

TEST_F(LifecycleTest, StopBeforeAnyFrameCancelsNothingAndPutsTheFontsBack) {
  startToMainMenu();
  // A null pfnCancel means that the callback is not pending. No frame loop runs in the main menu,
  // so the stop has to cope with a timer that was never set.
  EXPECT_EQ(app->frameTimer.pfnCancel, nullptr);
  EXPECT_TRUE(handset.sendEvent(EVT_APP_STOP));
  EXPECT_FALSE(logHas("Error setting font"));
  EXPECT_EQ(app->state, STATE_MAIN_MENU);
  // The applet's own fonts are out of the display again: they are the
  // applet's to release, and nothing else holds them.
  EXPECT_EQ(IDISPLAY_SetFont(AppDisplay(app), AEE_FONT_NORMAL, app->prevNormalFont),
            app->prevNormalFont);
  // The release comes after the font check above, which still needs the display and the fonts kept
  // in the applet.
  EXPECT_EQ(releaseAll(), 0);
}

TEST_F(LifecycleTest, StopWithoutPreviousFontsReportsEachAndSucceeds) {
  // The stop tries to put back two fonts and logs one line for each it does not have, hence the
  // count of 2. The missing fonts do not change the answer to the event.
  EXPECT_TRUE(handset.sendEvent(EVT_APP_STOP));  // never started: no fonts were kept
  EXPECT_EQ(logCount("Error setting font"), 2);
}

TEST_F(LifecycleTest, ResumeWithoutARenderPassRedrawsTheMenuAndFails) {
  enterTopic(3);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_SUSPEND));
  // The scene is taken away between suspend and resume, so the resume gets as far as the menu and
  // then fails at the render pass. That order explains the mix below: the event is refused, the
  // topic menu is active, and no frame loop has started.
  app->modelKind = MODEL_NONE;  // a scene that never got set up
  EXPECT_FALSE(handset.sendEvent(EVT_APP_RESUME));
  EXPECT_TRUE(logHas("Error: unknown model to draw"));
  EXPECT_TRUE(IMENUCTL_IsActive(app->topicMenu));
  EXPECT_EQ(framesDuring(100), 0u);
}

TEST_F(LifecycleTest, StopInATopicEndsTheFrameLoop) {
  enterTopic(4);
  // Frames must be seen before the stop, or the zero count after it would prove nothing about the
  // stop.
  EXPECT_GT(framesDuring(100), 0u);
  EXPECT_TRUE(handset.sendEvent(EVT_APP_STOP));
  EXPECT_EQ(app->frameTimer.pfnCancel, nullptr);
  EXPECT_EQ(framesDuring(200), 0u);
  EXPECT_EQ(releaseAll(), 0);
}

TEST_F(LifecycleTest, SuspendCancelsTheTimerAndDeactivatesTheMenus) {
  enterTopic(13);
  ASSERT_TRUE(IMENUCTL_IsActive(app->topicMenu));
  EXPECT_TRUE(handset.sendEvent(EVT_APP_SUSPEND));
  EXPECT_EQ(app->suspended, 1);
  EXPECT_EQ(app->frameTimer.pfnCancel, nullptr);
  EXPECT_FALSE(IMENUCTL_IsActive(app->topicMenu));
  EXPECT_FALSE(IMENUCTL_IsActive(app->mainMenu));
  EXPECT_EQ(framesDuring(200), 0u);
  // A suspend leaves the state alone. The resume depends on it to know which menu to activate and
  // whether to start the frame loop, as ResumeTest checks.
  EXPECT_EQ(app->state, STATE_TEXTURE_MENU);
}

// Describes how to reach a state and what a resume must bring back there. pageItem is looked at
// only when topicItem is not 0, because a page is reached through its topic.
struct ResumeCase {
  const char* name;
  uint16 topicItem;  // 0: stay in the main menu
  uint16 pageItem;   // 0: stay in the topic menu
  DemoState state;
  bool mainMenuActive;
  bool topicMenuActive;
  bool frameLoop;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class ResumeTest : public AppletTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, RestoresTheMenuAndTheFrameLoopOfTheState) {
  const ResumeCase& c = GetParam();
  if (c.topicItem == 0) {
    startToMainMenu();
  } else if (c.pageItem == 0) {
    enterTopic(c.topicItem);
  } else {
    enterPage(c.topicItem, c.pageItem);
  }
  handset.advance(50);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_SUSPEND));
  // The loop must be at rest before the resume, so that the frames counted at the end can be put
  // down to the resume alone.
  ASSERT_EQ(framesDuring(100), 0u);

  EXPECT_TRUE(handset.sendEvent(EVT_APP_RESUME));
  EXPECT_EQ(app->suspended, 0);
  EXPECT_EQ(app->state, c.state);
  EXPECT_EQ(static_cast<bool>(IMENUCTL_IsActive(app->mainMenu)), c.mainMenuActive);
  // In the MainMenu case no topic has been entered and there is no topic menu to ask, so that
  // row's topicMenuActive is not compared.
  if (app->topicMenu != nullptr) {
    EXPECT_EQ(static_cast<bool>(IMENUCTL_IsActive(app->topicMenu)), c.topicMenuActive);
  }
  EXPECT_EQ(framesDuring(100) > 0, c.frameLoop);
}

// The rows cover the three combinations: a menu without a loop, a menu over a running scene, and a
// page that runs with both menus inactive.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfState, ResumeTest,
    ::testing::Values(ResumeCase{"MainMenu", 0, 0, STATE_MAIN_MENU, true, false, false},
                      ResumeCase{"TopicMenu", 3, 0, STATE_PROJECTION_MENU, false, true, true},
                      ResumeCase{"Page", 4, 11, STATE_LIGHT, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, ResetDemoRestoresEngineDefaultsButKeepsTranslationAndAlpha) {
  enterPage(13, 15);
  handset.advance(30);
  // Three different values, one of them negative, so that a cleared, swapped or sign-changed axis
  // shows up in the comparison.
  const Vector translation = {0x10000, -0x20000, 0x30000};
  app->translation = translation;
  app->alpha = 77;
  app->angles[1] = 300;
  app->helpShown = 1;
  app->lightComponent = 4;
  // The engine is moved off its defaults first, or a reset that did nothing would pass: focal
  // length 900 must go back to 256, view depth 20 to 1000 must become 1 to 3072, and blending must
  // be off again.
  ASSERT_EQ(I3D_SetFocalLength(app->i3d, 900), 0);
  ASSERT_EQ(I3D_SetViewDepth(app->i3d, 20, 1000), 0);
  ASSERT_EQ(I3D_Enable(app->i3d, Blending, true), 0);

  ASSERT_TRUE(ResetDemo(app));

  EXPECT_EQ(app->translation.x, translation.x);
  EXPECT_EQ(app->translation.y, translation.y);
  EXPECT_EQ(app->translation.z, translation.z);
  EXPECT_EQ(app->alpha, 77);
  EXPECT_EQ(app->angles[1], 0);
  EXPECT_EQ(app->helpShown, 0);
  EXPECT_EQ(app->lightComponent, 0u);
  EXPECT_EQ(app->modelKind, MODEL_NONE);
  // The outputs start at 0, which is none of the expected values, so a getter that wrote nothing
  // would be noticed.
  uint16 focal = 0, nearZ = 0, farZ = 0;
  ASSERT_EQ(I3D_GetFocalLength(app->i3d, &focal), 0);
  ASSERT_EQ(I3D_GetViewDepth(app->i3d, &nearZ, &farZ), 0);
  EXPECT_EQ(focal, 256);
  EXPECT_EQ(nearZ, 1);
  EXPECT_EQ(farZ, 3072);
  int32 sx = 0, sy = 0, sfx = 0, sfy = 0;
  ASSERT_EQ(I3D_GetScreenMapping(app->i3d, &sx, &sy, &sfx, &sfy), 0);
  EXPECT_EQ(sx, 4096);
  EXPECT_EQ(sy, 4096);
  // The centre follows the screen size: on a 176 x 208 screen it is 88, 104.
  EXPECT_EQ(sfx, handset.screenWidth() / 2);
  EXPECT_EQ(sfy, handset.screenHeight() / 2);
  // Starts as true, the opposite of the expected answer, so that an untouched output fails the
  // check.
  boolean blending = true;
  ASSERT_EQ(I3D_IsEnabled(app->i3d, Blending, &blending), 0);
  EXPECT_FALSE(blending);
  Light light;
  // The light is not initialised before the call, so the test must stop here if the call fails.
  // The checks below would otherwise read indeterminate values.
  ASSERT_EQ(I3D_GetLight(app->i3d, LIGHT_SPECULAR, &light), 0);
  EXPECT_EQ(light.color.r, 128);
  EXPECT_EQ(light.color.a, 255);
  EXPECT_EQ(light.direction.z, 16384);
}

TEST_F(LifecycleTest, AFullSessionEndsWithNothingAlive) {
  enterPage(2, 5);
  handset.pressKey(AVK_UP);
  // A CLR only marks the switch as pending and the next frame carries it out. Each CLR therefore
  // needs time after it: the first leads from the page to the topic menu, the second to the main
  // menu.
  handset.advance(50);
  handset.pressKey(AVK_CLR);
  handset.advance(20);
  handset.pressKey(AVK_CLR);
  handset.advance(20);
  ASSERT_EQ(app->state, STATE_MAIN_MENU);
  EXPECT_TRUE(handset.sendEvent(EVT_APP_STOP));
  EXPECT_EQ(releaseAll(), 0);
}

TEST_F(LifecycleTest, ASecondStartWhileRunningIsRefusedAndLogged) {
  enterTopic(2);
  handset.advance(30);
  // The count is taken with the topic already running. If it is unchanged after the refused start,
  // that start has neither added objects nor released those in use.
  const int objects = handset.liveObjects();
  EXPECT_FALSE(start());
  EXPECT_EQ(logCount("Error: applet already started"), 1);
  EXPECT_EQ(handset.liveObjects(), objects);
  EXPECT_EQ(app->state, STATE_TRANSFORM_MENU);
  EXPECT_GT(framesDuring(50), 0u);  // the running topic goes on
  EXPECT_TRUE(handset.sendEvent(EVT_APP_STOP));
  EXPECT_EQ(releaseAll(), 0);
}

// Copies the pixels, so that the picture from before an event can be compared with the screen
// after it. The two pointers select the vector's range constructor. The rows are taken as packed,
// width times height pixels with no gap.
std::vector<std::uint16_t> Screen(const host::Handset& handset) {
  const std::uint16_t* pixels = handset.screenPixels();
  return {pixels, pixels + handset.screenWidth() * handset.screenHeight()};
}

// After a stop the applet neither draws nor takes keys until a new start.
struct AfterStopCase {
  const char* name;
  uint16 code;
  // The event's first parameter: a key code, a menu item, or 0 for the resume.
  uint16 first;
};

void PrintTo(const AfterStopCase& c, std::ostream* os) { *os << c.name; }

class AfterStopTest : public AppletTest, public ::testing::WithParamInterface<AfterStopCase> {};

TEST_P(AfterStopTest, TheEventIsRefusedAndNoFrameIsDrawn) {
  const AfterStopCase& c = GetParam();
  enterPage(3, 7);  // focal-length page
  handset.advance(30);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_STOP));
  handset.advance(30);  // a frame still in the engine comes back
  // Picture and frame count are taken after the wait above. Taken earlier, a frame finishing late
  // would look like one caused by the event.
  const std::vector<std::uint16_t> screen = Screen(handset);
  const std::uint64_t started = handset.framesStarted();

  EXPECT_FALSE(handset.sendEvent(c.code, c.first));
  handset.advance(100);
  EXPECT_EQ(handset.framesStarted(), started);
  EXPECT_EQ(Screen(handset), screen);
  EXPECT_EQ(app->state, STATE_FOCAL_LENGTH);
  // On a running page CLR sets this to 1. Here it has to stay 0, or a later frame would carry out
  // a switch nobody should have been able to ask for.
  EXPECT_EQ(app->pendingSwitch, 0);
  uint16 focal = 0;
  ASSERT_EQ(I3D_GetFocalLength(app->i3d, &focal), 0);
  // The same value that the ResetDemo test expects after a reset, so a key or command that still
  // changed the focal length would show.
  EXPECT_EQ(focal, 256);
  EXPECT_EQ(releaseAll(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfInput, AfterStopTest,
    ::testing::Values(AfterStopCase{"UpPress", EVT_KEY_PRESS, AVK_UP},
                      AfterStopCase{"ClrKey", EVT_KEY, AVK_CLR},
                      AfterStopCase{"Command", EVT_COMMAND, 8},
                      AfterStopCase{"Resume", EVT_APP_RESUME, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, StopThenStartRestartsInTheMainMenuWithoutLeaking) {
  startToMainMenu();
  // The baseline is taken in the main menu, the state the second start ends in. Equal counts then
  // mean that the topic, the page and the first start left nothing extra behind.
  const int afterFirstStart = handset.liveObjects();
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, 4));
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, 11));
  handset.advance(30);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_STOP));

  // No release comes between the stop and this start: the same applet object is started twice, and
  // the second start has to deal with what the first one left.
  ASSERT_TRUE(start());
  handset.advance(30);
  EXPECT_EQ(app->state, STATE_MAIN_MENU);
  EXPECT_EQ(app->topicMenu, nullptr);
  EXPECT_TRUE(IMENUCTL_IsActive(app->mainMenu));
  EXPECT_EQ(handset.liveObjects(), afterFirstStart);
  // The applet's fonts are in again and the demo runs as after a first start.
  EXPECT_EQ(IDISPLAY_SetFont(AppDisplay(app), AEE_FONT_NORMAL, app->normalFont), app->normalFont);
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, 3));
  EXPECT_GT(framesDuring(50), 0u);
  EXPECT_TRUE(handset.sendEvent(EVT_APP_STOP));
  EXPECT_EQ(releaseAll(), 0);
}

// The menus go at release also when they refuse to empty.
class MenuReleaseFaultTest : public AppletTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuReleaseFaultTest, BothMenusAreReleasedWhenDeleteAllFails) {
  const bool always = GetParam();
  enterTopic(13);
  handset.advance(30);
  ASSERT_NE(app->topicMenu, nullptr);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_STOP));
  if (always) {
    // Armed after the stop, so that a call made during the stop cannot use the fault up. The
    // single fault below depends on this most, since it has to hit the first DeleteAll of the
    // release.
    handset.faults().failAlways("IMENUCTL_DeleteAll");
  } else {
    handset.faults().failNext("IMENUCTL_DeleteAll");  // the topic menu's
  }
  EXPECT_EQ(releaseAll(), 0);
}

// Bool() yields false and then true, which gives TopicMenuOnce and then EveryMenu.
INSTANTIATE_TEST_SUITE_P(TopicMenuOnceOrEveryMenu, MenuReleaseFaultTest, ::testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "EveryMenu" : "TopicMenuOnce");
                         });

}  // namespace
}  // namespace quandrix_test
