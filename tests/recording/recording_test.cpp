// `record FILE` / `record stop` in the headless runner: the real program
// runs the real applet on the virtual clock and the animated PNG it writes
// is read back chunk by chunk (tests/recording/apng_reader.h), its first
// frame compared with a `shot` taken at the same moment (read by libpng).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/recording/apng_reader.h"

namespace {

namespace fs = std::filesystem;

// From the main menu to the texture page, whose cube turns on every frame.
constexpr const char* kToTexturePage =
    "wait 100\n"
    "key DOWN 3\n"
    "key SELECT\n"
    "wait 200\n"
    "key SELECT\n"
    "wait 100\n";
// The rotation page: still until a key is pressed.
constexpr const char* kToRotationPage =
    "wait 100\n"
    "key SELECT\n"
    "wait 200\n"
    "key SELECT\n"
    "wait 100\n";

// How one run of the program ended: its exit status, or -1 if it did not exit normally, and
// everything it wrote to stderr.
struct Result {
  int status;
  std::string err;
};

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own directory, where run() leaves the script, log, stderr and output folder
// and animation() looks for the recorded file. The process id and test name in the path keep test
// processes running at the same time apart.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterized tests contain slashes, as in Cases/RecordError, which would otherwise
    // turn into nested directories.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = fs::temp_directory_path() / ("quandrix_recording_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the script with --out dir/out (plus extra options).
  Result run(const std::string& script, const std::string& options = "",
             const std::string& out = "out") {
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the program starts.
    std::ofstream(dir_ / "script.txt") << script;
    // Paths are in single quotes for the shell, while options stay unquoted so that "--screen
    // 120x160" splits into two arguments.
    const std::string command = std::string("'") + QUANDRIX_PROGRAM + "' --headless --script '" +
                                (dir_ / "script.txt").string() + "' --out '" +
                                (dir_ / out).string() + "' --log '" + (dir_ / "log").string() +
                                "' " + options + " >/dev/null 2>'" + (dir_ / "stderr").string() +
                                "'";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so it has to be unpacked before tests
    // compare it with 0, 1 or 2.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(dir_ / "stderr")};
  }

  // A file that cannot be read fails the test but still yields an empty Animation, so callers must
  // assert the frame count before they index frames.
  apng_test::Animation animation(const std::string& name) {
    std::string why;
    auto a = apng_test::readApng(dir_ / "out" / name, &why);
    EXPECT_TRUE(a.has_value()) << name << ": " << why;
    return a.value_or(apng_test::Animation{});
  }

  fs::path dir_;
};

// libpng's reading of a PNG as 8-bit RGB; for an animated PNG, its default
// image (the first frame).
std::vector<std::uint8_t> pngPixels(const fs::path& path, int* width, int* height) {
  // libpng's simplified reader needs a zeroed structure with the version set. On failure the
  // function returns an empty vector and leaves width and height as they were.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // The format must be chosen before the buffer is sized, because PNG_IMAGE_SIZE depends on it: 3
  // bytes a pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return rgb;
}

