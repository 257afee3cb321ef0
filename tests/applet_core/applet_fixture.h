// A handset with the applet module linked in, started into its main menu.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "applet/core/demo_app.h"
#include "host/handset.h"

namespace quandrix_test {

class AppletTest : public ::testing::Test {
 protected:
  // Loads the module and creates the applet; nothing is started yet.
  void SetUp() override;
  void TearDown() override;

  // EVT_APP_START, and its answer.
  bool start();
  // Starts and checks the main menu is up.
  void startToMainMenu();
  // Chooses a topic from the main menu (its first frame has run).
  void enterTopic(uint16 item);
  // Chooses a topic, then one of its pages.
  void enterPage(uint16 topicItem, uint16 pageItem);
  // Releases the applet and the module; the live-object count after it.
  int releaseAll();

  bool sendKey(uint16 key) { return handset.sendEvent(EVT_KEY, key); }
  bool logHas(const std::string& line) const;
  int logCount(const std::string& line) const;
  // Frames handed to the engine during ms of virtual time.
  std::uint64_t framesDuring(std::uint32_t ms);

  static host::HandsetOptions QuietOptions() {
    host::HandsetOptions options;
    options.logToStderr = false;  // the log is read through handset.log()
    return options;
  }

  host::Handset handset{QuietOptions()};
  DemoApp* app = nullptr;
  bool released = false;
};

}  // namespace quandrix_test
