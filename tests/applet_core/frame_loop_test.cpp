// The frame loop: frame events, the timer and its errors, the animation step.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "applet/core/frame_loop.h"
#include "applet/core/state_machine.h"
#include "applet/scene/model/mesh.h"
#include "applet/scene/scenes.h"
#include "applet_fixture.h"

namespace quandrix_test {
namespace {

using FrameLoopTest = AppletTest;

// Fields not set here are zero, so a test depends only on the type and the error code it passes.
FrameEvent MakeFrameEvent(int16 type, int16 errorCode = 0) {
  FrameEvent event = {};
  event.type = type;
  event.errorCode = errorCode;
  return event;
}

struct FrameTypeCase {
  int16 type;
  bool schedulesFrame;
  bool reportsError;
};

// Found by googletest through the argument's namespace, so a failed case is named by its type and
// not by a dump of its bytes.
void PrintTo(const FrameTypeCase& c, std::ostream* os) { *os << c.type; }

class FrameTypeTest : public AppletTest, public ::testing::WithParamInterface<FrameTypeCase> {};

// After a suspend nothing is armed, so whatever arms the timer is the event.
TEST_P(FrameTypeTest, OnlyFinishedAndFailedFramesScheduleTheNext) {
  const FrameTypeCase& c = GetParam();
  enterTopic(4);
  handset.advance(30);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_SUSPEND));
  // In these tests a non-null pfnCancel stands for an armed timer, and null for an idle one.
  ASSERT_EQ(app->frameTimer.pfnCancel, nullptr);
  handset.clearLog();

  // The code -7 goes into events of every type, so its absence from the log shows that the type,
  // not the code, decides whether an error is reported.
  const FrameEvent event = MakeFrameEvent(c.type, -7);
  OnFrameEvent(app, &event);

  EXPECT_EQ(app->frameTimer.pfnCancel != nullptr, c.schedulesFrame);
  EXPECT_EQ(logHas("Frame Error!"), c.reportsError);
  EXPECT_EQ(logHas("Error Code: -7"), c.reportsError);
  if (c.reportsError) {
    const auto& log = handset.log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "Frame Error!");
    EXPECT_EQ(log[1], "Error Code: -7");
  }
  // Checks the effect as well as the pointer: an armed timer must lead to a frame within 10 ms,
  // and an idle one must leave the count unchanged.
  EXPECT_EQ(framesDuring(10) > 0, c.schedulesFrame);
  EXPECT_EQ(app->state, STATE_LIGHTING_MENU);
}

// Types 3 and 4 both schedule a frame and only 4 logs an error, so a failed frame does not end the
// loop. Types 0, 1 and 5 do neither.
INSTANTIATE_TEST_SUITE_P(EveryType, FrameTypeTest,
                         ::testing::Values(FrameTypeCase{1, false, false},
                                           FrameTypeCase{5, false, false},
                                           FrameTypeCase{0, false, false},
                                           FrameTypeCase{3, true, false},
                                           FrameTypeCase{4, true, true}));

struct TimerErrorCase {
  int status;
  const char* message;
};

void PrintTo(const TimerErrorCase& c, std::ostream* os) { *os << c.status; }

class TimerErrorTest : public AppletTest, public ::testing::WithParamInterface<TimerErrorCase> {};

TEST_P(TimerErrorTest, AFailedArmingStopsTheLoopWithItsMessage) {
  const TimerErrorCase& c = GetParam();
  enterTopic(2);
  // Makes sure the loop was running, as the later count of zero would otherwise prove nothing.
  ASSERT_GT(framesDuring(50), 0u);
  handset.clearLog();
  // The fault is set while the loop runs, so it hits the arming that follows the next frame,
  // inside the 10 ms below.
  handset.faults().failNext("ISHELL_SetTimerEx", c.status);
  handset.advance(10);
  EXPECT_EQ(logCount(c.message), 1);
  // One failed arming is enough to stop the loop: nothing else arms the timer until an event
  // comes, so 200 ms pass without a frame.
  EXPECT_EQ(framesDuring(200), 0u);
  EXPECT_EQ(app->state, STATE_TRANSFORM_MENU);
  // A resume restarts the loop.
  ASSERT_TRUE(handset.sendEvent(EVT_APP_SUSPEND));
  ASSERT_TRUE(handset.sendEvent(EVT_APP_RESUME));
  EXPECT_GT(framesDuring(50), 0u);
}

