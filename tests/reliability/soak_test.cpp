// The applet soaked in random input on the virtual clock: keys of every
// kind, menu commands, suspends and resumes over every topic and page. The
// demo state holds together after every event, the heap does not grow from
// the first minute to the last, and everything is released at the end.
//
// QUANDRIX_SOAK_MINUTES sets the virtual minutes (default 2; the long run
// in docs/reliability.md is 60).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "applet/core/demo_app.h"
#include "applet/core/state_machine.h"
#include "heap_meter.h"
#include "host/handset.h"

namespace reliability {
namespace {

constexpr std::uint32_t kMinuteMs = 60'000;
constexpr std::uint16_t kKeys[] = {AVK_0, AVK_1, AVK_2,    AVK_3,    AVK_4,     AVK_5,
                                   AVK_6, AVK_7, AVK_8,    AVK_9,    AVK_STAR,  AVK_POUND,
                                   AVK_CLR, AVK_UP, AVK_DOWN, AVK_LEFT, AVK_RIGHT, AVK_SELECT};
constexpr std::uint16_t kKeyEvents[] = {EVT_KEY, EVT_KEY_PRESS, EVT_KEY_RELEASE};
constexpr int kStateCount = STATE_PERSPECTIVE + 1;

int SoakMinutes() {
  const char* text = std::getenv("QUANDRIX_SOAK_MINUTES");
  const int minutes = text != nullptr ? std::atoi(text) : 2;
  return minutes < 2 ? 2 : minutes;  // a first and a last minute
}

// What must hold after every event; empty when it does.
std::string BrokenInvariant(const DemoApp* app) {
  if (app->state < STATE_INTRO || app->state > STATE_PERSPECTIVE) return "state out of range";
  if (app->pendingState < STATE_INTRO || app->pendingState > STATE_PERSPECTIVE)
    return "pending state out of range";
  if (app->pendingSwitch != 0 && GetMenuEntry(app->pendingState) == nullptr)
    return "pending state without a menu";
  if ((app->state == STATE_INTRO || app->state == STATE_MAIN_MENU) && app->topicMenu != nullptr)
    return "topic menu outside a topic";
  return {};
}

class Soak {
 public:
  explicit Soak(host::Handset& handset) : handset_(handset), random_(20261222u) {}

  DemoApp* app() const { return reinterpret_cast<DemoApp*>(handset_.applet()); }
  std::uint64_t events() const { return events_; }
  bool visited(int state) const { return visited_[state]; }

  // Random input until the virtual clock reaches untilMs.
  void runUntil(std::uint32_t untilMs) {
    while (handset_.uptimeMs() < untilMs && !::testing::Test::HasFailure()) step();
  }

  // Back to the main menu, resumed and settled: the state the heap is
  // measured in, so that the figures compare like with like.
  void settleInMainMenu() {
    if (app()->suspended) send(EVT_APP_RESUME);
    for (int i = 0; i < 8 && app()->state != STATE_MAIN_MENU; ++i) {
      send(EVT_KEY, AVK_CLR);
      advance(50);
    }
    advance(200);
    handset_.clearLog();
  }

 private:
  std::uint32_t pick(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_); }

  void check() {
    ++events_;
    handset_.clearLog();  // the host keeps every line; the soak reads none
    const DemoApp* a = app();
    ASSERT_NE(a, nullptr);
    const std::string broken = BrokenInvariant(a);
    ASSERT_TRUE(broken.empty()) << broken << " at " << handset_.uptimeMs() << " ms, state "
                                << a->state << ", pending " << a->pendingState;
    visited_[a->state] = true;
  }
  void send(std::uint16_t code, std::uint16_t first = 0) {
    handset_.sendEvent(code, first);
    check();
  }
  void advance(std::uint32_t ms) {
    handset_.advance(ms);
    check();
  }

  void step() {
    const std::uint32_t roll = pick(100);
    if (roll < 45) {
      handset_.pressKey(kKeys[pick(std::size(kKeys))]);
      check();
    } else if (roll < 55) {
      send(kKeyEvents[pick(3)], kKeys[pick(std::size(kKeys))]);
    } else if (roll < 67) {
      send(EVT_COMMAND, static_cast<std::uint16_t>(pick(20)));  // valid items and others
    } else if (roll < 70) {
      // A suspension: a while away, input that must be dropped, then back.
      send(EVT_APP_SUSPEND);
      advance(1 + pick(400));
      handset_.pressKey(kKeys[pick(std::size(kKeys))]);
      check();
      if (pick(4) != 0) send(EVT_APP_SUSPEND);  // twice in a row now and then
      send(EVT_APP_RESUME);
    } else if (roll < 71) {
      send(EVT_APP_RESUME);  // a resume with no suspend before it
    } else if (roll < 72) {
      send(static_cast<std::uint16_t>(pick(2) == 0 ? 0x405 : 0x300 + pick(0x200)));
    } else {
      advance(1 + pick(120));
    }
  }

  host::Handset& handset_;
  std::mt19937 random_;
  std::uint64_t events_ = 0;
  bool visited_[kStateCount] = {};
};

host::HandsetOptions QuietOptions() {
  host::HandsetOptions options;
  options.logToStderr = false;
  return options;
}

TEST(SoakTest, RandomInputOverEveryPageLeaksNothing) {
  const int minutes = SoakMinutes();
  const auto started = std::chrono::steady_clock::now();
  std::size_t heapAfterFirst = 0, heapAfterLast = 0;
  int liveAfterFirst = 0, liveAfterLast = 0;
  std::uint64_t events = 0, frames = 0;
  {
    host::Handset handset(QuietOptions());
    ASSERT_EQ(handset.loadModule(AEEMod_Load), 0);
    ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
    ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
    Soak soak(handset);

    for (int minute = 1; minute <= minutes; ++minute) {
      soak.runUntil(static_cast<std::uint32_t>(minute) * kMinuteMs);
      if (HasFailure()) return;
      soak.settleInMainMenu();
      ASSERT_EQ(soak.app()->state, STATE_MAIN_MENU);
      if (minute == 1) {
        heapAfterFirst = HeapBytesInUse();
        liveAfterFirst = handset.liveObjects();
      }
      if (minute == minutes) {
        heapAfterLast = HeapBytesInUse();
        liveAfterLast = handset.liveObjects();
      }
    }
    for (int state = STATE_MAIN_MENU; state < kStateCount; ++state) {
      EXPECT_TRUE(soak.visited(state)) << "state " << state << " never reached";
    }
    events = soak.events();
    frames = handset.framesStarted();

    EXPECT_TRUE(handset.sendEvent(EVT_APP_STOP));
    handset.releaseApplet();
    handset.unloadModule();
    EXPECT_EQ(handset.liveObjects(), 0);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  EXPECT_EQ(liveAfterLast, liveAfterFirst);  // the applet's objects and blocks
  EXPECT_LE(heapAfterLast, heapAfterFirst);  // the whole process
  std::printf(
      "soak: %d virtual min, %llu events, %llu frames, heap after minute 1 %zu B, after minute "
      "%d %zu B, live objects %d then %d, %.1f s real\n",
      minutes, static_cast<unsigned long long>(events), static_cast<unsigned long long>(frames),
      heapAfterFirst, minutes, heapAfterLast, liveAfterFirst, liveAfterLast, seconds);
  RecordProperty("heap_after_first_minute", std::to_string(heapAfterFirst));
  RecordProperty("heap_after_last_minute", std::to_string(heapAfterLast));
}

}  // namespace
}  // namespace reliability
