// The debug log on the terminal, through the headless runner and the real
// applet: without --verbose none of the applet's per-event lines appear,
// while the host's failure lines do; with -v every line carries the event
// the host was delivering, decoded; --log FILE has the applet's lines as
// the applet printed them either way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/run_program.h"

namespace {

namespace fs = std::filesystem;

class TerminalLog : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quandrix_terminal_log_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The real applet from the build's data folder, logging to log.txt.
  cli_test::Output run(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir_ / "script.txt") << script;
    std::vector<std::string> command = {QUANDRIX_PROGRAM,  "--headless",
                                        "--script",        (dir_ / "script.txt").string(),
                                        "--out",           (dir_ / "out").string(),
                                        "--log",           (dir_ / "log.txt").string()};
    command.insert(command.end(), extra.begin(), extra.end());
    return cli_test::runProgram(command);
  }
  std::vector<std::string> logFile() const {
    std::ifstream in(dir_ / "log.txt");
    std::stringstream s;
    s << in.rdbuf();
    return cli_test::linesOf(s.str());
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  fs::path dir_;
};

const char kScript[] =
    "wait 100\n"
    "key DOWN\n"
    "event COMMAND 7\n"
    "event 0x405 2\n"
    "wait 50\n";

// The applet's own lines, as it prints them.
const std::vector<std::string> kAppletLines = {
    "Event: 0, wParam: 0",      "Event: 257, wParam: 57394", "Event: 256, wParam: 57394",
    "Event: 258, wParam: 57394", "Event: 512, wParam: 7",    "Event: 1029, wParam: 2",
    "Event: 1, wParam: 0",
};

TEST_F(TerminalLog, WithoutVerboseNoAppletLineReachesTheTerminalButAllReachTheFile) {
  const cli_test::Output r = run(kScript);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("Event: "), std::string::npos) << r.err;
  const auto log = logFile();
  for (const std::string& line : kAppletLines) EXPECT_TRUE(has(log, line)) << line;
}

TEST_F(TerminalLog, VerbosePrefixesEveryLineWithTheDecodedEvent) {
  for (const char* flag : {"-v", "--verbose"}) {
    const cli_test::Output r = run(kScript, {flag});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto err = cli_test::linesOf(r.err);
    for (const char* line : {
             "[EVT_APP_START] Event: 0, wParam: 0",
             "[EVT_KEY_PRESS AVK_DOWN] Event: 257, wParam: 57394",
             "[EVT_KEY AVK_DOWN] Event: 256, wParam: 57394",
             "[EVT_KEY_RELEASE AVK_DOWN] Event: 258, wParam: 57394",
             "[EVT_COMMAND 7] Event: 512, wParam: 7",
             "[event 0x405 2] Event: 1029, wParam: 2",
             "[EVT_APP_STOP] Event: 1, wParam: 0",
         }) {
      EXPECT_TRUE(has(err, line)) << flag << ": " << line << " missing from\n" << r.err;
    }
    for (const std::string& line : err) EXPECT_EQ(line.rfind("[", 0), 0u) << line;
    // The file is the same as without -v: no prefix.
    const auto log = logFile();
    for (const std::string& line : kAppletLines) EXPECT_TRUE(has(log, line)) << line;
    for (const std::string& line : log) EXPECT_NE(line.rfind("[", 0), 0u) << line;
  }
}

// Selecting the first topic clears the menu in the command the menu posts;
// here that fails every time until the release, after the stop event.
const char kFailingScript[] =
    "wait 100\n"
    "fail IMENUCTL_DeleteAll 1 always\n"
    "key SELECT\n"
    "wait 100\n";

// The host's lines for the failing call are on the terminal without -v; the
// applet's lines only in the file.
TEST_F(TerminalLog, TheHostsFailureLinesStayVisibleWithoutVerbose) {
  const cli_test::Output r = run(kFailingScript);
  ASSERT_EQ(r.status, 0) << r.err;
  // Every host line of the file, in order, and nothing else.
  const auto log = logFile();
  std::vector<std::string> hostLines;
  std::copy_if(log.begin(), log.end(), std::back_inserter(hostLines),
               [](const std::string& line) { return line.rfind("host: ", 0) == 0; });
  EXPECT_TRUE(has(hostLines, "host: IMENUCTL_DeleteAll failed: false"));
  EXPECT_EQ(cli_test::linesOf(r.err), hostLines) << r.err;
  EXPECT_TRUE(has(log, "Event: 512, wParam: 2"));
}

// With -v the same lines name the event they came in, or that none was
// being delivered.
TEST_F(TerminalLog, VerboseFailureLinesNameTheEventTheyCameIn) {
  const cli_test::Output r = run(kFailingScript, {"-v"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto err = cli_test::linesOf(r.err);
  EXPECT_TRUE(has(err, "[EVT_COMMAND 2] host: IMENUCTL_DeleteAll failed: false")) << r.err;
  EXPECT_TRUE(has(err, "[no event] host: IMENUCTL_DeleteAll failed: false")) << r.err;
}

}  // namespace
