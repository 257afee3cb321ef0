// The headless runner as a user runs it: scripts with errors stop before
// anything runs (status 2 with the line number); a good script runs the
// test applet, writes screenshots and state lines, and ends with no live
// objects.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/test_applet/test_applet.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out, err;
};

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name make the folder its own, so tests run side by side do not
    // share files.
    dir = fs::temp_directory_path() /
          ("quandrix_headless_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string read(const fs::path& p) {
    // A file that cannot be opened reads as empty text, so a missing log or output file fails the
    // searches for a message.
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  Result run(const std::string& script, const std::string& extra = "") {
    return runModule(script, HOST_TEST_APPLET, extra);
  }
  // module empty: the runner's own default, the real applet.
  Result runModule(const std::string& script, const std::string& module, const std::string& extra) {
    // The stream is a temporary, closed at the end of the statement, so the script is whole on
    // disk before the runner starts.
    std::ofstream(dir / "script.txt") << script;
    return runArgs("--script '" + (dir / "script.txt").string() + "' " +
                   (module.empty() ? std::string() : "--module '" + module + "' ") + extra);
  }
  // The other run helpers end up here. The output folder, stdout and stderr all lie in dir; args
  // go to the shell as they stand, so callers quote the paths in them.
  Result runArgs(const std::string& args) {
    const std::string command = std::string("'") + QUANDRIX_PROGRAM + "' --headless --out '" +
                                (dir / "out").string() + "' " + args + " >'" +
                                (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() +
                                "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(dir / "stdout"), read(dir / "stderr")};
  }
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    // A newline at the end of the text adds no empty last line, so the size of the result is the
    // number of lines written.
    for (std::string l; std::getline(s, l);) out.push_back(l);
    return out;
  }
  fs::path dir;
};

// Reads a PNG as 0xRRGGBB pixels.
bool readPng(const fs::path& path, int* w, int* h, std::vector<std::uint32_t>* pixels) {
  // libpng's simplified interface wants the struct zeroed and the version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set between the two calls: the header is known by now, and the format decides both the buffer
  // size below and the conversion to three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, which the index i * 3 below relies on.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  *w = image.width;
  *h = image.height;
  pixels->resize(static_cast<std::size_t>(*w) * *h);
  for (std::size_t i = 0; i < pixels->size(); ++i) {
    (*pixels)[i] = bytes[i * 3] << 16 | bytes[i * 3 + 1] << 8 | bytes[i * 3 + 2];
  }
  return true;
}

