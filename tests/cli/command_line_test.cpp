// Every program's command line, run as a user runs it: --help lists each
// option of the program's own option table and exits with 0, --version
// names the project's version, the answers do not depend on a display, and
// a bad value says which option, quotes it and gives what is allowed, with
// exit status 2.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "assets/resources/picgen/picgen_command_line.h"
#include "frontends/headless/headless_options.h"
#include "frontends/tour/tour_options.h"
#include "frontends/window/window_options.h"
#include "tests/cli/run_program.h"
#include "tools/fontbake/fontbake_command_line.h"
#include "tools/respack/respack_command_line.h"
#include "tools/vxmtool/vxmtool_command_line.h"

namespace {

using cli_test::Display;
using cli_test::runProgram;
using Table = std::span<const cli::Option>;

// One way of running a program. The label names the test and has to be unique. versionName need
// not be, since several rows run the same executable in different modes. The tables are spans that
// copy nothing, so the option arrays must outlive the tests.
struct Program {
  const char* label;
  std::vector<std::string> command;  // the program and its mode words
  std::vector<Table> tables;         // every option it accepts
  const char* versionName;           // the first word of --version
};

// The paths come in as macros from the build. Started without a mode word, quandrix must list the
// options of all three front ends, while its tour and headless rows each check a single table.
std::vector<Program> programs() {
  std::vector<Program> all = {
      {"quandrix", {QUANDRIX_PROGRAM},
       {frontends::kWindowOptions, frontends::kTourOptions, headless::kOptions}, "quandrix"},
      {"quandrix_tour", {QUANDRIX_PROGRAM, "tour"}, {frontends::kTourOptions}, "quandrix"},
      {"quandrix_headless", {QUANDRIX_PROGRAM, "--headless"}, {headless::kOptions}, "quandrix"},
      {"vxmtool", {VXMTOOL_PROGRAM}, {vxm::kVxmtoolOptions}, "vxmtool"},
      {"respack", {RESPACK_PROGRAM}, {respack::kRespackTool.options}, "quandrix_respack"},
      {"fontbake", {FONTBAKE_PROGRAM}, {fontbake::kFontbakeTool.options}, "quandrix_fontbake"},
      {"fontsample", {FONTSAMPLE_PROGRAM}, {fontbake::kFontsampleTool.options},
       "quandrix_fontsample"},
      {"picgen", {PICGEN_PROGRAM}, {picgen::kPicgenTool.options}, "quandrix_picgen"},
  };
#ifdef WINDOW_PROGRAM
  // A row for builds that define this macro. It is held to the window options alone.
  all.push_back({"quandrix_window_run", {WINDOW_PROGRAM}, {frontends::kWindowOptions}, "quandrix"});
#endif
  return all;
}

// Takes the command by value, so the word is added to a copy and the test parameter, which is
// const, stays as it is.
std::vector<std::string> with(std::vector<std::string> command, const std::string& word) {
  command.push_back(word);
  return command;
}

void PrintTo(const Program& p, std::ostream* os) { *os << p.label; }

class EveryProgram : public ::testing::TestWithParam<Program> {};

// Each option of the table is on a line of its own with its value's name
// and its short form, and --help and --version are there for every program.
TEST_P(EveryProgram, HelpListsEveryOptionItAcceptsAndExitsWithZero) {
  const cli_test::Output r = runProgram(with(GetParam().command, "--help"));
  ASSERT_EQ(r.status, 0) << r.err;
  // Help that was asked for belongs on standard output. The usage text after an error goes to
  // standard error, as the unknown-option test checks.
  EXPECT_TRUE(r.err.empty()) << r.err;
  // rfind with position 0 can match at the very start and nowhere else, so this is a test for a
  // prefix.
  EXPECT_EQ(r.out.rfind("usage: ", 0), 0u) << r.out;
  // The two options shared by the programs are added here because they are not part of the
  // programs' own tables.
  std::vector<cli::Option> expected = {cli::kHelpOption, cli::kVersionOption};
  for (Table table : GetParam().tables) expected.insert(expected.end(), table.begin(), table.end());
  const std::vector<std::string> lines = cli_test::linesOf(r.out);
  for (const cli::Option& o : expected) {
    bool listed = false;
    for (const std::string& line : lines) {
      // Two spaces before the name and a space or comma after it keep one option from matching
      // inside another: "--size" is not found in the line of "--texture-size". The comma form is
      // for options that have a short alias.
      const auto at = line.find("  " + std::string(o.name) + " ");
      const auto atEnd = line.find("  " + std::string(o.name) + ",");
      if (at == std::string::npos && atEnd == std::string::npos) continue;
      // The help text, the value's name and the alias must all be on the same line. A line that
      // has the name but lacks one of them does not end the search, because the name may appear
      // again further down.
      listed = line.find(o.help) != std::string::npos &&
               (o.value.empty() || line.find(" " + std::string(o.value) + " ") != std::string::npos) &&
               (o.alias.empty() || line.find(", " + std::string(o.alias)) != std::string::npos);
      if (listed) break;
    }
    EXPECT_TRUE(listed) << o.name << " is missing from\n" << r.out;
  }
}

TEST_P(EveryProgram, VersionNamesTheProjectVersionAndExitsWithZero) {
  const cli_test::Output r = runProgram(with(GetParam().command, "--version"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string first = std::string(GetParam().versionName) + " " + QUANDRIX_VERSION;
  // Only the beginning is fixed: name, one space, version. More may follow, but the output has to
  // remain a single line.
  EXPECT_EQ(r.out.rfind(first, 0), 0u) << r.out;
  EXPECT_EQ(cli_test::linesOf(r.out).size(), 1u) << r.out;
}

TEST_P(EveryProgram, HelpIsTheSameWithAndWithoutADisplay) {
  // Built before the result named "with" is declared below. From that point on the name means the
  // result and hides the function.
  const auto command = with(GetParam().command, "--help");
  const cli_test::Output without = runProgram(command, Display::kUnset);
  const cli_test::Output with = runProgram(command, Display::kSet);
  EXPECT_EQ(without.status, 0);
  // The run without a display is the reference, and the other must equal it in status and in both
  // outputs.
  EXPECT_EQ(with.status, without.status);
  EXPECT_EQ(with.out, without.out);
  EXPECT_EQ(with.err, without.err);
}

TEST_P(EveryProgram, AnUnknownOptionIsAUsageError) {
  const cli_test::Output r = runProgram(with(GetParam().command, "--frobnicate"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown option \"--frobnicate\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("usage: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--help lists every option"), std::string::npos) << r.err;
  // Nothing may reach standard output on an error, so a caller that captures it never takes an
  // error text for a result.
  EXPECT_TRUE(r.out.empty()) << r.out;
}

// Named by label, since a suite needs distinct names and "quandrix" is the versionName of several
// rows.
INSTANTIATE_TEST_SUITE_P(CommandLine, EveryProgram, ::testing::ValuesIn(programs()),
                         [](const auto& info) { return std::string(info.param.label); });

// A bad value: what was wrong, the value quoted (cut when long), the range.
struct BadValue {
  // message is compared with the whole first line of standard error, so any change to a program's
  // wording has to be made here too.
  const char* label;
  std::vector<std::string> args;  // after the program
  const char* program;
  const char* message;
};

// Digits only, but far too many for any built-in integer type. The answer must still be "out of
// range" and not "not a whole number", with the quoted value cut short. It is defined above the
// table so that it is initialised before badValues() can be called for the suite below.
const std::string kLong(100, '7');

std::vector<BadValue> badValues() {
  // The rows keep two kinds of mistake apart. "big" has no size in it at all, while "5000x10" is a
  // size whose width exceeds 4096. Some sit right at a limit: 15 is one below 16, 65 is one above
  // 64, and "1e6" is read as 1000000, one above 999999. Other rows cover missing values, stray
  // words and wrong argument counts.
  return {
      {"WindowScreenTooWide", {"--screen", "5000x10"}, QUANDRIX_PROGRAM,
       "quandrix: --screen: \"5000x10\" is out of range (allowed: WxH, each 16 to 4096)"},
      {"WindowScreenNotASize", {"--screen", "big"}, QUANDRIX_PROGRAM,
       "quandrix: --screen: \"big\" is not a size (allowed: WxH, each 16 to 4096)"},
      {"WindowScaleZero", {"--scale", "0"}, QUANDRIX_PROGRAM,
       "quandrix: --scale: \"0\" is out of range (allowed: 1 to 8)"},
      {"WindowScaleWord", {"--scale", "abc"}, QUANDRIX_PROGRAM,
       "quandrix: --scale: \"abc\" is not a whole number (allowed: 1 to 8)"},
      {"WindowScaleHuge", {"--scale", kLong}, QUANDRIX_PROGRAM,
       "quandrix: --scale: \"777777777777777777777777...\" is out of range (allowed: 1 to 8)"},
      {"WindowLogWithoutValue", {"--log"}, QUANDRIX_PROGRAM, "quandrix: --log needs a value FILE"},
      {"TourScreenNotASize", {"tour", "--screen", "176by208"}, QUANDRIX_PROGRAM,
       "quandrix tour: --screen: \"176by208\" is not a size (allowed: WxH, each 16 to 4096)"},
      {"TourStrayWord", {"tour", "pictures"}, QUANDRIX_PROGRAM,
       "quandrix tour: unexpected argument \"pictures\""},
      {"HeadlessScreenTooSmall", {"--headless", "--script", "s", "--screen", "15x208"},
       QUANDRIX_PROGRAM,
       "quandrix: --screen: \"15x208\" is out of range (allowed: WxH, each 16 to 4096)"},
      {"HeadlessNoScript", {"--headless"}, QUANDRIX_PROGRAM, "quandrix: --script FILE is required"},
      {"VxmtoolSizeWord", {"import", "--size", "abc", "a.obj", "b.vxm"}, VXMTOOL_PROGRAM,
       "vxmtool: --size: \"abc\" is not a number (allowed: 0 to 999999)"},
      {"VxmtoolSizeTooLarge", {"import", "--size", "1e6", "a.obj", "b.vxm"}, VXMTOOL_PROGRAM,
       "vxmtool: --size: \"1e6\" is out of range (allowed: 0 to 999999)"},
      {"VxmtoolTextureSizeNegative", {"import", "--texture-size", "-3", "a.obj", "b.vxm"},
       VXMTOOL_PROGRAM,
       "vxmtool: --texture-size: \"-3\" is not a whole number (allowed: 0 to 999999)"},
      {"VxmtoolUnknownModel", {"generate", "teapot", "t.vxm"}, VXMTOOL_PROGRAM,
       "vxmtool: generate: no model named \"teapot\" (allowed: ladybug, sphere, field2)"},
      {"VxmtoolImportOptionElsewhere", {"info", "--flat", "a.vxm"}, VXMTOOL_PROGRAM,
       "vxmtool: --flat is for import only"},
      {"FontbakePixelSize", {"font.ttf", "65", "12", "Font", "font", "out.cpp"}, FONTBAKE_PROGRAM,
       "quandrix_fontbake: PIXEL_SIZE: \"65\" is out of range (allowed: 4 to 64)"},
      {"FontbakeLineHeight", {"font.ttf", "8.5", "twelve", "Font", "font", "out.cpp"},
       FONTBAKE_PROGRAM,
       "quandrix_fontbake: LINE_HEIGHT: \"twelve\" is not a whole number (allowed: 4 to 96)"},
      {"FontbakeRender", {"font.ttf", "8", "12", "Font", "font", "out.cpp", "bold"},
       FONTBAKE_PROGRAM,
       "quandrix_fontbake: RENDER: \"bold\" is not a way to render (allowed: mono, light)"},
      {"RespackTooFewFiles", {"quandrix.manifest", "pictures"}, RESPACK_PROGRAM,
       "quandrix_respack: expected 3 arguments, got 2"},
      {"PicgenNoFolder", {}, PICGEN_PROGRAM, "quandrix_picgen: expected 1 argument, got 0"},
  };
}

void PrintTo(const BadValue& b, std::ostream* os) { *os << b.label; }

class BadCommandLine : public ::testing::TestWithParam<BadValue> {};

TEST_P(BadCommandLine, SaysWhatIsWrongAndExitsWithTwoWithOrWithoutADisplay) {
  std::vector<std::string> command = {GetParam().program};
  // The program comes first and its arguments follow in order, so a mode word such as "tour" in
  // args stays ahead of the options.
  command.insert(command.end(), GetParam().args.begin(), GetParam().args.end());
  const cli_test::Output r = runProgram(command, Display::kUnset);
  EXPECT_EQ(r.status, 2) << r.err;
  // at() throws when nothing was printed, and GoogleTest reports that as a failure of this row.
  // Indexing an empty list would be undefined behaviour.
  EXPECT_EQ(cli_test::linesOf(r.err).at(0), GetParam().message) << r.err;
  EXPECT_NE(r.err.find("usage: "), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  // The second run must give the same status and text, so a bad value has to be reported before
  // the program depends on a display.
  const cli_test::Output withDisplay = runProgram(command, Display::kSet);
  EXPECT_EQ(withDisplay.status, r.status);
  EXPECT_EQ(withDisplay.err, r.err);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, BadCommandLine, ::testing::ValuesIn(badValues()),
                         [](const auto& info) { return std::string(info.param.label); });

// Without a display the window cannot open: a failure (1), not a usage error.
TEST(WindowWithoutADisplay, SaysSoAndPointsToTheTour) {
  // The scale is within 1 to 8, so the command line is accepted and the run gets as far as opening
  // the window. A bad value here would end with status 2 and never reach the case under test.
  const cli_test::Output r = runProgram({QUANDRIX_PROGRAM, "--scale", "2"}, Display::kUnset);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("try quandrix tour"), std::string::npos) << r.err;
}

}  // namespace
