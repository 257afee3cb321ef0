// The call trace through the real host, applet and engine: a walk through
// the rotation page shows that page's calls with the values its keys set,
// frames rise, answers (also injected failures) are recorded, every
// operation of every traced table is recorded under its name, and with
// tracing off the applet holds the tables it always holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "applet/core/demo_app.h"
#include "applet/platform/platform.h"
#include "host/frame_calls.h"
#include "host/handset.h"

namespace {

namespace fs = std::filesystem;

// An owned copy of one ring entry: the strings are copied out, so a test can hold its list and
// compare it after the handset has run on and recorded more calls.
struct Call {
  std::uint64_t frame;
  std::uint64_t timeMs;
  std::string interfaceName;
  std::string op;
  std::string args;
  std::string out;
  std::string resultKey;
  std::string result;
};

// Lists the entries by ring index, so the oldest call still held comes first and the newest last.
// With tracing off there is no ring and the list is empty. A null resultKey becomes an empty
// string, because a std::string must not be built from a null pointer.
std::vector<Call> callsOf(const host::Handset& handset) {
  std::vector<Call> calls;
  const host::FrameCalls* ring = handset.tracedCalls();
  if (ring == nullptr) return calls;
  for (std::size_t i = 0; i < ring->size(); ++i) {
    const host::TraceCall& c = ring->at(i);
    calls.push_back({c.frame, c.timeMs, c.interfaceName, c.operation, c.args.data(),
                     c.out.data(), c.resultKey != nullptr ? c.resultKey : "", c.result.data()});
  }
  return calls;
}

// Matches the operation name exactly and keeps the order of the calls, so element 0 is the
// earliest match.
std::vector<Call> named(const std::vector<Call>& calls, const std::string& op) {
  std::vector<Call> out;
  for (const Call& c : calls) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

// Without a file name the calls go to the ring alone. That matters to the tests that switch
// recording, since the switch to off is refused while a trace file is open.
host::HandsetOptions tracedOptions(const std::string& file = "") {
  host::HandsetOptions o;
  o.logToStderr = false;
  o.traceCalls = true;
  o.traceFile = file;
  return o;
}

// A folder of this process's own, so that runs side by side never share a
// trace file; removed when the test program ends.
std::string tracePath(const char* name) {
  struct Folder {
    fs::path path = fs::temp_directory_path() /
                    ("quandrix_call_trace_test_" + std::to_string(::getpid()));
    // Runs at program exit. The error_code overload reports a failed removal instead of throwing,
    // as an exception leaving a destructor would end the program.
    ~Folder() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  // Built once, on the first call, so all the traces of one run share a folder and it is removed
  // once. Creating the directory again on later calls does no harm when it already exists.
  static const Folder folder;
  fs::create_directories(folder.path);
  return (folder.path / name).string();
}

// A file that can't be opened gives an empty list rather than an error, so a caller has to check
// the number of lines to notice it.
std::vector<std::string> linesOf(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the real applet on a traced handset, new for each test because gtest builds a new fixture
// object each time. SetUp brings the applet up in the order load, create, start, and TearDown
// takes it down in reverse. If an assertion in SetUp fails, the test body is skipped but TearDown
// still runs.
class TracedApplet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(handset.loadModule(&AEEMod_Load), 0);
    ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
    ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
    handset.advance(100);
  }
  void TearDown() override {
    // A failure that was armed but not yet used up would otherwise hit one of the calls made while
    // the applet shuts down.
    handset.faults().clear();
    handset.sendEvent(EVT_APP_STOP);
    handset.releaseApplet();
    handset.unloadModule();
  }
  // Each key is followed by 400 ms of handset time, so that the applet has dealt with the first
  // key before the second one arrives.
  void openRotationPage() {
    handset.pressKey(AVK_SELECT);  // Transform topic
    handset.advance(400);
    handset.pressKey(AVK_SELECT);  // its first page: rotation
    handset.advance(400);
  }
  // Calls since the mark of the ring's count.
  std::vector<Call> callsSince(std::uint64_t seen) const {
    const std::vector<Call> all = callsOf(handset);
    const std::uint64_t total = handset.tracedCalls()->callsSeen();
    // The mark is a running count, not a ring index, so the calls wanted are the last total minus
    // seen entries. With 250 calls seen in all and a mark of 180, the last 70 entries are
    // returned. When that number reaches the ring's size, what the ring still holds is all that
    // can be given.
    const std::uint64_t fresh = total - seen;
    if (fresh >= all.size()) return all;
    return std::vector<Call>(all.end() - static_cast<std::ptrdiff_t>(fresh), all.end());
  }
  // Take this before the action under test and hand it to callsSince afterwards. A ring index
  // would not do as a mark, since the entries move once old calls make way for new ones.
  std::uint64_t seen() const { return handset.tracedCalls()->callsSeen(); }

  host::Handset handset{tracedOptions()};
};

TEST_F(TracedApplet, RotationPageKeysShowInTheirCallsArguments) {
  openRotationPage();
  // Filled with one product per key press and compared at the end of the test.
  std::vector<std::string> products;  // the model matrix after each step
  std::uint64_t lastFrame = 0;
  for (int press = 1; press <= 3; ++press) {
    const std::uint64_t mark = seen();
    handset.pressKey(AVK_UP);
    handset.advance(100);
    const std::vector<Call> calls = callsSince(mark);

    // One step of the x angle: a rotation by 32 about x, multiplied in.
    const std::vector<Call> rotate = named(calls, "I3DUtil_GetRotateMatrix");
    ASSERT_EQ(rotate.size(), 1u) << "press " << press;
    EXPECT_EQ(rotate[0].interfaceName, "I3DUtil");
    // The step is 32 on each press, not the total angle. The total shows up in the page's text and
    // in the product matrix.
    EXPECT_EQ(rotate[0].args, "{\"angle\":32,\"axis\":0}");
    // Matrix entries are fixed point with 4096 for 1.0, and a full turn is 4096 units, so 32 units
    // are 2.8125 degrees. The cosine is 0.9988 * 4096 = 4091 and the sine 0.0491 * 4096 = 201. The
    // twelve numbers are three rows of four, with the x row left as it is in the identity.
    EXPECT_EQ(rotate[0].out, "{\"out\":[4096,0,0,0,0,4091,-201,0,0,201,4091,0]}");
    EXPECT_EQ(rotate[0].resultKey, "status");
    EXPECT_EQ(rotate[0].result, "0");
    const std::vector<Call> multiply = named(calls, "I3DUtil_MatrixMultiply");
    ASSERT_GE(multiply.size(), 1u);
    // The first multiplication after the key is the one compared between presses; the page may
    // make others in the same 100 ms.
    products.push_back(multiply[0].out);

    // The page's text shows the new angle.
    const std::string angleText =
        "\"text\":\"x angle:  " + std::to_string(32 * press) + " = ";
    // The arguments are one JSON text, so the label is looked for as a part of it. On the second
    // press it is "x angle:  64 = ", and whatever follows the equals sign is left open.
    bool shown = false;
    for (const Call& c : named(calls, "IDISPLAY_DrawText")) {
      shown = shown || c.args.find(angleText) != std::string::npos;
    }
    EXPECT_TRUE(shown) << "no DrawText of " << angleText;

    // Frames go on and each one ends with its I3D_StartFrame.
    const std::vector<Call> starts = named(calls, "I3D_StartFrame");
    ASSERT_FALSE(starts.empty());
    for (const Call& s : starts) {
      EXPECT_EQ(s.result, "0");
      // lastFrame is carried over from one press to the next, so the numbers must rise strictly
      // through the whole walk. Two I3D_StartFrame calls can't share a frame, because each one
      // closes the frame it is recorded in.
      EXPECT_GT(s.frame, lastFrame);
      lastFrame = s.frame;
    }
  }
  // The same 32-unit rotation is multiplied in on each press, so the products differ only if the
  // model matrix builds up from step to step. A set drops duplicates, hence a size of 3 means
  // three different matrices.
  EXPECT_EQ(std::set<std::string>(products.begin(), products.end()).size(), 3u)
      << "the model matrix did not change with each press";
}

TEST_F(TracedApplet, FramesAndTimesNeverGoBack) {
  openRotationPage();
  const std::vector<Call> calls = callsOf(handset);
  // Makes sure there is enough to compare; with an empty or very short list the loop below would
  // pass without proving anything.
  ASSERT_GT(calls.size(), 100u);
  for (std::size_t i = 1; i < calls.size(); ++i) {
    // Equality is allowed here, since many calls belong to one frame and to one moment.
    EXPECT_GE(calls[i].frame, calls[i - 1].frame) << calls[i].op;
    EXPECT_GE(calls[i].timeMs, calls[i - 1].timeMs) << calls[i].op;
  }
  EXPECT_GT(calls.back().frame, calls.front().frame + 10);
  // A call carries the number of the frame being built, which is one more than the number of
  // frames started. Before the first I3D_StartFrame that is frame 1.
  EXPECT_EQ(calls.back().frame, handset.framesStarted() + 1);
}

TEST_F(TracedApplet, CurrentFrameHoldsTheCallsSinceTheLastStartFrame) {
  openRotationPage();
  const host::FrameCalls& ring = *handset.tracedCalls();
  const std::size_t first = ring.currentFrameFirst();
  ASSERT_LT(first, ring.size());
  // Needed before at(first - 1) is read: the index is unsigned, so a value of 0 would wrap round
  // to a huge one. It also shows that the ring still holds the I3D_StartFrame that closed the
  // frame before.
  ASSERT_GT(first, 0u);
  EXPECT_STREQ(ring.at(first - 1).operation, "I3D_StartFrame");
  for (std::size_t i = first; i < ring.size(); ++i) {
    EXPECT_EQ(ring.at(i).frame, handset.framesStarted() + 1);
  }
}

// One row of the parameterised test. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores. The status is given twice: as the number to
// inject, and as the text in which the trace is expected to show it.
struct InjectedFailure {
  const char* name;
  const char* fault;
  int status;
  const char* op;
  const char* resultKey;
  const char* result;
};

class TracedFailure : public TracedApplet,
                      public ::testing::WithParamInterface<InjectedFailure> {};

TEST_P(TracedFailure, ShowsTheFailingAnswer) {
  const InjectedFailure& f = GetParam();
  openRotationPage();
  // Taken once the page is open and before the fault is armed, so the calls that opened the page
  // don't count as later successes.
  const std::uint64_t mark = seen();
  // Arms a single failure. The 50 ms that follow let the running frame loop reach the call. The
  // key after that sets the loop going again where the failure stopped it, so that a later call
  // can succeed.
  handset.faults().failNext(f.fault, f.status);
  handset.advance(50);
  // A refused frame stalls the frame loop until the next key.
  handset.pressKey(AVK_UP);
  handset.advance(50);
  // The two flags check the order as well: a success counts only after the failure has been seen,
  // so normal answers from before the fault don't satisfy the test.
  bool failedSeen = false, succeededAfter = false;
  for (const Call& c : named(callsSince(mark), f.op)) {
    // The key is the same whether the call fails or succeeds; only the result text changes.
    EXPECT_EQ(c.resultKey, f.resultKey);
    if (c.result == f.result) {
      EXPECT_FALSE(failedSeen) << "the fault was injected once";
      failedSeen = true;
    } else if (failedSeen) {
      succeededAfter = true;
    }
  }
  EXPECT_TRUE(failedSeen);
  EXPECT_TRUE(succeededAfter) << "later calls answer as usual";
}

// The three rows inject different numbers, so a trace that wrote some fixed failure code in place
// of the real answer would not pass them all.
INSTANTIATE_TEST_SUITE_P(
    Faults, TracedFailure,
    ::testing::Values(
        InjectedFailure{"StartFrame", "I3D_StartFrame", 1, "I3D_StartFrame", "status", "1"},
        InjectedFailure{"DrawText", "IDISPLAY_DrawText", 2, "IDISPLAY_DrawText", "status", "2"},
        InjectedFailure{"GetFocalLength", "I3D_GetFocalLength", 14, "I3D_GetFocalLength",
                        "status", "14"}),
    [](const ::testing::TestParamInfo<InjectedFailure>& info) { return info.param.name; });

TEST(CallTraceOff, TheAppletGetsTheUsualTablesAndNothingIsRecorded) {
  host::HandsetOptions o;
  o.logToStderr = false;
  host::Handset handset(o);
  EXPECT_EQ(handset.tracedCalls(), nullptr);
  // With tracing off no wrapper stands in between: the applet is handed the very same shell object
  // that the host uses.
  EXPECT_EQ(handset.appletShell(), handset.shell());
  EXPECT_TRUE(handset.traceError().empty());
  ASSERT_EQ(handset.loadModule(&AEEMod_Load), 0);
  ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
  handset.advance(300);
  // The applet's display is the one the plain shell makes.
  IDisplay* plain = nullptr;
  ASSERT_EQ(ISHELL_CreateInstance(handset.shell(), CLASS_DISPLAY, reinterpret_cast<void**>(&plain)),
            0);
  // Compares the function tables, not the objects, since the two displays may be separate
  // instances. Reading the display this way relies on the applet's memory starting with its
  // AEEApplet part.
  EXPECT_EQ(reinterpret_cast<AEEApplet*>(handset.applet())->display->pvt, plain->pvt);
  // Gives back the reference taken for the comparison; kept, it could make the live object count
  // at the end differ from 0.
  IDISPLAY_Release(plain);
  EXPECT_EQ(handset.tracedCalls(), nullptr);
  handset.sendEvent(EVT_APP_STOP);
  handset.releaseApplet();
  handset.unloadModule();
  EXPECT_EQ(handset.liveObjects(), 0);
}

// ---- every operation of every traced table --------------------------------

// The table of an object as its entries.
template <class Vtbl>
std::vector<const void*> entriesOf(const Vtbl* table) {
  // The table is read below as a plain array of function pointers, which works only while its
  // structure holds nothing else. The check rejects a table whose size is not a whole number of
  // pointers.
  static_assert(sizeof(Vtbl) % sizeof(void (*)()) == 0);
  std::vector<const void*> entries;
  const auto* words = reinterpret_cast<void (*const*)()>(table);
  for (std::size_t i = 0; i < sizeof(Vtbl) / sizeof(void (*)()); ++i) {
    entries.push_back(reinterpret_cast<const void*>(words[i]));
  }
  return entries;
}

// Works on the shells directly and loads no applet, so the calls recorded are those the tests make
// themselves. Both the ring and a trace file are in use.
class EveryOperation : public ::testing::Test {
 protected:
  template <class Interface>
  Interface* create(IShell* shell, ClassId cls) {
    // Returns a reference that the caller must release. The check is an EXPECT because gtest's
    // ASSERT macros can't be used in a function that returns a value, so callers test the pointer
    // for null themselves.
    void* object = nullptr;
    EXPECT_EQ(ISHELL_CreateInstance(shell, cls, &object), 0);
    return static_cast<Interface*>(object);
  }
  // Every entry of the traced table is its own, none is missing, and none
  // is the untraced one.
  template <class Interface>
  void expectTracedTable(ClassId cls) {
    // The same class is created through both shells, so entry i of one table and entry i of the
    // other stand for the same operation.
    Interface* traced = create<Interface>(handset.appletShell(), cls);
    Interface* plain = create<Interface>(handset.shell(), cls);
    ASSERT_NE(traced, nullptr);
    ASSERT_NE(plain, nullptr);
    const auto t = entriesOf(traced->pvt);
    const auto p = entriesOf(plain->pvt);
    for (std::size_t i = 0; i < t.size(); ++i) {
      EXPECT_NE(t[i], nullptr) << "entry " << i;
      EXPECT_NE(t[i], p[i]) << "entry " << i << " is not traced";
    }
    // Released through the table, as the template doesn't know which interface's macro would
    // apply.
    traced->pvt->Release(traced);
    plain->pvt->Release(plain);
  }
  // Runs one call and checks that it is the ring's newest, under its name.
  template <class F>
  void expectRecorded(const char* op, const char* interfaceName, F call) {
    const std::uint64_t before = handset.tracedCalls()->callsSeen();
    call();
    const host::FrameCalls& ring = *handset.tracedCalls();
    ASSERT_GT(ring.callsSeen(), before) << op << " was not recorded";
    bool found = false;
    // Starts at the first entry added by the call. With 40 entries in the ring and the count going
    // from 57 to 59, entries 38 and 39 are searched. The whole range is looked at because the call
    // may cause further recorded calls. The call must not record more than the ring can hold, or
    // the subtraction would wrap.
    for (std::size_t i = ring.size() - static_cast<std::size_t>(ring.callsSeen() - before);
         i < ring.size(); ++i) {
      found = found || std::string(ring.at(i).operation) == op;
      if (std::string(ring.at(i).operation) == op) {
        EXPECT_STREQ(ring.at(i).interfaceName, interfaceName);
      }
    }
    EXPECT_TRUE(found) << op;
    // Counts the runs of this helper, not different names, so each operation must be passed to it
    // exactly once for the totals to match the table sizes.
    ++recorded[interfaceName];
  }

  // Must be declared before the handset, because members are initialised in the order of
  // declaration and the handset's options read the path.
  const std::string path = tracePath("every_operation.jsonl");
  host::Handset handset{tracedOptions(path)};
  std::map<std::string, std::size_t> recorded;
};

TEST_F(EveryOperation, EveryTableEntryIsTraced) {
  expectTracedTable<IDisplay>(CLASS_DISPLAY);
  expectTracedTable<IMenuCtl>(CLASS_MENUCTL);
  // The soft key control has the same interface as the menu control but is a class of its own, so
  // its table is checked separately.
  expectTracedTable<IMenuCtl>(CLASS_SOFTKEYCTL);
  expectTracedTable<IGraphics>(CLASS_GRAPHICS);
  expectTracedTable<I3D>(CLASS_I3D);
  expectTracedTable<I3DUtil>(CLASS_I3DUTIL);
  expectTracedTable<I3DModel>(CLASS_I3DMODEL);
  // The shell is not made by CreateInstance, so its two tables are compared directly.
  const auto t = entriesOf(handset.appletShell()->pvt);
  const auto p = entriesOf(handset.shell()->pvt);
  for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NE(t[i], p[i]) << "shell entry " << i;
}

// The number of entries in a table of function pointers: eight for the shell, for example. An
// operation added to a table makes the matching total below fail until it gets an expectRecorded
// call here.
template <class Vtbl>
constexpr std::size_t kOperations = sizeof(Vtbl) / sizeof(void (*)());

TEST_F(EveryOperation, EveryOperationIsRecordedUnderItsName) {
  IShell* shell = handset.appletShell();
  const char* res = "quandrix.tvk";

  IDisplay* d = nullptr;
  expectRecorded("ISHELL_CreateInstance", "IShell", [&] {
    d = create<IDisplay>(shell, CLASS_DISPLAY);
  });
  ASSERT_NE(d, nullptr);
  // Paired with the release on the next line, so the shell's reference count ends where it began.
  expectRecorded("ISHELL_AddRef", "IShell", [&] { ISHELL_AddRef(shell); });
  expectRecorded("ISHELL_Release", "IShell", [&] { ISHELL_Release(shell); });
  AEEDeviceInfo info{};
  expectRecorded("ISHELL_GetDeviceInfo", "IShell", [&] { ISHELL_GetDeviceInfo(shell, &info); });
  AEECallback cb{};
  cb.pfnNotify = [](void*) {};
  expectRecorded("ISHELL_SetTimerEx", "IShell", [&] { ISHELL_SetTimerEx(shell, 10, &cb); });
  // Takes the callback off the timer before the same structure is handed to ISHELL_Resume. It is
  // cancelled again after that, so that it is not left pending when the test advances the time.
  CALLBACK_Cancel(&cb);
  expectRecorded("ISHELL_Resume", "IShell", [&] { ISHELL_Resume(shell, &cb); });
  CALLBACK_Cancel(&cb);
  AECHAR buf[32];
  // The size is passed in bytes: 32 characters of two bytes give the bufBytes of 64 in the
  // expected line. The 9 returned there is the length of "Transform".
  expectRecorded("ISHELL_LoadResString", "IShell",
                 [&] { ISHELL_LoadResString(shell, res, 2, buf, sizeof buf); });
  IBitmap* bitmap = nullptr;
  expectRecorded("ISHELL_LoadResObject", "IShell", [&] {
    bitmap = static_cast<IBitmap*>(ISHELL_LoadResObject(shell, res, 5004, CLASS_BITMAP));
  });
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(recorded["IShell"], kOperations<IShellVtbl>);

  AEERect rc{0, 0, 40, 20};
  AECHAR text[] = {'H', 'i', 0};
  int ascent = 0, descent = 0, fits = 0;
  expectRecorded("IDISPLAY_AddRef", "IDisplay", [&] { IDISPLAY_AddRef(d); });
  expectRecorded("IDISPLAY_GetFontMetrics", "IDisplay",
                 [&] { IDISPLAY_GetFontMetrics(d, AEE_FONT_NORMAL, &ascent, &descent); });
  expectRecorded("IDISPLAY_MeasureTextEx", "IDisplay",
                 [&] { IDISPLAY_MeasureTextEx(d, AEE_FONT_NORMAL, text, -1, 100, &fits); });
  expectRecorded("IDISPLAY_DrawText", "IDisplay",
                 [&] { IDISPLAY_DrawText(d, AEE_FONT_NORMAL, text, -1, 0, 0, &rc, 0); });
  expectRecorded("IDISPLAY_DrawRect", "IDisplay",
                 [&] { IDISPLAY_DrawRect(d, &rc, 0, 0, IDF_RECT_FILL); });
  // Also changes rc: the frame takes 2 pixels on each side, so 40 by 20 at (0, 0) becomes 36 by 16
  // at (2, 2). The expected line shows both rectangles, and the calls after this one use the
  // smaller one.
  expectRecorded("IDISPLAY_DrawFrame", "IDisplay",
                 [&] { IDISPLAY_DrawFrame(d, &rc, AEE_FT_TITLE, RGB_NONE); });
  expectRecorded("IDISPLAY_BitBlt", "IDisplay",
                 [&] { IDISPLAY_BitBlt(d, 0, 0, 8, 8, bitmap, 0, 0, AEE_RO_COPY); });
  expectRecorded("IDISPLAY_SetColor", "IDisplay",
                 [&] { IDISPLAY_SetColor(d, CLR_USER_TEXT, 0); });
  IFont* font = create<IFont>(shell, CLASS_FONT_BOLD);
  IFont* previous = nullptr;
  expectRecorded("IDISPLAY_SetFont", "IDisplay",
                 [&] { previous = IDISPLAY_SetFont(d, AEE_FONT_BOLD, font); });
  // Puts the earlier font back before the test releases its own. This second call stays outside
  // expectRecorded so that IDISPLAY_SetFont is counted once.
  IDISPLAY_SetFont(d, AEE_FONT_BOLD, previous);
  IFONT_Release(font);
  expectRecorded("IDISPLAY_SetClipRect", "IDisplay", [&] { IDISPLAY_SetClipRect(d, &rc); });
  expectRecorded("IDISPLAY_GetClipRect", "IDisplay", [&] { IDISPLAY_GetClipRect(d, &rc); });
  IBitmap* device = nullptr;
  expectRecorded("IDISPLAY_GetDeviceBitmap", "IDisplay",
                 [&] { IDISPLAY_GetDeviceBitmap(d, &device); });
  expectRecorded("IDISPLAY_UpdateEx", "IDisplay", [&] { IDISPLAY_UpdateEx(d, 0); });
  // The test holds two references, one from the creation and one from the recorded AddRef. This
  // one goes uncounted, and the recorded release after it gives back the last. The other
  // interfaces below follow the same pattern.
  IDISPLAY_Release(d);
  expectRecorded("IDISPLAY_Release", "IDisplay", [&] { IDISPLAY_Release(d); });
  EXPECT_EQ(recorded["IDisplay"], kOperations<IDisplayVtbl>);

  IMenuCtl* m = create<IMenuCtl>(shell, CLASS_MENUCTL);
  ASSERT_NE(m, nullptr);
  // The fields left at zero appear in the expected line as null pointers and zeros; only the text
  // and the item id are set.
  CtlAddItem item{};
  item.pText = text;
  item.wItemID = 2;
  AEEMenuColors colours{};
  expectRecorded("IMENUCTL_AddRef", "IMenuCtl", [&] { IMENUCTL_AddRef(m); });
  expectRecorded("IMENUCTL_SetRect", "IMenuCtl", [&] { IMENUCTL_SetRect(m, &rc); });
  expectRecorded("IMENUCTL_SetTitle", "IMenuCtl",
                 [&] { IMENUCTL_SetTitle(m, nullptr, 0, text); });
  expectRecorded("IMENUCTL_AddItem", "IMenuCtl",
                 [&] { IMENUCTL_AddItem(m, nullptr, 0, 1, text, 0); });
  expectRecorded("IMENUCTL_AddItemEx", "IMenuCtl", [&] { IMENUCTL_AddItemEx(m, &item); });
  expectRecorded("IMENUCTL_SetColors", "IMenuCtl", [&] { IMENUCTL_SetColors(m, &colours); });
  expectRecorded("IMENUCTL_SetActive", "IMenuCtl", [&] { IMENUCTL_SetActive(m, 1); });
  expectRecorded("IMENUCTL_IsActive", "IMenuCtl", [&] { IMENUCTL_IsActive(m); });
  expectRecorded("IMENUCTL_HandleEvent", "IMenuCtl",
                 [&] { IMENUCTL_HandleEvent(m, EVT_KEY, AVK_DOWN, 0); });
  expectRecorded("IMENUCTL_Redraw", "IMenuCtl", [&] { IMENUCTL_Redraw(m); });
  expectRecorded("IMENUCTL_GetSel", "IMenuCtl", [&] { IMENUCTL_GetSel(m); });
  expectRecorded("IMENUCTL_Reset", "IMenuCtl", [&] { IMENUCTL_Reset(m); });
  expectRecorded("IMENUCTL_DeleteAll", "IMenuCtl", [&] { IMENUCTL_DeleteAll(m); });
  IMENUCTL_Release(m);
  expectRecorded("IMENUCTL_Release", "IMenuCtl", [&] { IMENUCTL_Release(m); });
  EXPECT_EQ(recorded["IMenuCtl"], kOperations<IMenuCtlVtbl>);

  IGraphics* g = create<IGraphics>(shell, CLASS_GRAPHICS);
  ASSERT_NE(g, nullptr);
  uint8 r = 0, gr = 0, b = 0, a = 0;
  AEEClip clip{CLIPPING_RECT, 0, 0, 50, 50};
  AEEPoint point{3, 4};
  AEELine line{0, 0, 10, 10};
  expectRecorded("IGRAPHICS_AddRef", "IGraphics", [&] { IGRAPHICS_AddRef(g); });
  // Sets the colour that the next call reads back, which is where the 1, 2, 3 and 255 in the
  // expected IGRAPHICS_GetColor line come from.
  expectRecorded("IGRAPHICS_SetColor", "IGraphics", [&] { IGRAPHICS_SetColor(g, 1, 2, 3, 255); });
  expectRecorded("IGRAPHICS_GetColor", "IGraphics", [&] { IGRAPHICS_GetColor(g, &r, &gr, &b, &a); });
  expectRecorded("IGRAPHICS_SetPointSize", "IGraphics", [&] { IGRAPHICS_SetPointSize(g, 2); });
  expectRecorded("IGRAPHICS_GetPointSize", "IGraphics", [&] { IGRAPHICS_GetPointSize(g); });
  expectRecorded("IGRAPHICS_SetClip", "IGraphics", [&] { IGRAPHICS_SetClip(g, &clip, 0); });
  expectRecorded("IGRAPHICS_GetClip", "IGraphics", [&] { IGRAPHICS_GetClip(g, &clip); });
  expectRecorded("IGRAPHICS_DrawPoint", "IGraphics", [&] { IGRAPHICS_DrawPoint(g, &point); });
  expectRecorded("IGRAPHICS_DrawLine", "IGraphics", [&] { IGRAPHICS_DrawLine(g, &line); });
  expectRecorded("IGRAPHICS_Update", "IGraphics", [&] { IGRAPHICS_Update(g); });
  IGRAPHICS_Release(g);
  expectRecorded("IGRAPHICS_Release", "IGraphics", [&] { IGRAPHICS_Release(g); });
  EXPECT_EQ(recorded["IGraphics"], kOperations<IGraphicsVtbl>);

  I3D* i3d = create<I3D>(shell, CLASS_I3D);
  I3DUtil* util = create<I3DUtil>(shell, CLASS_I3DUTIL);
  I3DModel* model = create<I3DModel>(shell, CLASS_I3DMODEL);
  ASSERT_NE(i3d, nullptr);
  ASSERT_NE(util, nullptr);
  ASSERT_NE(model, nullptr);
  Matrix mat{};
  Vector vec{65536, 0, 0}, unit{};
  Vertex vertices[3] = {};
  const Vector positions[3] = {{0, 0, 65536 * 4}, {65536, 0, 65536 * 4}, {0, 65536, 65536 * 4}};
  const uint16 indices[3] = {0, 1, 2};
  VertexNormal normals[3] = {};
  boolean on = 0;
  expectRecorded("I3D_AddRef", "I3D", [&] { I3D_AddRef(i3d); });
  expectRecorded("I3D_SetDestination", "I3D", [&] { I3D_SetDestination(i3d, device); });
  expectRecorded("I3D_GetRenderMode", "I3D", [&] {
    int32 mode = 0;
    I3D_GetRenderMode(i3d, &mode);
  });
  expectRecorded("I3D_SetFrameCallback", "I3D",
                 [&] { I3D_SetFrameCallback(i3d, [](void*, const FrameEvent*) {}, nullptr); });
  expectRecorded("I3D_TransformVertices", "I3D",
                 [&] { I3D_TransformVertices(i3d, vertices, positions, 3); });
  expectRecorded("I3D_ComputeNormals", "I3D", [&] {
    I3D_ComputeNormals(i3d, normals, indices, 1, positions, PRIM_TRIANGLE_LIST);
  });
  // The count here is in vertices, 3, while I3D_ComputeNormals above is given the number of
  // triangles, 1.
  expectRecorded("I3D_LightVertices", "I3D", [&] {
    I3D_LightVertices(i3d, vertices, indices, 3, normals, PRIM_TRIANGLE_LIST);
  });
  expectRecorded("I3D_DrawTriangles", "I3D", [&] { I3D_DrawTriangles(i3d, vertices, indices, 1, 3); });
  expectRecorded("I3D_DrawTriangleStrip", "I3D",
                 [&] { I3D_DrawTriangleStrip(i3d, vertices, indices, 1, 3); });
  expectRecorded("I3D_DrawTriangleFan", "I3D",
                 [&] { I3D_DrawTriangleFan(i3d, vertices, indices, 1, 3); });
  expectRecorded("I3D_StartFrame", "I3D", [&] { I3D_StartFrame(i3d); });
  // Moves the trace on: the calls up to here are in frame 1 at 0 ms, those after it in frame 2 at
  // 100 ms. The prefix used with the expected lines depends on this step.
  handset.advance(100);
  expectRecorded("I3D_ResetFrame", "I3D", [&] { I3D_ResetFrame(i3d); });
  expectRecorded("I3D_Enable", "I3D", [&] { I3D_Enable(i3d, Blending, 1); });
  expectRecorded("I3D_IsEnabled", "I3D", [&] { I3D_IsEnabled(i3d, Blending, &on); });

  expectRecorded("I3DUtil_AddRef", "I3DUtil", [&] { I3DUtil_AddRef(util); });
  expectRecorded("I3DUtil_SetIdentityMatrix", "I3DUtil",
                 [&] { I3DUtil_SetIdentityMatrix(util, &mat); });
  expectRecorded("I3DUtil_MatrixMultiply", "I3DUtil", [&] {
    Matrix other = mat;
    I3DUtil_MatrixMultiply(util, &mat, &other);
  });
  // Writes only the translation column, so the matrix must hold the identity by now. That is why
  // the expected record has 4096 on the diagonal and 65536 in the fourth place.
  expectRecorded("I3DUtil_SetTranslationMatrix", "I3DUtil",
                 [&] { I3DUtil_SetTranslationMatrix(util, &vec, &mat); });
  // 512 of 4096 units is 45 degrees, so sine and cosine are both 0.7071 * 4096 = 2896. The whole
  // matrix is replaced: the 65536 written by the translation is 0 again in this record.
  expectRecorded("I3DUtil_GetRotateMatrix", "I3DUtil",
                 [&] { I3DUtil_GetRotateMatrix(util, 512, &mat, I3D_AXIS_Y); });
  expectRecorded("I3DUtil_GetUnitVector", "I3DUtil",
                 [&] { I3DUtil_GetUnitVector(util, &vec, &unit); });
  expectRecorded("I3DUtil_Sin", "I3DUtil", [&] { I3DUtil_Sin(util, 1024); });
  expectRecorded("I3DUtil_Cos", "I3DUtil", [&] { I3DUtil_Cos(util, 1024); });
  I3DUtil_Release(util);
  expectRecorded("I3DUtil_Release", "I3DUtil", [&] { I3DUtil_Release(util); });
  EXPECT_EQ(recorded["I3DUtil"], kOperations<I3DUtilVtbl>);

  ModelData* data = nullptr;
  Texture texture{0, 0, WRAP_REPEAT, WRAP_REPEAT, 0, bitmap};
  expectRecorded("I3DModel_AddRef", "I3DModel", [&] { I3DModel_AddRef(model); });
  // The model has to be loaded before it is drawn and its data read; the vertex and face counts in
  // the expected I3DModel_GetData line are those of this sphere.
  expectRecorded("I3DModel_Load", "I3DModel", [&] { I3DModel_Load(model, "sphere.vxm"); });
  expectRecorded("I3DModel_SetTexture", "I3DModel",
                 [&] { I3DModel_SetTexture(model, &texture, 0); });
  expectRecorded("I3DModel_SetModelViewTransform", "I3DModel",
                 [&] { I3DModel_SetModelViewTransform(model, &mat, -1); });
  expectRecorded("I3DModel_Draw", "I3DModel", [&] { I3DModel_Draw(model, i3d); });
  expectRecorded("I3DModel_GetData", "I3DModel", [&] { I3DModel_GetData(model, &data); });
  I3DModel_Release(model);
  expectRecorded("I3DModel_Release", "I3DModel", [&] { I3DModel_Release(model); });
  EXPECT_EQ(recorded["I3DModel"], kOperations<I3DModelVtbl>);

  // Records through the set and get entries.
  const Light light{LIGHT_SPECULAR, {10, 20, 30, 255}, {0, -16384, 0}};
  Light gotLight{};
  const Material material{{200, 100, 50, 255}, 16, 0};
  const AEERect clipRect{4, 8, 100, 60};
  uint16 nearZ = 0, farZ = 0;
  // These calls go through the table's set and get entries, which are already in the tally.
  // Wrapped in expectRecorded they would push the I3D total past the size of its table. They are
  // checked through their lines in the file instead.
  I3D_SetLight(i3d, &light);
  I3D_GetLight(i3d, LIGHT_SPECULAR, &gotLight);
  I3D_SetMaterial(i3d, &material);
  I3D_SetClipRect(i3d, &clipRect);
  I3D_SetViewDepth(i3d, 100, 2000);
  I3D_GetViewDepth(i3d, &nearZ, &farZ);
  I3D_SetTexture(i3d, &texture);
  const intptr_t unknown[] = {7, 8};
  // An id without a record type of its own: the trace gives the raw id, count and values under
  // I3D_SetProperty, together with the refusing status 14.
  I3D_Set(i3d, 99, 2, unknown);

  I3D_Release(i3d);
  expectRecorded("I3D_Release", "I3D", [&] { I3D_Release(i3d); });
  // The set and get entries are counted once each.
  EXPECT_EQ(recorded["I3D"], kOperations<I3DVtbl>);

  IBITMAP_Release(device);
  IBITMAP_Release(bitmap);
  handset.advance(100);
  EXPECT_EQ(handset.liveObjects(), 0);

  // The file holds every call, one line each, the records decoded.
  handset.closeTrace();
  EXPECT_EQ(handset.traceError(), "");
  const std::vector<std::string> lines = linesOf(path);
  // Compared with the count of all calls, not with the ring's size, because the file must keep the
  // calls that the ring has let go.
  EXPECT_EQ(lines.size(), handset.tracedCalls()->callsSeen());
  const std::string prefix = "{\"frame\":2,\"timeMs\":100,";
  const std::string expected[] = {
      "\"interface\":\"IShell\",\"op\":\"ISHELL_LoadResString\",\"args\":{\"resFile\":"
      "\"quandrix.tvk\",\"id\":2,\"bufBytes\":64},\"out\":{\"buf\":\"Transform\"},"
      "\"returned\":9}",
      "\"interface\":\"IDisplay\",\"op\":\"IDISPLAY_GetFontMetrics\",\"args\":{\"font\":32768},"
      "\"out\":{\"ascent\":9,\"descent\":3},\"returned\":12}",
      "\"interface\":\"IDisplay\",\"op\":\"IDISPLAY_DrawFrame\",\"args\":{\"rc\":{\"x\":0,"
      "\"y\":0,\"dx\":40,\"dy\":20},\"style\":5,\"fill\":4294967295},\"out\":{\"rc\":{\"x\":2,"
      "\"y\":2,\"dx\":36,\"dy\":16}},\"status\":0}",
      "\"interface\":\"IMenuCtl\",\"op\":\"IMENUCTL_AddItemEx\",\"args\":{\"item\":{\"text\":"
      "\"Hi\",\"image\":null,\"resImage\":null,\"resText\":null,\"textId\":0,\"font\":0,"
      "\"imageId\":0,\"itemId\":2,\"data\":0}},\"returned\":true}",
      "\"interface\":\"IGraphics\",\"op\":\"IGRAPHICS_GetColor\",\"args\":{},\"out\":{\"r\":1,"
      "\"g\":2,\"b\":3,\"alpha\":255}}",
      "\"interface\":\"I3D\",\"op\":\"I3D_TransformVertices\",\"args\":{\"out\":\"array\","
      "\"in\":\"array\",\"count\":3},\"status\":0}",
      "\"interface\":\"I3D\",\"op\":\"I3D_IsEnabled\",\"args\":{\"capability\":1},\"out\":"
      "{\"on\":1},\"status\":0}",
      "\"interface\":\"I3DUtil\",\"op\":\"I3DUtil_SetTranslationMatrix\",\"args\":{\"t\":"
      "{\"x\":65536,\"y\":0,\"z\":0}},\"out\":{\"m\":[4096,0,0,65536,0,4096,0,0,0,0,4096,0]},"
      "\"status\":0}",
      "\"interface\":\"I3DUtil\",\"op\":\"I3DUtil_GetRotateMatrix\",\"args\":{\"angle\":512,"
      "\"axis\":1},\"out\":{\"out\":[2896,0,2896,0,0,4096,0,0,-2896,0,2896,0]},\"status\":0}",
      "\"interface\":\"I3DUtil\",\"op\":\"I3DUtil_Cos\",\"args\":{\"angle\":1024},"
      "\"returned\":0}",
      "\"interface\":\"I3DModel\",\"op\":\"I3DModel_SetTexture\",\"args\":{\"texture\":"
      "{\"type\":0,\"sample\":0,\"wrapS\":0,\"wrapT\":0,\"borderColorIndex\":0,\"image\":"
      "\"object\"},\"part\":0},\"status\":0}",
      "\"interface\":\"I3DModel\",\"op\":\"I3DModel_GetData\",\"args\":{},\"out\":{\"out\":"
      "{\"version\":1,\"groupCount\":1,\"vertexCount\":825,\"faceCount\":1472,"
      "\"texCoordCount\":825}},\"status\":0}",
      "\"interface\":\"I3D\",\"op\":\"I3D_SetLight\",\"args\":{\"light\":{\"which\":1,"
      "\"color\":[10,20,30,255],\"direction\":{\"x\":0,\"y\":-16384,\"z\":0}}},\"status\":0}",
      "\"interface\":\"I3D\",\"op\":\"I3D_GetLight\",\"args\":{\"which\":1},\"out\":{\"light\":"
      "{\"which\":1,\"color\":[10,20,30,255],\"direction\":{\"x\":0,\"y\":-16384,\"z\":0}}},"
      "\"status\":0}",
      "\"interface\":\"I3D\",\"op\":\"I3D_SetMaterial\",\"args\":{\"material\":{\"color\":"
      "[200,100,50,255],\"shininess\":16,\"emissive\":0}},\"status\":0}",
      "\"interface\":\"I3D\",\"op\":\"I3D_SetClipRect\",\"args\":{\"rect\":{\"x\":4,\"y\":8,"
      "\"dx\":100,\"dy\":60}},\"status\":0}",
      "\"interface\":\"I3D\",\"op\":\"I3D_GetViewDepth\",\"args\":{},\"out\":{\"near\":100,"
      "\"far\":2000},\"status\":0}",
      "\"interface\":\"I3D\",\"op\":\"I3D_SetProperty\",\"args\":{\"id\":99,\"count\":2,"
      "\"values\":[7,8]},\"status\":14}",
  };
  for (const std::string& e : expected) {
    bool found = false;
    for (const std::string& l : lines) {
      // The calls before the engine's first frame are in frame 1 at 0 ms.
      found = found || l == prefix + e || l == "{\"frame\":1,\"timeMs\":0," + e;
    }
    EXPECT_TRUE(found) << e;
  }
}

}  // namespace

// Recording switched at run time: off, the applet's calls pass through the
// traced tables unrecorded and it behaves as untraced; on again, the next
// frame's calls are recorded under the engine's frame numbers.
class RecordingSwitch : public ::testing::Test {
 protected:
  // Static and given its handset, so that a test can choose whether recording is switched before
  // or after the applet starts. A failed assertion leaves this function but does not stop the test
  // that called it.
  static void start(host::Handset& h) {
    ASSERT_EQ(h.loadModule(&AEEMod_Load), 0);
    ASSERT_EQ(h.createApplet(CLASS_QUANDRIX), 0);
    ASSERT_TRUE(h.sendEvent(EVT_APP_START));
    h.advance(100);
  }
  // The same keys on both handsets.
  void press(std::uint16_t key, std::uint32_t ms) {
    // Both handsets get the same key and the same time, which keeps them in step; expectSameScreen
    // relies on that.
    for (host::Handset* h : {&traced, &plain}) {
      h->pressKey(key);
      h->advance(ms);
    }
  }
  void openRotationPage() {
    press(AVK_SELECT, 400);  // Transform topic
    press(AVK_SELECT, 400);  // its first page: rotation
  }
  void expectSameScreen() const {
    ASSERT_EQ(traced.screenWidth(), plain.screenWidth());
    ASSERT_EQ(traced.screenHeight(), plain.screenHeight());
    // The sizes were asserted equal first, because this number of pixels is read from both
    // screens.
    const std::size_t n = static_cast<std::size_t>(plain.screenWidth() * plain.screenHeight());
    EXPECT_TRUE(std::equal(traced.screenPixels(), traced.screenPixels() + n, plain.screenPixels()))
        << "the screen differs from the untraced run's";
    // Equal frame counts show that the traced tables don't delay or add frames, which a comparison
    // of the final picture alone could miss.
    EXPECT_EQ(traced.framesStarted(), plain.framesStarted());
  }
  void stop() {
    for (host::Handset* h : {&traced, &plain}) {
      h->sendEvent(EVT_APP_STOP);
      h->releaseApplet();
      h->unloadModule();
    }
  }
  static host::HandsetOptions plainOptions() {
    host::HandsetOptions o;
    o.logToStderr = false;
    return o;
  }

