// A handset with the applet started (main menu shown), the record and the
// engine within reach.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "applet/core/demo_app.h"
#include "applet/platform/platform.h"
#include "host/handset.h"

// Brings a simulated handset up to the main menu before each test: module loaded, applet created,
// start event sent, then the record read from the applet pointer. The log is cleared last, so its
// two helpers see only lines the test itself causes.
class StartedApplet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(handset.loadModule(AEEMod_Load), 0);
    ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
    ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
    app = reinterpret_cast<DemoApp*>(handset.applet());
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(app->state, STATE_MAIN_MENU);
    handset.clearLog();
  }

  bool logged(const std::string& line) const {
    const auto& log = handset.log();
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  int timesLogged(const std::string& line) const {
    const auto& log = handset.log();
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }

  // Comes from the engine, so tests need not assume which number stands for one.
  Matrix identity() {
    Matrix m{};
    I3DUtil_SetIdentityMatrix(app->i3dUtil, &m);
    return m;
  }

  host::Handset handset;
  DemoApp* app = nullptr;
};

// 16.16 units.
constexpr int32 Units(double n) { return static_cast<int32>(n * 65536.0); }