// Statuses 2 and 9 have messages of their own; 1 and 14 share the general one, which covers the
// fallback with two different values.
INSTANTIATE_TEST_SUITE_P(EveryStatus, TimerErrorTest,
                         ::testing::Values(TimerErrorCase{2, "Error: Ran out of memory setting timer"},
                                           TimerErrorCase{9, "Error: Invalid time for timer"},
                                           TimerErrorCase{1, "Error: Couldn't set timer"},
                                           TimerErrorCase{14, "Error: Couldn't set timer"}));

// Returns a copy, so a picture taken earlier keeps its pixels when the next frame is drawn and the
// two can be compared.
std::vector<std::uint16_t> Screen(const host::Handset& handset) {
  const std::uint16_t* pixels = handset.screenPixels();
  return {pixels, pixels + handset.screenWidth() * handset.screenHeight()};
}

// The armed notify, called as the timer calls it, draws the same frame as
// the model kind's render pass.
TEST_F(FrameLoopTest, TheTimerRunsTheRenderPassOfTheModelKind) {
  enterPage(4, 12);
  handset.advance(30);
  ASSERT_NE(app->frameTimer.pfnCancel, nullptr);
  ASSERT_NE(app->frameTimer.pfnNotify, nullptr);
  EXPECT_EQ(app->frameTimer.pNotifyData, app);

  const PFNNOTIFY notify = app->frameTimer.pfnNotify;
  // With the timer cancelled, the direct call below is the only source of a frame, so the count
  // must rise by exactly one.
  CALLBACK_Cancel(&app->frameTimer);
  const std::uint64_t before = handset.framesStarted();
  notify(app);
  handset.runDue();
  EXPECT_EQ(handset.framesStarted(), before + 1);
  const std::vector<std::uint16_t> byTimer = Screen(handset);

  // The frame just drawn may have armed the timer again. Left armed, it could add a frame and
  // spoil the second count.
  CALLBACK_Cancel(&app->frameTimer);
  RenderBall(app);
  handset.runDue();
  EXPECT_EQ(handset.framesStarted(), before + 2);
  EXPECT_EQ(Screen(handset), byTimer);
}

// The window's frame step: moving the clock from one armed item to the next
// reaches the loop's next frame within one timer period, and the engine's
// last frame is there to count. The static main menu arms nothing.
TEST_F(FrameLoopTest, SteppingToTheNextDueItemReachesTheNextFrameWithinATimerPeriod) {
  startToMainMenu();
  std::uint32_t ms = 0;
  // Nothing is due in the main menu, so both calls must report false, and the clock has no item to
  // move to.
  EXPECT_FALSE(handset.msUntilNextDue(&ms));
  EXPECT_FALSE(handset.stepToNextDue());
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, 2));  // the Transform topic
  for (int frame = 0; frame < 5; ++frame) {
    const std::uint64_t frames = handset.framesStarted();
    const std::uint32_t begin = handset.uptimeMs();
    ASSERT_TRUE(handset.msUntilNextDue(&ms));
    EXPECT_LE(ms, static_cast<std::uint32_t>(FRAME_TIMER_MS));
    int steps = 0;
    // A step may run an item that starts no frame, so stepping goes on until the count changes.
    // The limit of 10 makes a stalled loop fail the test instead of hanging it.
    while (handset.framesStarted() == frames && steps < 10) {
      ASSERT_TRUE(handset.stepToNextDue());
      ++steps;
    }
    EXPECT_EQ(handset.framesStarted(), frames + 1);
    // Measured over all the steps of one frame, so several short steps must together stay within
    // the period.
    EXPECT_LE(handset.uptimeMs() - begin, static_cast<std::uint32_t>(FRAME_TIMER_MS));
  }
  EXPECT_GT(handset.frameTriangles(), 0u);
  EXPECT_EQ(releaseAll(), 0);
  EXPECT_EQ(handset.frameTriangles(), 0u);
}

