// Timers and the event loop on the virtual clock: arming, firing,
// cancelling, the order of what falls due, and the uptime clocks.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/engine_bridge.h"
#include "host/host_context.h"
#include "host/std_funcs_table.h"
#include "tests/host/host_fixture.h"

namespace host_test {
namespace {

class TimerTest : public HostTest {
 protected:
  struct Probe {
    TimerTest* test;
    std::string name;
    AEECallback cb{};
    int rearmMs = -1;  // >= 0: arms itself again when it fires
  };
  static void fired(void* data) {
    Probe* p = static_cast<Probe*>(data);
    p->test->order.push_back(p->name + "@" + std::to_string(p->test->handset.uptimeMs()));
    if (p->rearmMs >= 0) ISHELL_SetTimerEx(p->test->handset.shell(), p->rearmMs, &p->cb);
  }
  Probe& probe(const std::string& name) {
    probes.push_back(std::make_unique<Probe>());
    Probe& p = *probes.back();
    p.test = this;
    p.name = name;
    p.cb.pfnNotify = fired;
    p.cb.pNotifyData = &p;
    return p;
  }
  int arm(Probe& p, int32 ms) { return ISHELL_SetTimerEx(handset.shell(), ms, &p.cb); }

  std::vector<std::unique_ptr<Probe>> probes;
  std::vector<std::string> order;
};

TEST_F(TimerTest, FiresOnceAfterItsDelayAndDisarms) {
  Probe& t = probe("t");
  ASSERT_EQ(arm(t, 10), 0);
  EXPECT_NE(t.cb.pfnCancel, nullptr);
  handset.advance(9);
  EXPECT_TRUE(order.empty());
  handset.advance(1);
  EXPECT_EQ(order, std::vector<std::string>{"t@10"});
  EXPECT_EQ(t.cb.pfnCancel, nullptr);
  handset.advance(100);
  EXPECT_EQ(order.size(), 1u);
}

TEST_F(TimerTest, CancelledTimerNeverFires) {
  Probe& t = probe("t");
  ASSERT_EQ(arm(t, 10), 0);
  CALLBACK_Cancel(&t.cb);
  EXPECT_EQ(t.cb.pfnCancel, nullptr);
  CALLBACK_Cancel(&t.cb);  // not armed: nothing to do
  handset.advance(50);
  EXPECT_TRUE(order.empty());
}

TEST_F(TimerTest, DueItemsRunByTimeThenByOrderOfArming) {
  Probe &a = probe("a"), &b = probe("b"), &c = probe("c"), &d = probe("d"), &e = probe("e");
  arm(a, 30);
  arm(b, 10);
  arm(c, 10);
  arm(d, 0);
  arm(e, 20);
  arm(e, 10);  // re-arming moves it, behind those already due at 10
  handset.advance(100);
  EXPECT_EQ(order, (std::vector<std::string>{"d@0", "b@10", "c@10", "e@10", "a@30"}));
}

TEST_F(TimerTest, PeriodicTimerRunsEveryPeriodWithinAnAdvance) {
  Probe& t = probe("t");
  t.rearmMs = 10;
  arm(t, 10);
  handset.advance(35);
  EXPECT_EQ(order, (std::vector<std::string>{"t@10", "t@20", "t@30"}));
  EXPECT_EQ(handset.uptimeMs(), 35u);
  EXPECT_NE(t.cb.pfnCancel, nullptr);
  CALLBACK_Cancel(&t.cb);
}

TEST_F(TimerTest, RefusalsLeaveTheRecordUnarmed) {
  Probe& t = probe("t");
  EXPECT_EQ(arm(t, -1), EINVALIDTIME);
  EXPECT_EQ(t.cb.pfnCancel, nullptr);
  handset.faults().failNext("ISHELL_SetTimerEx", ENOMEMORY);
  EXPECT_EQ(arm(t, 5), ENOMEMORY);
  EXPECT_EQ(t.cb.pfnCancel, nullptr);
  EXPECT_EQ(arm(t, 5), 0);  // the fault was for once
  handset.faults().failAlways("ISHELL_SetTimerEx", ENOMEMORY);
  Probe& u = probe("u");
  EXPECT_EQ(arm(u, 5), ENOMEMORY);
  EXPECT_EQ(arm(u, 5), ENOMEMORY);
  handset.faults().clear();
  handset.advance(5);
  EXPECT_EQ(order, std::vector<std::string>{"t@5"});
}

TEST_F(TimerTest, ResumeRunsOnTheNextTurnOfTheLoop) {
  Probe& r = probe("r");
  ISHELL_Resume(handset.shell(), &r.cb);
  EXPECT_TRUE(order.empty());
  handset.runDue();
  EXPECT_EQ(order, std::vector<std::string>{"r@0"});
}

// The standard table's uptime moves the virtual clock so a polling wait
// ends; the engine's reading leaves it alone.
TEST(UptimeTest, TableReadsMoveTheVirtualClockEngineReadsDoNot) {
  host::HandsetOptions options;
  options.startUptimeMs = 0xFFFFFF00u;  // close to the 32-bit wrap
  host::Handset handset(options);
  const StdFuncTable& table = host::stdFuncTable();
  const uint32 start = table.uptimeMs();
  int reads = 1;
  while (table.uptimeMs() - start < 1500) ++reads;  // wraps on the way
  EXPECT_EQ(reads, 1500);
  EXPECT_LT(handset.uptimeMs(), start);  // wrapped

  host::HostContext ctx(options);
  host::EngineBridge engineHost(ctx);
  const uint32 before = engineHost.uptimeMs();
  EXPECT_EQ(engineHost.uptimeMs(), before);
}

TEST(StdFuncsTest, WideConversionCutsToTheBufferAndCountsBlocks) {
  host::Handset handset;
  const StdFuncTable& table = host::stdFuncTable();
  AECHAR buf[4] = {9, 9, 9, 9};
  table.narrowToWide("Hello", buf, 8);
  EXPECT_EQ(buf[0], 'H');
  EXPECT_EQ(buf[2], 'l');
  EXPECT_EQ(buf[3], 0);
  EXPECT_EQ(table.wideLength(buf), 3);
  table.narrowToWide("Hi", buf, 1);  // no room even for the terminator: untouched
  EXPECT_EQ(buf[0], 'H');

  void* block = table.allocZeroed(16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(block)[15], 0);
  EXPECT_EQ(handset.liveObjects(), 1);
  table.freeMemory(block);
  table.freeMemory(nullptr);
  EXPECT_EQ(handset.liveObjects(), 0);
  handset.faults().failNext("MemAlloc");
  EXPECT_EQ(table.allocZeroed(16), nullptr);
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// On the real clock an advance runs the loop for that long, so a timer due
// within it has run by the end.
TEST(RealClockTest, AdvanceRunsWhatFallsDueMeanwhile) {
  host::HandsetOptions options = quietOptions();
  options.virtualClock = false;
  host::Handset handset(options);
  int runs = 0;
  AEECallback cb{};
  cb.pfnNotify = [](void* data) { ++*static_cast<int*>(data); };
  cb.pNotifyData = &runs;
  ASSERT_EQ(ISHELL_SetTimerEx(handset.shell(), 2, &cb), 0);
  const uint32 start = handset.uptimeMs();
  handset.advance(5);
  EXPECT_EQ(runs, 1);
  EXPECT_GE(handset.uptimeMs() - start, 5u);
}

// A stopped real clock (the window's pause) stands still: nothing falls
// due, an advance returns at once, and only a step moves it, to the next
// armed timer exactly. Running again, it goes on from there.
TEST(RealClockTest, AStoppedClockStandsStillUntilAStepMovesItToTheNextTimer) {
  host::HandsetOptions options = quietOptions();
  options.virtualClock = false;
  host::Handset handset(options);
  int runs = 0;
  AEECallback cb{};
  cb.pfnNotify = [](void* data) { ++*static_cast<int*>(data); };
  cb.pNotifyData = &runs;
  handset.setClockRate(0, 1);
  const uint32 start = handset.uptimeMs();
  ASSERT_EQ(ISHELL_SetTimerEx(handset.shell(), 5, &cb), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  handset.advance(50);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(handset.uptimeMs(), start);
  std::uint32_t ms = 0;
  ASSERT_TRUE(handset.msUntilNextDue(&ms));
  EXPECT_EQ(ms, 5u);

  EXPECT_TRUE(handset.stepToNextDue());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(handset.uptimeMs(), start + 5);
  EXPECT_FALSE(handset.stepToNextDue());
  EXPECT_FALSE(handset.msUntilNextDue(&ms));
  EXPECT_EQ(handset.uptimeMs(), start + 5);

  handset.setClockRate(1, 4);
  ASSERT_EQ(ISHELL_SetTimerEx(handset.shell(), 1, &cb), 0);
  handset.advance(1);
  EXPECT_EQ(runs, 2);
  EXPECT_GE(handset.uptimeMs(), start + 6);
}

}  // namespace
}  // namespace host_test