TEST_F(HeadlessTest, ScriptErrorsNameTheirLineAndRunNothing) {
  struct Case {
    const char* script;
    const char* where;
  } cases[] = {
      {"wait 10\njump\n", ":2: unknown command \"jump\""},
      {"# comment\n\nwait ten\n", ":3: bad number \"ten\""},
      {"key UP\nkey PLUS\n", ":2: unknown key \"PLUS\""},
      {"key UP 0\n", ":1: bad number \"0\""},
      {"event FOO\n", ":1: unknown event \"FOO\""},
      {"event KEY UP 1 2\n", ":1: event: expected 1 to 3 arguments"},
      {"state now\n", ":1: state: expected 0 arguments"},
      {"wait 5\nshot ../escape.png\n", ":2: shot:"},
      {"shot /tmp/abs.png\n", ":1: shot:"},
      {"wait\n", ":1: wait: expected 1 argument"},
      {"wait 3600001\n", ":1: wait: 3600001 ms is more than an hour (3600000 ms)"},
      {"wait 0xFFFFFFFF\n", ":1: wait: 0xFFFFFFFF ms is more than an hour"},
      {"key UP 1000001\n", ":1: key: 1000001 presses is more than 1000000"},
      {"fail\n", ":1: fail: expected 1 to 3 arguments"},
      {"fail I3D_Frobnicate\n", ":1: fail: unknown operation \"I3D_Frobnicate\""},
      {"fail create:0x0100a005\n", ":1: fail: unknown operation \"create:0x0100a005\""},
      {"fail I3D_StartFrame 0\n", ":1: fail: bad status \"0\""},
      {"fail I3D_StartFrame 1 twice\n", ":1: fail: expected \"always\", got \"twice\""},
      {"fail clear all\n", ":1: fail clear: expected no further argument"},
  };
  for (const Case& c : cases) {
    // A good shot comes first: were lines run as they are read, first.png would be there by the
    // time the bad line is reached.
    const Result r = run(std::string("shot first.png\n") + c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    // The line number counts the shot line added in front.
    std::string where = c.where;
    // atoi starts after the colon and stops at the next one: ":2: unknown command" gives 2, plus 1
    // for the added line, and the text is rebuilt as ":3: unknown command".
    const int line = std::atoi(where.c_str() + 1) + 1;
    where = ":" + std::to_string(line) + where.substr(where.find(':', 1));
    EXPECT_NE(r.err.find(where), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(fs::exists(dir / "out" / "first.png")) << "nothing ran";
  }
}

TEST_F(HeadlessTest, BadCommandLineExitsWithTwo) {
  // A size without a height, an unknown option and a zero size; the script itself is good, so
  // status 2 comes from the command line.
  for (const char* extra : {"--screen 100", "--bogus 1", "--screen 0x0"}) {
    const Result r = run("state\n", extra);
    EXPECT_EQ(r.status, 2) << extra;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << extra;
  }
}

TEST_F(HeadlessTest, ScriptRunsTheAppletAndWritesShotsAndState) {
  // STAR opens the applet's menu on item 41, two RIGHTs move to 43 and SELECT chooses it; the
  // COMMAND event then sends 7 straight to the applet. The 500 ms suspended would hold five ticks
  // if the timer kept running.
  const Result r = run(
      "# the test applet ticks every 100 ms\n"
      "wait 250\n"
      "state\n"
      "shot start.png   # after two ticks\n"
      "key STAR\n"
      "key RIGHT 2\n"
      "key SELECT\n"
      "shot sub/menu.png\n"
      "event COMMAND 7 9\n"
      "suspend\n"
      "wait 500\n"
      "resume\n"
      "wait 100\n",
      "--log '" + (dir / "debug.log").string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = lines(r.out);
  // The script has one state line; the second line is written at the end of the run and must show
  // no live objects.
  ASSERT_EQ(out.size(), 2u) << r.out;
  EXPECT_EQ(out[0].rfind("{\"uptimeMs\":", 0), 0u) << out[0];
  EXPECT_NE(out[0].find("\"renderMode\":null"), std::string::npos) << "no engine object yet";
  EXPECT_NE(out[1].find("\"liveObjects\":0,"), std::string::npos) << out[1];

  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  ASSERT_TRUE(readPng(dir / "out" / "start.png", &w, &h, &px));
  ASSERT_EQ(w, 176);
  ASSERT_EQ(h, 208);
  // Pixels lie row by row, so (x, y) is at y * w + x. The box's top left corner is red, and the
  // pixel just past its right edge is white.
  EXPECT_EQ(px[kTestBoxY * w + kTestBoxX], 0xFF0000u);
  EXPECT_EQ(px[kTestBoxY * w + kTestBoxX + kTestBoxSize], 0xFFFFFFu);
  // Two ticks: the bar along the bottom is two pixels long.
  EXPECT_EQ(px[200 * w + 1], 0x000000u);
  EXPECT_EQ(px[200 * w + 2], 0xFFFFFFu);
  ASSERT_TRUE(readPng(dir / "out" / "sub" / "menu.png", &w, &h, &px));

  const auto log = read(dir / "debug.log");
  EXPECT_NE(log.find("command 43\n"), std::string::npos) << log;
  EXPECT_NE(log.find("command 7\n"), std::string::npos);
  // Suspended for 500 ms: ticks at 100 and 200, then one after resuming.
  std::size_t ticks = 0;
  for (const auto& l : lines(log)) ticks += l.rfind("tick ", 0) == 0;
  EXPECT_EQ(ticks, 3u) << log;
  EXPECT_NE(log.find("event 1 0 0"), std::string::npos) << "stop is sent at the end";
}

// The test applet re-arms a 100 ms timer on each tick and on resume.
TEST_F(HeadlessTest, FailInjectsFaultsOnceAlwaysAndClearsThem) {
  // Ticks come at 100 and 200 ms; the second cannot re-arm, so nothing more happens until resume
  // at 450 arms the third for 550. That one fails to re-arm with status 9, as does the next
  // resume. After the clear, resume arms the fourth for 650.
  const Result r = run(
      "wait 150\n"
      "fail ISHELL_SetTimerEx 2            # tick 2 cannot re-arm\n"
      "wait 300\n"
      "resume                              # arms again\n"
      "fail ISHELL_SetTimerEx 9 always     # tick 3 cannot re-arm ...\n"
      "wait 100\n"
      "resume                              # ... nor can resume\n"
      "fail clear\n"
      "resume\n"
      "wait 100                            # tick 4\n",
      "--log '" + (dir / "debug.log").string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t ticks = 0, once = 0, always = 0;
  for (const auto& l : lines(read(dir / "debug.log"))) {
    ticks += l.rfind("tick ", 0) == 0;
    once += l == "host: ISHELL_SetTimerEx failed: status 2";
    always += l == "host: ISHELL_SetTimerEx failed: status 9";
  }
  EXPECT_EQ(ticks, 4u);
  // Status 2 appears once since the fault is spent on its first use; status 9 appears twice, for
  // tick 3 and for the resume after it.
  EXPECT_EQ(once, 1u);
  EXPECT_EQ(always, 2u);
}

// A fault armed by the script is still armed for the stop the run ends with.
TEST_F(HeadlessTest, FailReachesTheRealAppletThroughTheEndingStop) {
  const Result r = runModule("wait 100\nfail IMENUCTL_DeleteAll\n", "",
                             "--log '" + (dir / "debug.log").string() + "'");
  const std::string log = read(dir / "debug.log");
  const auto stop = log.find("Event: 1, wParam: 0");
  ASSERT_NE(stop, std::string::npos) << log;
  // The search starts at the stop event, so a failure logged before it would not count.
  EXPECT_NE(log.find("host: IMENUCTL_DeleteAll failed: false", stop), std::string::npos) << log;
}

// Files the run cannot use: each says what is wrong and the run fails.
TEST_F(HeadlessTest, AScriptThatIsAFolderIsReportedAndFailsTheRun) {
  fs::create_directories(dir / "folder");
  // Calls runArgs directly, since run would write a script file of its own and pass that one.
  const Result r = runArgs("--script '" + (dir / "folder").string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot read script " + (dir / "folder").string() + ": is a directory"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(r.out.empty()) << "nothing ran: " << r.out;
}

TEST_F(HeadlessTest, ALogThatCannotBeOpenedIsReportedAndFailsTheRun) {
  fs::create_directories(dir / "folder");
  const Result r = run("state\n", "--log '" + (dir / "folder").string() + "'");
  EXPECT_EQ(r.status, 1);
  // The end of the message is the system's own text for the error, hence the capital letter that
  // the script message lacks.
  EXPECT_NE(r.err.find("the log " + (dir / "folder").string() + " cannot be opened: Is a directory"),
            std::string::npos)
      << r.err;
}

TEST_F(HeadlessTest, ALogThatCannotBeWrittenIsReportedAndFailsTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  // /dev/full opens normally but fails writes as if the disk were full, so this reaches the write
  // error and not the open error above.
  const Result r = run("wait 250\nstate\n", "--log /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the log /dev/full cannot be written: No space left on device"),
            std::string::npos)
      << r.err;
}

// The real applet with a data folder whose first model is a folder.
TEST_F(HeadlessTest, AModelFileThatIsAFolderIsLoggedAndFailsTheStart) {
  const fs::path data = dir / "data";
  fs::create_directories(data / "ladybug.vxm");
  // The files copied here are real ones, so the folder in place of ladybug.vxm is what stops the
  // start.
  for (const char* name : {"quandrix.tvk", "sphere.vxm", "field2.vxm"}) {
    fs::copy_file(fs::path(QUANDRIX_DATA_DIR) / name, data / name);
  }
  const Result r = runModule("state\n", (fs::path(QUANDRIX_DATA_DIR) / "quandrix_applet.so").string(),
                             "--data '" + data.string() + "' --log '" + (dir / "debug.log").string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the applet did not start"), std::string::npos) << r.err;
  const std::string log = read(dir / "debug.log");
  EXPECT_NE(log.find("I3DModel_Load: \"ladybug.vxm\": "), std::string::npos) << log;
  // Two log lines are wanted: one with the reason and one from the host with the status, whose
  // number is left open.
  EXPECT_NE(log.find("host: I3DModel_Load(\"ladybug.vxm\") failed: status "), std::string::npos)
      << log;
}

TEST_F(HeadlessTest, ScreenSizeOption) {
  const Result r = run("shot s.png\n", "--screen 240x320");
  ASSERT_EQ(r.status, 0) << r.err;
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  ASSERT_TRUE(readPng(dir / "out" / "s.png", &w, &h, &px));
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 320);
  EXPECT_EQ(r.err.find("will not fit"), std::string::npos) << r.err;
}

TEST_F(HeadlessTest, NarrowScreenWarnsOnceThatThePageTextsWillNotFitAndRunsAllTheSame) {
  const Result r = run("shot s.png\n", "--screen 128x160");
  ASSERT_EQ(r.status, 0) << r.err;
  int warnings = 0;
  // The three parts must stand in one line, and that line must come once; the run still ends with
  // status 0 and draws at the narrow size.
  for (const std::string& line : lines(r.err))
    warnings += line.find("warning: the screen is 128 pixels wide") != std::string::npos &&
                line.find("the page texts need") != std::string::npos &&
                line.find("will not fit") != std::string::npos;
  EXPECT_EQ(warnings, 1) << r.err;
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  ASSERT_TRUE(readPng(dir / "out" / "s.png", &w, &h, &px));
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 160);
}

TEST_F(HeadlessTest, DefaultScreenStartsWithoutAFitWarning) {
  const Result r = run("shot s.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("will not fit"), std::string::npos) << r.err;
}

}  // namespace