// A kind without a render pass of its own keeps the loop going with the
// ladybug's.
TEST_F(FrameLoopTest, AnUnknownModelKindRendersTheLadybug) {
  enterPage(4, 12);
  handset.advance(30);
  // MODEL_NONE, a value of 6 and a negative one: the last two check that the choice of render pass
  // copes with numbers that belong to no kind.
  for (ModelKind kind : {MODEL_NONE, ModelKind{6}, ModelKind{-1}}) {
    app->modelKind = kind;
    // The notify is chosen when the timer is armed, so the loop has to run on before pfnNotify
    // reflects the new kind.
    handset.advance(30);  // arms the timer with this kind
    ASSERT_NE(app->frameTimer.pfnCancel, nullptr) << kind;
    const PFNNOTIFY notify = app->frameTimer.pfnNotify;
    CALLBACK_Cancel(&app->frameTimer);
    notify(app);
    handset.runDue();
    const std::vector<std::uint16_t> byTimer = Screen(handset);
    // Cancelled again so that the picture compared below comes from RenderLadybug alone.
    CALLBACK_Cancel(&app->frameTimer);
    RenderLadybug(app);
    handset.runDue();
    EXPECT_EQ(Screen(handset), byTimer) << kind;
  }
}

struct AnimationCase {
  const char* name;
  uint16 topicItem;
  uint16 pageItem;
  bool turns;
};

void PrintTo(const AnimationCase& c, std::ostream* os) { *os << c.name; }

class AnimationTest : public AppletTest, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(AnimationTest, AnimationEventsTurnOnlyTheTextureAndBlendingCubes) {
  const AnimationCase& c = GetParam();
  enterPage(c.topicItem, c.pageItem);
  handset.sendEvent(EVT_APP_SUSPEND);  // the engine's own events stay out of the count
  // With a step of 5 these values cover three cases: 4095 passes a full turn and restarts at 0,
  // not at the remainder; -4090 becomes -4085; and 0 becomes 5.
  app->angles[0] = 4095;
  app->angles[1] = -4090;
  app->angles[2] = 0;
  // Taken after the angles change but before the event, so a difference later means the event
  // rebuilt the matrix.
  const Matrix before = app->modelMatrix;

  const FrameEvent event = MakeFrameEvent(FRAME_EVENT_ANIMATE);
  OnFrameEvent(app, &event);

  if (c.turns) {
    EXPECT_EQ(app->angles[0], 0);  // 4100 is past a turn
    EXPECT_EQ(app->angles[1], -4085);
    EXPECT_EQ(app->angles[2], 5);
    // Rebuilt from the base matrix with the scene's translation.
    EXPECT_EQ(app->modelMatrix.m[3], app->translation.x);
    EXPECT_EQ(app->modelMatrix.m[7], app->translation.y);
    EXPECT_EQ(app->modelMatrix.m[11], app->translation.z);
    // The translation alone could match an untouched matrix, so the whole matrix must differ too.
    EXPECT_NE(0, std::memcmp(&before, &app->modelMatrix, sizeof(Matrix)));
  } else {
    EXPECT_EQ(app->angles[0], 4095);
    EXPECT_EQ(app->angles[2], 0);
    EXPECT_EQ(0, std::memcmp(&before, &app->modelMatrix, sizeof(Matrix)));
  }
  EXPECT_EQ(app->frameTimer.pfnCancel, nullptr);  // animation schedules nothing
}