  // Traced to the ring alone: with a trace file open, setCallRecording(false) would be refused.
  host::Handset traced{tracedOptions()};
  host::Handset plain{plainOptions()};
};

TEST_F(RecordingSwitch, OffRecordsNothingAndTheScreenIsTheUntracedOnes) {
  start(traced);
  start(plain);
  openRotationPage();
  ASSERT_TRUE(traced.callRecording());
  ASSERT_TRUE(traced.setCallRecording(false));
  EXPECT_FALSE(traced.callRecording());
  const std::uint64_t mark = traced.tracedCalls()->callsSeen();
  const std::uint64_t framesBefore = traced.framesStarted();
  for (int i = 0; i < 3; ++i) press(AVK_UP, 100);
  EXPECT_EQ(traced.tracedCalls()->callsSeen(), mark);
  // The frames must go on while the count stands still; otherwise a stalled applet would also pass
  // as one that records nothing.
  EXPECT_GT(traced.framesStarted(), framesBefore);
  expectSameScreen();

  ASSERT_TRUE(traced.setCallRecording(true));
  // The frame under construction at the moment recording comes back. If 40 frames have started by
  // then, the first recorded call must carry 41, which shows that the numbering went on while
  // recording was off.
  const std::uint64_t next = traced.framesStarted() + 1;
  press(AVK_UP, 100);
  const host::FrameCalls& ring = *traced.tracedCalls();
  // The old mark still serves, as nothing was added while recording was off.
  const std::uint64_t fresh = ring.callsSeen() - mark;
  ASSERT_GT(fresh, 0u);
  // Keeps the index ring.size() - fresh from wrapping below zero, and makes sure the first call
  // after the switch is still in the ring.
  ASSERT_LE(fresh, ring.size());
  const host::TraceCall& first = ring.at(ring.size() - fresh);
  EXPECT_EQ(first.frame, next) << first.operation;
  bool startFrame = false;
  for (std::size_t i = ring.size() - fresh; i < ring.size(); ++i) {
    if (std::string(ring.at(i).operation) == "I3D_StartFrame" && ring.at(i).frame == next) {
      startFrame = true;
    }
  }
  EXPECT_TRUE(startFrame) << "frame " << next << " has no I3D_StartFrame";
  EXPECT_EQ(ring.at(ring.size() - 1).frame, traced.framesStarted() + 1);
  expectSameScreen();
  stop();
}

// Objects made while recording is off are still traced ones: their calls
// show once it is on, and releasing them while off frees them.
TEST_F(RecordingSwitch, ObjectsMadeWhileOffAreRecordedOnceItIsOn) {
  // Switched off before the applet starts, so the objects it makes at start-up and on the way to
  // the page are created unrecorded.
  ASSERT_TRUE(traced.setCallRecording(false));
  start(traced);
  start(plain);
  openRotationPage();
  EXPECT_EQ(traced.tracedCalls()->callsSeen(), 0u);
  expectSameScreen();

  ASSERT_TRUE(traced.setCallRecording(true));
  press(AVK_UP, 100);
  std::set<std::string> interfaces;
  // A set, so each count below is 1 when the interface made at least one call, however many it
  // made.
  for (const Call& c : callsOf(traced)) interfaces.insert(c.interfaceName);
  EXPECT_EQ(interfaces.count("IDisplay"), 1u);
  EXPECT_EQ(interfaces.count("I3D"), 1u);
  EXPECT_EQ(interfaces.count("I3DUtil"), 1u);
  expectSameScreen();

  ASSERT_TRUE(traced.setCallRecording(false));
  // Taken after the switch to off, so the check after stop() covers the releases made during the
  // shutdown.
  const std::uint64_t mark = traced.tracedCalls()->callsSeen();
  stop();
  EXPECT_EQ(traced.tracedCalls()->callsSeen(), mark);
  EXPECT_EQ(traced.liveObjects(), 0);
  EXPECT_EQ(plain.liveObjects(), 0);
}

TEST(RecordingSwitchRefused, WhileATraceFileIsOpenAndWithoutTracing) {
  const std::string path = tracePath("switch.jsonl");
  host::Handset filed(tracedOptions(path));
  EXPECT_FALSE(filed.setCallRecording(false));
  EXPECT_TRUE(filed.callRecording());
  // Asking for the state it is already in is accepted even with the file open; only the change to
  // off is refused, and closing the trace lifts that.
  EXPECT_TRUE(filed.setCallRecording(true));
  filed.closeTrace();
  EXPECT_TRUE(filed.setCallRecording(false));
  EXPECT_FALSE(filed.callRecording());

  host::HandsetOptions o;
  o.logToStderr = false;
  host::Handset untraced(o);
  // Without tracing the applet has no traced tables to record through, so the request is refused
  // and the state stays off.
  EXPECT_FALSE(untraced.setCallRecording(true));
  EXPECT_FALSE(untraced.callRecording());
}
