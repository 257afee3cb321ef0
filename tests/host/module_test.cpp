// Loading the test applet module with dlopen, creating and releasing the
// applet, its references, and the live objects afterwards.
#include "host/std_funcs_table.h"
#include "tests/host/host_fixture.h"
#include "tests/host/test_applet/test_applet.h"

#include <algorithm>

namespace host_test {
namespace {

// Takes an applet through its whole life on a host handset: load the module, create the applet,
// send it events or advance the clock, then release. The helpers share one handset per test, and
// its log and live object count are what the checks read. An ASSERT inside load() or
// loadAndCreate() leaves only that helper, so the test body still runs on after the failure is
// recorded. releaseAll() lets the applet go before the module and returns what is still live,
// where 0 means nothing leaked.
class ModuleTest : public ::testing::Test {
 protected:
  void load() { ASSERT_EQ(handset.loadModule(std::string(HOST_TEST_APPLET)), 0); }
  void loadAndCreate() {
    load();
    ASSERT_EQ(handset.createApplet(CLASS_HOST_TEST_APPLET), 0);
    ASSERT_NE(handset.applet(), nullptr);
  }
  int releaseAll() {
    handset.releaseApplet();
    handset.unloadModule();
    return handset.liveObjects();
  }
  int logCount(const std::string& prefix) const {
    const auto& log = handset.log();
    // rfind with start position 0 can match only at the very beginning, so this counts lines that
    // start with the prefix.
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
      return l.rfind(prefix, 0) == 0;
    }));
  }
  // Works because TestApp has its AEEApplet header as first member, so the applet pointer is also
  // the header's address. Use it only while the applet is live.
  AEEApplet* header() const { return reinterpret_cast<AEEApplet*>(handset.applet()); }

  host::Handset handset{quietOptions()};
};

TEST_F(ModuleTest, SecondCreateReturnsTheLiveAppletWithOneMoreReference) {
  loadAndCreate();
  IApplet* first = handset.applet();
  EXPECT_EQ(header()->refs, 1u);
  ASSERT_EQ(handset.createApplet(CLASS_HOST_TEST_APPLET), 0);
  EXPECT_EQ(handset.applet(), first);
  EXPECT_EQ(header()->refs, 2u);
  EXPECT_EQ(header()->clsId, CLASS_HOST_TEST_APPLET);
  EXPECT_NE(header()->display, nullptr);
  // The count is 2 here, yet one releaseApplet() must bring everything down to 0, so it has to
  // give back both references.
  EXPECT_EQ(releaseAll(), 0);
}

TEST_F(ModuleTest, OtherClassIsRefused) {
  load();
  EXPECT_EQ(handset.createApplet(0x01234567), EFAILED);
  EXPECT_EQ(handset.applet(), nullptr);
  EXPECT_EQ(releaseAll(), 0);
}

TEST_F(ModuleTest, AppletReleaseFreesEverythingItMade) {
  loadAndCreate();
  ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
  handset.pressKey(AVK_STAR);  // a soft-key menu with items
  // The count must be up before the release, or the drop to 1 below would prove nothing.
  EXPECT_GT(handset.liveObjects(), 3);
  handset.releaseApplet();
  // Only the module record is left until the module goes.
  EXPECT_EQ(handset.liveObjects(), 1);
  handset.unloadModule();
  EXPECT_EQ(handset.liveObjects(), 0);
}

TEST_F(ModuleTest, FailedDisplayCreationFailsTheApplet) {
  load();
  // The fault name carries a class id, so it hits the creation of that class alone and the module
  // itself still loads.
  handset.faults().failNext("create:0x01001001");
  EXPECT_EQ(handset.createApplet(CLASS_HOST_TEST_APPLET), EFAILED);
  EXPECT_EQ(handset.applet(), nullptr);
  EXPECT_EQ(handset.liveObjects(), 1);  // the module record
  EXPECT_EQ(releaseAll(), 0);
}

TEST_F(ModuleTest, MissingModuleIsReportedNotLoaded) {
  EXPECT_NE(handset.loadModule(std::string("/nonexistent/module.so")), 0);
  EXPECT_EQ(logCount("host: cannot load module"), 1);
  EXPECT_NE(handset.createApplet(CLASS_HOST_TEST_APPLET), 0);
}

