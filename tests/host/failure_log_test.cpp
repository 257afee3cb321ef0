// Every platform or engine call of the applet that answers a failure shows
// in the debug log as "host: NAME failed: ...", with what it answered, and
// a call failing on every frame does not flood the log.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "applet/core/demo_app.h"
#include "applet/platform/aee_module.h"
#include "host/handset.h"

namespace {

// Turns off only the copy to stderr. The tests read the same lines through handset.log().
host::HandsetOptions quietOptions() {
  host::HandsetOptions o;
  o.logToStderr = false;
  return o;
}

class FailureLogTest : public ::testing::Test {
 protected:
  // Loads the module and creates the applet but does not send EVT_APP_START, so a test can set up
  // a fault before any start-up call is made.
  void SetUp() override {
    ASSERT_EQ(handset.loadModule(&AEEMod_Load), 0);
    ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
  }
  void TearDown() override {
    // Faults go first, so that one left by a test cannot disturb the shutdown. Then the applet is
    // stopped, released and its module unloaded, in that order.
    handset.faults().clear();
    handset.sendEvent(EVT_APP_STOP);
    handset.releaseApplet();
    handset.unloadModule();
  }
  std::vector<std::string> hostLinesAbout(const std::string& operation) const {
    std::vector<std::string> out;
    for (const std::string& l : handset.log()) {
      // rfind with position 0 can match only at the start of the line, so this is a prefix test.
      // Lines that merely mention the operation further on are left out.
      if (l.rfind("host: " + operation, 0) == 0) out.push_back(l);
    }
    return out;
  }
  // Compares whole lines, so a suffix such as a failure count would make the match fail.
  bool logHas(const std::string& line) const {
    for (const std::string& l : handset.log()) {
      if (l == line) return true;
    }
    return false;
  }
  std::string logText() const {
    std::string all;
    for (const std::string& l : handset.log()) all += l + "\n";
    return all;
  }

  host::Handset handset{quietOptions()};
};

// One start-up call to fail and the exact line it must leave in the log.
struct StartFault {
  const char* name;     // test name
  const char* fault;    // fault table name
  // What the failing call answers if it returns a status. Calls that return a pointer or a boolean
  // are logged as "none" or "false" instead, so the number does not appear in their lines.
  int status;
  const char* logLine;  // what the log must hold
};

// GoogleTest finds this by argument type and prints the fault's name for a failing case instead of
// the raw bytes of the struct.
void PrintTo(const StartFault& c, std::ostream* os) { *os << c.fault; }

class FailedStartLogTest : public FailureLogTest,
                           public ::testing::WithParamInterface<StartFault> {};

TEST_P(FailedStartLogTest, TheFailingCallIsLoggedWithWhatItAnswered) {
  const StartFault& c = GetParam();
  // Must come before the start event, since the call to fail is made while that event is handled.
  // The event's own answer is not checked, only the log.
  handset.faults().failNext(c.fault, c.status);
  handset.sendEvent(EVT_APP_START);
  EXPECT_TRUE(logHas(c.logLine)) << logText();
}

// "create:" with a class id fails the creation of that class alone, while "ISHELL_CreateInstance"
// fails whichever creation comes next. The AnyCreation row therefore depends on 0x0100A004 being
// the first object created at start, and changes if the applet's start order does.
INSTANTIATE_TEST_SUITE_P(
    StartUpCalls, FailedStartLogTest,
    ::testing::Values(
        StartFault{"EngineCreation", "create:0x01013A83", 2,
                   "host: ISHELL_CreateInstance(0x01013A83) failed: status 2"},
        StartFault{"AnyCreation", "ISHELL_CreateInstance", 1,
                   "host: ISHELL_CreateInstance(0x0100A004) failed: status 1"},
        StartFault{"ModelLoad", "I3DModel_Load", 3,
                   "host: I3DModel_Load(\"ladybug.vxm\") failed: status 3"},
        StartFault{"Destination", "I3D_SetDestination", 1,
                   "host: I3D_SetDestination failed: status 1"},
        StartFault{"DeviceBitmap", "IDISPLAY_GetDeviceBitmap", 5,
                   "host: IDISPLAY_GetDeviceBitmap failed: status 5"},
        StartFault{"IntroPicture", "ISHELL_LoadResObject", 1,
                   "host: ISHELL_LoadResObject failed: none"},
        StartFault{"Font", "IDISPLAY_SetFont", 1, "host: IDISPLAY_SetFont failed: none"},
        StartFault{"MenuDeleteAll", "IMENUCTL_DeleteAll", 1,
                   "host: IMENUCTL_DeleteAll failed: false"},
        StartFault{"FrameCallback", "I3D_SetFrameCallback", 4,
                   "host: I3D_SetFrameCallback failed: status 4"}),
    [](const ::testing::TestParamInfo<StartFault>& info) { return info.param.name; });

TEST_F(FailureLogTest, ACleanRunLogsNoFailure) {
  ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
  handset.advance(100);
  handset.pressKey(AVK_SELECT);  // Transform
  handset.advance(200);
  handset.pressKey(AVK_SELECT);  // its first page
  handset.pressKey(AVK_UP);
  handset.advance(200);
  handset.pressKey(AVK_CLR);
  handset.advance(100);
  handset.pressKey(AVK_CLR);
  handset.advance(100);
  EXPECT_TRUE(hostLinesAbout("").empty()) << logText();
}

// Page text is drawn on every frame: failing it every time gives hundreds
// of failures, of which the first few and then every power of two are
// logged.
TEST_F(FailureLogTest, AFailureOnEveryFrameIsLoggedAtPowersOfTwo) {
  ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
  handset.advance(100);
  handset.pressKey(AVK_SELECT);
  handset.advance(200);
  handset.pressKey(AVK_SELECT);
  // Set only once the page has been opened, so the failures counted are those of its drawing over
  // the next five seconds.
  handset.faults().failAlways("IDISPLAY_DrawText", 6);
  handset.advance(5000);
  handset.faults().clear();

  const auto lines = hostLinesAbout("IDISPLAY_DrawText");
  // Ensures that the second loop has at least one line to check.
  ASSERT_GT(lines.size(), 8u) << "more than the first few failures happened";
  // After the first eight, each further line needs the failure count to double, so 32 more is a
  // generous ceiling.
  EXPECT_LE(lines.size(), 8u + 32u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(lines[i].rfind("host: IDISPLAY_DrawText failed: status 6", 0), 0u) << lines[i];
  }
  for (std::size_t i = 8; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], "host: IDISPLAY_DrawText failed: status 6 (failure " +
                            std::to_string(16u << (i - 8)) + ")");
  }
}

}  // namespace