TEST_F(Recording, APageAnimationBecomesAnAnimatedPngOfTheScreen) {
  // No wait separates the shot from the start of the recording, so the virtual clock stands still
  // between them and both must hold the same picture.
  const Result r = run(std::string(kToTexturePage) +
                       "shot start.png\n"
                       "record clip.png\n"
                       "wait 300\n"
                       "record stop\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const apng_test::Animation a = animation("clip.png");
  EXPECT_EQ(a.width, 176);
  EXPECT_EQ(a.height, 208);
  EXPECT_EQ(a.plays, 0u);
  ASSERT_GT(a.frames.size(), 1u);
  // The delays add up to exactly the time waited between record and record stop.
  EXPECT_EQ(a.totalMs(), 300u);
  for (std::size_t i = 0; i < a.frames.size(); ++i) {
    EXPECT_EQ(a.frames[i].width, 176) << "frame " << i;
    EXPECT_EQ(a.frames[i].height, 208) << "frame " << i;
    EXPECT_GT(a.frames[i].delayMs, 0u) << "frame " << i;
    // Equal pictures in a row are one frame.
    if (i > 0) {
      EXPECT_NE(a.frames[i].canvas, a.frames[i - 1].canvas) << "frame " << i;
    }
  }
  int w = 0, h = 0;
  const std::vector<std::uint8_t> shot = pngPixels(dir_ / "out" / "start.png", &w, &h);
  // Stops here if the shot could not be read. Otherwise the last check could compare two empty
  // vectors and pass.
  ASSERT_EQ(shot.size(), 176u * 208 * 3);
  EXPECT_EQ(a.frames[0].canvas, shot);
  // A plain PNG reader sees the first frame.
  EXPECT_EQ(pngPixels(dir_ / "out" / "clip.png", &w, &h), shot);
}

TEST_F(Recording, TheSameScriptGivesTheSameFileAtTheScreenSize) {
  const std::string script = std::string(kToTexturePage) +
                             "record clip.png\n"
                             "wait 200\n"
                             "key RIGHT\n"
                             "wait 100\n"
                             "record stop\n";
  ASSERT_EQ(run(script, "--screen 120x160").status, 0);
  const std::string first = readText(dir_ / "out" / "clip.png");
  // Removing the first file ensures the second comparison reads what the second run wrote.
  fs::remove(dir_ / "out" / "clip.png");
  ASSERT_EQ(run(script, "--screen 120x160").status, 0);
  EXPECT_EQ(readText(dir_ / "out" / "clip.png"), first);
  const apng_test::Animation a = animation("clip.png");
  EXPECT_EQ(a.width, 120);
  EXPECT_EQ(a.height, 160);
  EXPECT_GT(a.frames.size(), 1u);
  // The two waits, 200 and 100 ms, make up the whole length; the key press between them adds
  // nothing.
  EXPECT_EQ(a.totalMs(), 300u);
}

TEST_F(Recording, ARecordingStillRunningIsFinishedWhenTheScriptEnds) {
  // With no record stop, the last picture has to be held up to the end of the script for the
  // delays to reach 250 ms.
  const Result r = run(std::string(kToTexturePage) + "record clip.png\nwait 250\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const apng_test::Animation a = animation("clip.png");
  EXPECT_GT(a.frames.size(), 1u);
  EXPECT_EQ(a.totalMs(), 250u);
}

// A delay is 16 bits of milliseconds: past 65.5 s the picture is held by a
// 1x1 frame that repeats a pixel of it.
TEST_F(Recording, AStillScreenIsOneFrameHeldForAsLongAsItStays) {
  const Result r = run(std::string(kToRotationPage) +
                       "record still.png\n"
                       "wait 70000\n"
                       "record stop\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const apng_test::Animation a = animation("still.png");
  // 70000 ms does not fit one delay, so it is split into 65535 and the remaining 4465.
  ASSERT_EQ(a.frames.size(), 2u);
  EXPECT_EQ(a.frames[0].delayMs, 65535u);
  EXPECT_EQ(a.frames[1].width, 1);
  EXPECT_EQ(a.frames[1].height, 1);
  // The holding frame repaints one pixel in its own colour, so the picture a viewer sees does not
  // change.
  EXPECT_EQ(a.frames[1].canvas, a.frames[0].canvas);
  EXPECT_EQ(a.totalMs(), 70000u);
}

TEST_F(Recording, ARecordingOfNoTimeIsOneFrame) {
  // Start and stop fall on the same virtual moment. The opening picture is still written, with a
  // delay of 0, so the file has a frame to show.
  const Result r = run(std::string(kToTexturePage) + "record clip.png\nrecord stop\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const apng_test::Animation a = animation("clip.png");
  ASSERT_EQ(a.frames.size(), 1u);
  EXPECT_EQ(a.totalMs(), 0u);
}

// The texture page changes every 20 ms: five frames are 100 ms.
TEST_F(Recording, AFrameLimitEndsTheRecordingWithAValidFile) {
  const Result r = run(std::string(kToTexturePage) +
                       "record clip.png 5\n"   // line 7
                       "wait 500\n"
                       "record stop\n"        // no error: the limit ended it
                       "record second.png\n"
                       "wait 100\n"
                       "record stop\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("script.txt:8: recording " + (dir_ / "out").string() +
                       "/clip.png stopped at its limit of 5 frames (5 frames, 100 ms)"),
            std::string::npos)
      << r.err;
  const apng_test::Animation a = animation("clip.png");
  EXPECT_EQ(a.frames.size(), 5u);
  EXPECT_EQ(a.totalMs(), 100u);
  // Reaching the limit ends only that recording: a second one can start in the same run and gets
  // its own length.
  EXPECT_EQ(animation("second.png").totalMs(), 100u);
}

// One bad script with the exit status it must give and a piece of the expected stderr text. The
// name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct ErrorCase {
  const char* name;
  const char* script;
  int status;
  const char* message;
};

// googletest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Script errors stop the run before anything runs (status 2); an output
// file that may not be written stops it where it stands (status 1).
const ErrorCase kErrorCases[] = {
    {"RecordWhileRecording", "record a.png\nwait 10\nrecord b.png\n", 2,
     "script.txt:3: record: already recording (since line 1); \"record stop\" first"},
    {"StopWhileNotRecording", "wait 10\nrecord stop\n", 2, "script.txt:2: record stop: not recording"},
    {"StopTwice", "record a.png\nrecord stop\nrecord stop\n", 2,
     "script.txt:3: record stop: not recording"},
    {"StopWithAnArgument", "record a.png\nrecord stop now\n", 2,
     "script.txt:2: record stop: expected no further argument"},
    {"NoName", "record\n", 2, "script.txt:1: record: expected 1 to 2 arguments"},
    {"AbsolutePath", "record /tmp/a.png\n", 2,
     "script.txt:1: record: \"/tmp/a.png\" must be a relative path inside --out"},
    {"ParentFolder", "record sub/../../a.png\n", 2,
     "script.txt:1: record: \"sub/../../a.png\" must be a relative path inside --out"},
    {"NoFrames", "record a.png 0\n", 2,
     "script.txt:1: record: bad frame count \"0\" (1 to 10000)"},
    {"TooManyFrames", "record a.png 10001\n", 2,
     "script.txt:1: record: bad frame count \"10001\" (1 to 10000)"},
    {"LinkedFile", "wait 10\nrecord link.png\n", 1, "script.txt:2: cannot write"},
    {"Fifo", "wait 10\nrecord fifo.png\n", 1, "is a FIFO, not a regular file"},
    {"LinkedFolder", "wait 10\nrecord linked/a.png\n", 1, "linked is a symbolic link"},
};

class RecordError : public Recording, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RecordError, IsReportedWithItsLineAndWritesNothing) {
  // Every case gets the same traps in the output folder: a link to a file, a link to a folder and
  // a FIFO. Only the last three scripts touch them.
  fs::create_directories(dir_ / "out");
  fs::create_directories(dir_ / "elsewhere");
  std::ofstream(dir_ / "elsewhere" / "keep.png") << "keep me";
  fs::create_symlink(dir_ / "elsewhere" / "keep.png", dir_ / "out" / "link.png");
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "out" / "linked");
  ASSERT_EQ(::mkfifo((dir_ / "out" / "fifo.png").c_str(), 0644), 0);
  const Result r = run(GetParam().script);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  // In StopTwice the first line alone is valid, so a missing a.png shows that the whole script is
  // checked before any of it runs.
  EXPECT_FALSE(fs::exists(dir_ / "out" / "a.png"));
  // This is where linked/a.png would land if the folder link were followed. The next check does
  // the same for link.png, whose target must keep its text.
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "a.png"));
  EXPECT_EQ(readText(dir_ / "elsewhere" / "keep.png"), "keep me");
  // The FIFO must still be one, neither removed nor replaced by a regular file.
  EXPECT_EQ(fs::status(dir_ / "out" / "fifo.png").type(), fs::file_type::fifo);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordError, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
