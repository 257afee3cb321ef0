/*
 * Sets the applet up on a handset for each test and takes it down again. The module is loaded
 * before the applet is created, and releaseAll undoes the two in reverse order. The helpers build
 * on each other: enterPage goes through enterTopic, and that through startToMainMenu.
 */
#include "applet_fixture.h"

#include <algorithm>

#include "applet/platform/aee_module.h"

namespace quandrix_test {

void AppletTest::SetUp() {
  ASSERT_EQ(handset.loadModule(AEEMod_Load), 0);
  ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
  app = reinterpret_cast<DemoApp*>(handset.applet());
  ASSERT_NE(app, nullptr);
}

void AppletTest::TearDown() {
  if (!released) releaseAll();
}

bool AppletTest::start() { return handset.sendEvent(EVT_APP_START); }

void AppletTest::startToMainMenu() {
  ASSERT_TRUE(start());
  ASSERT_EQ(app->state, STATE_MAIN_MENU);
}

void AppletTest::enterTopic(uint16 item) {
  startToMainMenu();
  // A failed ASSERT in startToMainMenu leaves only that helper, so this event is still sent.
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, item));
}

void AppletTest::enterPage(uint16 topicItem, uint16 pageItem) {
  enterTopic(topicItem);
  ASSERT_TRUE(handset.sendEvent(EVT_COMMAND, pageItem));
}

int AppletTest::releaseAll() {
  // Keeps TearDown from releasing a second time when a test has already called this.
  released = true;
  app = nullptr;
  handset.releaseApplet();
  handset.unloadModule();
  return handset.liveObjects();
}

int AppletTest::logCount(const std::string& line) const {
  const auto& log = handset.log();
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

bool AppletTest::logHas(const std::string& line) const { return logCount(line) > 0; }

std::uint64_t AppletTest::framesDuring(std::uint32_t ms) {
  const std::uint64_t before = handset.framesStarted();
  handset.advance(ms);
  return handset.framesStarted() - before;
}

}  // namespace quandrix_test
