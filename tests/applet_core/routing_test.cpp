// HandleAppEvent's routing table: who gets each event in each state.
#include <string>

#include "applet_fixture.h"

namespace quandrix_test {
namespace {

using RoutingTest = AppletTest;

struct RoutedEvent {
  uint16 code;
  uint16 first;
};

// Includes commands 2 and 13, which the main menu accepts as topics, so a refusal in the intro is
// down to the state and not to the item.
constexpr RoutedEvent kInputEvents[] = {
    {EVT_KEY, AVK_SELECT},      {EVT_KEY, AVK_CLR},     {EVT_KEY_PRESS, AVK_UP},
    {EVT_KEY_RELEASE, AVK_UP},  {EVT_COMMAND, 2},       {EVT_COMMAND, 13},
};

TEST_F(RoutingTest, TheIntroAnswersNoKeyOrCommand) {
  for (const RoutedEvent& e : kInputEvents) {
    // Cleared for each event, so that the line found was written for this event and not for an
    // earlier one.
    handset.clearLog();
    EXPECT_FALSE(handset.sendEvent(e.code, e.first)) << e.code;
    EXPECT_TRUE(logHas("Event: " + std::to_string(e.code) + ", wParam: " +
                       std::to_string(e.first)));
    EXPECT_EQ(app->state, STATE_INTRO);
  }
  EXPECT_EQ(app->mainMenu, nullptr);
  EXPECT_EQ(app->topicMenu, nullptr);
}

TEST_F(RoutingTest, OnlyEvtKeyReachesTheMainMenu) {
  startToMainMenu();
  const uint16 first = IMENUCTL_GetSel(app->mainMenu);
  // One key stroke arrives as three events: press, key and release. If the menu were given all of
  // them, a single stroke could move the selection more than once.
  EXPECT_FALSE(handset.sendEvent(EVT_KEY_PRESS, AVK_DOWN));
  EXPECT_FALSE(handset.sendEvent(EVT_KEY_RELEASE, AVK_DOWN));
  EXPECT_EQ(IMENUCTL_GetSel(app->mainMenu), first);
  EXPECT_TRUE(handset.sendEvent(EVT_KEY, AVK_DOWN));
  EXPECT_NE(IMENUCTL_GetSel(app->mainMenu), first);
  EXPECT_EQ(app->state, STATE_MAIN_MENU);
}

TEST_F(RoutingTest, MainMenuAcceptsOnlyItsFourTopics) {
  startToMainMenu();
  // Values next to the topic items and items of topic pages. None may create a topic menu or
  // change the state.
  for (uint16 item : {0, 1, 5, 12, 14, 5017}) {
    EXPECT_FALSE(handset.sendEvent(EVT_COMMAND, item)) << item;
    EXPECT_EQ(app->state, STATE_MAIN_MENU);
    EXPECT_EQ(app->topicMenu, nullptr);
  }
  EXPECT_TRUE(IMENUCTL_IsActive(app->mainMenu));
}

TEST_F(RoutingTest, SuspendedPageGetsOnlyKeyReleases) {
  enterPage(2, 5);
  ASSERT_EQ(app->state, STATE_ROTATE);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_SUSPEND));
  EXPECT_FALSE(handset.sendEvent(EVT_KEY_PRESS, AVK_UP));
  EXPECT_FALSE(handset.sendEvent(EVT_KEY, AVK_POUND));
  EXPECT_FALSE(handset.sendEvent(EVT_COMMAND, 5));
  EXPECT_TRUE(handset.sendEvent(EVT_KEY_RELEASE, AVK_UP));
  // The release is answered but changes nothing. The same press and key take effect after the
  // resume, which shows that the suspension was what held them back.
  EXPECT_EQ(app->angles[0], 0);
  EXPECT_EQ(app->helpShown, 0);

  ASSERT_TRUE(handset.sendEvent(EVT_APP_RESUME));
  EXPECT_TRUE(handset.sendEvent(EVT_KEY_PRESS, AVK_UP));
  EXPECT_EQ(app->angles[0], 32);
  EXPECT_TRUE(handset.sendEvent(EVT_KEY, AVK_POUND));
  EXPECT_EQ(app->helpShown, 1);
}

TEST_F(RoutingTest, Event405IsAnsweredTrueInEveryState) {
  EXPECT_TRUE(handset.sendEvent(EVT_UNNAMED_405));  // created, not started
  startToMainMenu();
  const DemoState real = app->state;
  for (DemoState state = STATE_INTRO; state <= STATE_PERSPECTIVE; ++state) {
    for (uint8 suspended : {0, 1}) {
      // State and flag are written directly, without the menus and scene that go with them. That
      // works here because the answer to this event does not depend on them. The real values must
      // be put back before any other event is sent.
      app->state = state;
      app->suspended = suspended;
      EXPECT_TRUE(handset.sendEvent(EVT_UNNAMED_405)) << state << "/" << int(suspended);
      EXPECT_EQ(app->state, state);
    }
  }
  app->state = real;
  app->suspended = 0;
  EXPECT_FALSE(handset.sendEvent(0x404));
  EXPECT_FALSE(handset.sendEvent(0x300));
}

TEST_F(RoutingTest, EveryEventIsLoggedOnArrival) {
  startToMainMenu();
  handset.clearLog();
  handset.sendEvent(EVT_KEY, AVK_DOWN);
  handset.sendEvent(0x405, 7);
  handset.sendEvent(EVT_APP_SUSPEND);
  // The log prints decimal numbers: EVT_KEY with AVK_DOWN reads 256 and 57394, and 0x405 reads
  // 1029.
  EXPECT_TRUE(logHas("Event: 256, wParam: 57394"));
  EXPECT_TRUE(logHas("Event: 1029, wParam: 7"));
  EXPECT_TRUE(logHas("Event: 2, wParam: 0"));
}

}  // namespace
}  // namespace quandrix_test
