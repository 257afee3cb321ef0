// A handset left running keeps a bounded debug log: the applet prints a line
// for every event, and memory holds only the most recent lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "applet/core/demo_app.h"
#include "heap_meter.h"
#include "host/debug_log.h"
#include "host/handset.h"

namespace reliability {
namespace {

constexpr std::uint16_t kIgnoredEvent = 0x405;  // answered true in every state

TEST(LongRunLogTest, TheKeptLogStopsGrowing) {
  host::HandsetOptions options;
  options.logToStderr = false;
  host::Handset handset(options);
  ASSERT_EQ(handset.loadModule(AEEMod_Load), 0);
  ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_START));

  constexpr std::size_t kKept = host::DebugLog::kKeptLines;
  auto sendEvents = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(handset.sendEvent(kIgnoredEvent, static_cast<std::uint16_t>(i % 50000)));
    }
  };
  sendEvents(2 * kKept);
  const std::size_t heapAfterTwo = HeapBytesInUse();
  sendEvents(2 * kKept);
  const std::size_t heapAfterFour = HeapBytesInUse();

  EXPECT_LE(handset.log().size(), kKept);
  EXPECT_GE(handset.log().size(), kKept / 2);
  ASSERT_FALSE(handset.log().empty());
  EXPECT_EQ(handset.log().back(),
            "Event: 1029, wParam: " + std::to_string((2 * kKept - 1) % 50000));
  EXPECT_LE(heapAfterFour, heapAfterTwo + 4096);

  handset.sendEvent(EVT_APP_STOP);
  handset.releaseApplet();
  handset.unloadModule();
  EXPECT_EQ(handset.liveObjects(), 0);
}

}  // namespace
}  // namespace reliability