TEST_F(ModuleTest, ModuleEntryChecksItsArguments) {
  load();  // a second load is refused while one is loaded
  EXPECT_NE(handset.loadModule(std::string(HOST_TEST_APPLET)), 0);
  releaseAll();
  // The load itself must fail on this allocation and leave nothing behind. The plain load()
  // further down shows that the fault strikes once and that a failed load does not block the next
  // one.
  handset.faults().failNext("MemAlloc");
  EXPECT_EQ(handset.loadModule(std::string(HOST_TEST_APPLET)), ENOMEMORY);
  EXPECT_EQ(handset.liveObjects(), 0);
  load();
  EXPECT_EQ(releaseAll(), 0);
}

TEST_F(ModuleTest, StartDrawsAndTheTimerTicksUntilStop) {
  loadAndCreate();
  ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
  // The applet draws with RGBVAL 0x0000FF00, whose byte order differs from the 0xRRGGBB value read
  // back here.
  EXPECT_EQ(handset.screenPixelRgb(kTestBoxX, kTestBoxY), 0xFF0000u);
  // The box covers x = 10 to 29, so x = 30 is the first background pixel to its right.
  EXPECT_EQ(handset.screenPixelRgb(kTestBoxX + kTestBoxSize, kTestBoxY), 0xFFFFFFu);
  EXPECT_EQ(logCount("event 0 "), 1);  // every event reaches the applet
  // With a 100 ms timer, ticks fall at 100, 200 and 300 ms; the fourth would be due at 400.
  handset.advance(350);
  EXPECT_EQ(logCount("tick "), 3);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_STOP));
  handset.advance(1000);
  EXPECT_EQ(logCount("tick "), 3);
  EXPECT_EQ(releaseAll(), 0);
}

TEST_F(ModuleTest, KeyPressSendsPressKeyAndRelease) {
  loadAndCreate();
  handset.sendEvent(EVT_APP_START);
  // Drops the lines logged by the start event, so that the size check counts only what the key
  // caused.
  handset.clearLog();
  handset.pressKey(AVK_5);
  const auto& log = handset.log();
  ASSERT_EQ(log.size(), 3u);
  const std::string key = std::to_string(AVK_5);
  EXPECT_EQ(log[0], "event 257 " + key + " 0");
  EXPECT_EQ(log[1], "event 256 " + key + " 0");
  EXPECT_EQ(log[2], "event 258 " + key + " 0");
  EXPECT_EQ(releaseAll(), 0);
}

// A timer still armed when the applet goes is dropped, not run into freed
// memory.
TEST_F(ModuleTest, ReleaseWithoutStopDropsTheArmedTimer) {
  loadAndCreate();
  handset.sendEvent(EVT_APP_START);
  handset.releaseApplet();
  // Ten timer periods pass with no applet, so a timer left armed would show up as tick lines.
  handset.advance(1000);
  EXPECT_EQ(logCount("tick "), 0);
  handset.unloadModule();
  EXPECT_EQ(handset.liveObjects(), 0);
}

TEST(StaticModuleTest, StaticEntryRunsTheSameApplet) {
  host::Handset handset{quietOptions()};
  ASSERT_EQ(handset.loadModule(AEEMod_Load), 0);
  ASSERT_EQ(handset.createApplet(CLASS_HOST_TEST_APPLET), 0);
  EXPECT_TRUE(handset.sendEvent(EVT_APP_START));
  EXPECT_EQ(handset.screenPixelRgb(kTestBoxX, kTestBoxY), 0xFF0000u);
  handset.sendEvent(EVT_APP_STOP);
  handset.releaseApplet();
  handset.unloadModule();
  EXPECT_EQ(handset.liveObjects(), 0);
  IModule* module = nullptr;
  // Each of the three calls nulls a different argument, and the module pointer must still be null
  // after them.
  EXPECT_EQ(AEEMod_Load(nullptr, &host::stdFuncTable(), &module), EFAILED);
  EXPECT_EQ(AEEMod_Load(handset.shell(), nullptr, &module), EFAILED);
  EXPECT_EQ(AEEMod_Load(handset.shell(), &host::stdFuncTable(), nullptr), EFAILED);
  EXPECT_EQ(module, nullptr);
}

}  // namespace
}  // namespace host_test