// Perspective shares topic 13 with the two turning pages, so it shows that the page, not the
// topic, decides. Light and Rotate stand for other topics.
INSTANTIATE_TEST_SUITE_P(Pages, AnimationTest,
                         ::testing::Values(AnimationCase{"Texture", 13, 14, true},
                                           AnimationCase{"Blending", 13, 15, true},
                                           AnimationCase{"Perspective", 13, 16, false},
                                           AnimationCase{"Light", 4, 11, false},
                                           AnimationCase{"Rotate", 2, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoopTest, TheBlendingPageGivesEveryCubeVertexTheCurrentAlpha) {
  enterPage(13, 15);
  handset.sendEvent(EVT_APP_SUSPEND);
  // Stops the test here if the page built no mesh, since the loop below reads through the pointer.
  ASSERT_NE(app->cubeMesh, nullptr);
  app->alpha = 93;
  const FrameEvent event = MakeFrameEvent(FRAME_EVENT_ANIMATE);
  OnFrameEvent(app, &event);
  for (uint32 i = 0; i < app->cubeMesh->vertexCount; ++i) {
    // ASSERT ends the test at the first wrong vertex, so one fault does not give a message for
    // every vertex.
    ASSERT_EQ(app->cubeMesh->vertices[i].a, 93) << i;
  }
}

TEST_F(FrameLoopTest, TheTexturePageLeavesTheCubeAlphaAlone) {
  enterPage(13, 14);
  handset.sendEvent(EVT_APP_SUSPEND);
  const uint8 original = app->cubeMesh->vertices[0].a;
  // One more than the original always differs from it: 255 wraps to 0 in the cast. If the page
  // copied alpha to the cube, the comparison would fail.
  app->alpha = static_cast<uint8>(original + 1);
  const FrameEvent event = MakeFrameEvent(FRAME_EVENT_ANIMATE);
  OnFrameEvent(app, &event);
  EXPECT_EQ(app->cubeMesh->vertices[0].a, original);
}

TEST_F(FrameLoopTest, AFrameThatSwitchesToATopicMenuDrawsThePanelOverThePageAndGoesOn) {
  enterPage(4, 11);
  handset.advance(30);
  sendKey(AVK_CLR);
  handset.clearLog();
  // The key alone is not enough; the clock must move so that a frame can carry out the switch. The
  // log is cleared first, so an error found below belongs to that frame.
  handset.advance(10);
  EXPECT_EQ(app->state, STATE_LIGHTING_MENU);
  EXPECT_NE(app->frameTimer.pfnCancel, nullptr);
  EXPECT_FALSE(logHas("Error going to menu"));
  // Samples a pixel near the left edge of the panel's top row, which must be black once the panel
  // covers the page.
  EXPECT_EQ(handset.screenPixelRgb(5, app->panelRect.y), 0x000000u);
}

// A loop stopped by a failed arming or a refused frame still carries CLR
// out, and a one-off failure is over with the next key.
struct StalledLoopCase {
  const char* name;
  const char* operation;
  bool always;
  uint16 topicItem;
  uint16 pageItem;  // 0: CLR in the topic menu
  DemoState afterClr;
};

void PrintTo(const StalledLoopCase& c, std::ostream* os) { *os << c.name; }

class StalledLoopTest : public AppletTest, public ::testing::WithParamInterface<StalledLoopCase> {};

TEST_P(StalledLoopTest, ClrIsCarriedOutAndTheLoopRestartsOnTheNextKey) {
  const StalledLoopCase& c = GetParam();
  if (c.pageItem == 0) {
    enterTopic(c.topicItem);
  } else {
    enterPage(c.topicItem, c.pageItem);
  }
  handset.advance(30);
  // failNext is used up by one call, while failAlways stays in force through the key press until
  // the faults are cleared at the end.
  if (c.always) {
    handset.faults().failAlways(c.operation);
  } else {
    handset.faults().failNext(c.operation);
  }
  handset.advance(30);
  // Confirms that the fault stopped the loop, as the key would otherwise be handled by ordinary
  // frames and the case would test nothing.
  ASSERT_EQ(framesDuring(100), 0u) << "the fault did not stop the loop";

  handset.pressKey(AVK_CLR);
  handset.advance(30);
  EXPECT_EQ(app->state, c.afterClr);
  // Zero means that no switch is left waiting; together with the state it shows that CLR was
  // carried out and not just noted.
  EXPECT_EQ(app->pendingSwitch, 0);
  if (c.afterClr == STATE_MAIN_MENU) {
    EXPECT_TRUE(IMENUCTL_IsActive(app->mainMenu));
    EXPECT_EQ(app->topicMenu, nullptr);
  } else {
    ASSERT_NE(app->topicMenu, nullptr);
    EXPECT_TRUE(IMENUCTL_IsActive(app->topicMenu));
  }
  // Frames are expected only in a topic state and after a one-off fault. TimerOnceOnAPage ends in
  // the lighting menu and runs again, TimerAlwaysOnAPage reaches its menu but stays still, and the
  // main menu draws no frames in any case.
  const bool loopRuns = IsTopicState(c.afterClr) && !c.always;
  EXPECT_EQ(framesDuring(100) > 0, loopRuns);
  handset.faults().clear();
}

// Covers each mix of timer or frame, once or always, and page or topic menu. CLR goes up one
// level: from a page to its topic's menu, from a topic menu to the main menu.
INSTANTIATE_TEST_SUITE_P(
    FailedTimerOrFrame, StalledLoopTest,
    ::testing::Values(
        StalledLoopCase{"TimerOnceOnAPage", "ISHELL_SetTimerEx", false, 4, 11,
                        STATE_LIGHTING_MENU},
        StalledLoopCase{"TimerAlwaysOnAPage", "ISHELL_SetTimerEx", true, 2, 6,
                        STATE_TRANSFORM_MENU},
        StalledLoopCase{"TimerOnceInATopicMenu", "ISHELL_SetTimerEx", false, 3, 0,
                        STATE_MAIN_MENU},
        StalledLoopCase{"TimerAlwaysInATopicMenu", "ISHELL_SetTimerEx", true, 13, 0,
                        STATE_MAIN_MENU},
        StalledLoopCase{"FrameOnceOnAPage", "I3D_StartFrame", false, 13, 16, STATE_TEXTURE_MENU},
        StalledLoopCase{"FrameAlwaysOnAPage", "I3D_StartFrame", true, 3, 7,
                        STATE_PROJECTION_MENU},
        StalledLoopCase{"FrameOnceInATopicMenu", "I3D_StartFrame", false, 4, 0, STATE_MAIN_MENU},
        StalledLoopCase{"FrameAlwaysInATopicMenu", "I3D_StartFrame", true, 2, 0,
                        STATE_MAIN_MENU}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoopTest, AnyKeyOnAPageRestartsALoopStoppedByAFailedArming) {
  enterPage(4, 12);
  handset.advance(30);
  handset.faults().failNext("ISHELL_SetTimerEx");
  handset.advance(30);
  ASSERT_EQ(framesDuring(100), 0u);
  // Uses a key other than CLR, so the restart cannot come from a change of state. helpShown below
  // shows that the key also did its own work.
  EXPECT_TRUE(sendKey(AVK_POUND));
  EXPECT_GT(framesDuring(50), 0u);
  EXPECT_EQ(app->helpShown, 1);
}

TEST_F(FrameLoopTest, AFrameThatComesBackAfterTheStopDrawsNothingAndSchedulesNothing) {
  enterPage(3, 8);
  handset.advance(30);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_STOP));
  // Taken after the stop, so whatever the stop itself draws is not counted as a late frame's work.
  const std::vector<std::uint16_t> screen = Screen(handset);
  // In a running applet a finished and a failed frame both schedule the next one, so these are the
  // two events that could wrongly wake a stopped loop.
  for (int16 type : {FRAME_EVENT_DONE, FRAME_EVENT_ERROR}) {
    const FrameEvent event = MakeFrameEvent(type);
    OnFrameEvent(app, &event);
  }
  EXPECT_EQ(app->frameTimer.pfnCancel, nullptr);
  EXPECT_EQ(framesDuring(100), 0u);
  EXPECT_EQ(Screen(handset), screen);
}

}  // namespace
}  // namespace quandrix_test
