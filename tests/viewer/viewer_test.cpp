// `quandrix view FILE --headless`: the viewer applet module on the real
// host and engine, driven by scripts. A framed model covers the screen's
// centre, the arrows turn it, 2 and 8 zoom, each number key changes the
// engine setting it names, and a bad file gets the reader's or importer's
// message with status 1 before anything runs.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process and judges it from outside, by its exit status, its
// two output streams and the PNG shots its script asked for. Pictures are judged by counting
// pixels that differ from the background or from another shot, settings by searching the printed
// state lines. Each test works in a folder of its own, which holds the script, the captured output
// and the shots and is removed afterwards.
struct Result {
  int status;
  std::string out, err;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  // Rows follow each other from the top; x and y must lie inside the picture.
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Goes through libpng's simplified API. A file that is missing or cannot be decoded gives an empty
// picture of width 0, not a failure here.
Picture readPng(const fs::path& path) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  // Set before the size is taken, since PNG_IMAGE_SIZE depends on it: three bytes a pixel, so 528
  // for a row of 176.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    p.pixels[i] = bytes[i * 3] << 16 | bytes[i * 3 + 1] << 8 | bytes[i * 3 + 2];
  }
  return p;
}

// Pixels unlike the background (the right edge's middle, which a framed
// model never reaches) in the rectangle.
int covered(const Picture& p, int x0, int y0, int x1, int y1) {
  const std::uint32_t background = p.at(p.width - 1, p.height / 2);
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += p.at(x, y) != background;
  }
  return n;
}

// The middle half of the screen each way, clear of the overlay's lines.
int coveredCentre(const Picture& p) {
  return covered(p, p.width / 4, p.height / 4, p.width * 3 / 4, p.height * 3 / 4);
}

// Counts over the shorter of the two, so a shot that could not be read gives 0 and fails the tests
// that ask for more than 500.
int differing(const Picture& a, const Picture& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

// A file that cannot be opened reads as an empty string. Binary, so the model that is later cut in
// half keeps its exact bytes.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A closing newline adds no empty line, so the tests can count lines exactly.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string l; std::getline(s, l);) out.push_back(l);
  return out;
}

// A cube of 12 triangles, wound anticlockwise from outside as OBJ wants.
constexpr const char* kCubeObj =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 4 3\nf 1 3 2\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 4 8 7\nf 4 7 3\n"
    "f 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n";

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name has a slash before the parameter's name, which would make a
    // nested folder. The process ID in the folder's name keeps runs at the same time apart.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir = fs::temp_directory_path() / ("quandrix_viewer_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(dir / "cube.obj") << kCubeObj;
  }
  void TearDown() override { fs::remove_all(dir); }

  Result view(const fs::path& model, const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    const std::string command = std::string("'") + QUANDRIX_PROGRAM + "' view '" + model.string() +
                                "' --headless --script '" + (dir / "script.txt").string() +
                                "' --out '" + (dir / "out").string() + "' --log '" +
                                (dir / "log.txt").string() + "' >'" + (dir / "stdout").string() +
                                "' 2>'" + (dir / "stderr").string() + "'";
    const int raw = std::system(command.c_str());
    // -1 means the shell did not exit normally; it matches neither the 0 nor the 1 the tests
    // expect.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(dir / "stdout"), read(dir / "stderr")};
  }
  Picture shot(const char* name) { return readPng(dir / "out" / name); }

  fs::path ladybug() const { return fs::path(QUANDRIX_DATA_DIR) / "ladybug.vxm"; }
  fs::path cube() const { return dir / "cube.obj"; }

  fs::path dir;
};

struct ModelCase {
  const char* name;
  bool obj;
};

class ViewerModelTest : public ViewerTest, public ::testing::WithParamInterface<ModelCase> {
 protected:
  fs::path model() const { return GetParam().obj ? cube() : ladybug(); }
};

TEST_P(ViewerModelTest, FramedModelCoversTheScreenCentreAndLeavesTheEdges) {
  const Result r = view(model(), "wait 100\nshot framed.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture p = shot("framed.png");
  // Also stops the test when the shot is missing, before any pixel is sampled.
  ASSERT_EQ(p.width, 176);
  // The area coveredCentre looks at, so more than a quarter of it must be model.
  const int centre = (p.width / 2) * (p.height / 2);
  EXPECT_GT(coveredCentre(p), centre / 4) << "the model should fill a good part of the centre";
  // Fitted: nothing reaches the left and right columns between the overlay's lines.
  EXPECT_EQ(covered(p, 0, p.height / 4, 1, p.height * 3 / 4), 0);
  EXPECT_EQ(covered(p, p.width - 1, p.height / 4, p.width, p.height * 3 / 4), 0);
}

TEST_P(ViewerModelTest, ArrowKeysTurnTheModel) {
  const Result r = view(model(),
                        "wait 100\nshot front.png\nkey RIGHT 3\nwait 30\nshot turned.png\n"
                        "key UP 3\nwait 30\nshot tilted.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture front = shot("front.png"), turned = shot("turned.png"), tilted = shot("tilted.png");
  // Each shot is compared with the one before it, so RIGHT and UP must each change the picture by
  // themselves.
  EXPECT_GT(differing(front, turned), 500);
  EXPECT_GT(differing(turned, tilted), 500);
}

TEST_P(ViewerModelTest, TwoZoomsInAndEightZoomsOut) {
  const Result r = view(model(),
                        "wait 100\nshot framed.png\nkey 2 4\nwait 30\nshot near.png\n"
                        "key 5\nkey 8 4\nwait 30\nshot far.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture framed = shot("framed.png"), nearer = shot("near.png"), farther = shot("far.png");
  // A larger band than coveredCentre, across the full width, so that growth beyond the middle is
  // counted. If it holds 3000 pixels framed, zooming in must give more than 4500 and zooming out
  // fewer than 2000.
  const int whole = covered(framed, 0, framed.height / 5, framed.width, framed.height * 4 / 5);
  EXPECT_GT(covered(nearer, 0, nearer.height / 5, nearer.width, nearer.height * 4 / 5), whole * 3 / 2);
  EXPECT_LT(covered(farther, 0, farther.height / 5, farther.width, farther.height * 4 / 5), whole * 2 / 3);
}

INSTANTIATE_TEST_SUITE_P(Models, ViewerModelTest,
                         ::testing::Values(ModelCase{"LadybugVxm", false}, ModelCase{"CubeObj", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SettingCase {
  const char* name;
  const char* key;
  const char* before;  // in the state line
  const char* after;
};

class ViewerSettingTest : public ViewerTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(ViewerSettingTest, NumberKeyChangesTheEngineSettingItNames) {
  const SettingCase& c = GetParam();
  const Result r = view(ladybug(), std::string("wait 50\nstate\nkey ") + c.key +
                                       "\nwait 30\nstate\nshot after.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = lines(r.out);
  // Two state lines and the program's closing line; the shot prints nothing.
  ASSERT_EQ(out.size(), 3u) << r.out;
  EXPECT_NE(out[0].find(c.before), std::string::npos) << out[0];
  EXPECT_NE(out[1].find(c.after), std::string::npos) << out[1];
  EXPECT_EQ(out[1].find(c.before), std::string::npos) << out[1];
}

// The colon and comma belong to the match: ":1," is not found in ":-1,". The values before are the
// viewer's starting settings, so changing one there means changing its row.
INSTANTIATE_TEST_SUITE_P(
    Keys, ViewerSettingTest,
    ::testing::Values(SettingCase{"RenderMode", "1", "\"renderMode\":3,", "\"renderMode\":4,"},
                      SettingCase{"LightingMode", "3", "\"lightingMode\":3,", "\"lightingMode\":0,"},
                      SettingCase{"Culling", "4", "\"cullingMode\":-1,", "\"cullingMode\":1,"},
                      SettingCase{"PerspectiveCorrection", "6", "\"perspectiveCorrection\":false",
                                  "\"perspectiveCorrection\":true"},
                      SettingCase{"Blending", "7", "\"blending\":false", "\"blending\":true"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, RenderModeKeyWalksEveryModeAndBack) {
  std::string script = "wait 50\n";
  for (int i = 0; i < 7; ++i) script += "key 1\nwait 20\nstate\n";
  const Result r = view(ladybug(), script);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = lines(r.out);
  ASSERT_EQ(out.size(), 8u);
  // Starts from 3, steps by one and wraps from 6 to 0, so the seventh press is back at 3.
  const int expected[] = {4, 5, 6, 0, 1, 2, 3};
  for (int i = 0; i < 7; ++i) {
    EXPECT_NE(out[i].find("\"renderMode\":" + std::to_string(expected[i]) + ","), std::string::npos)
        << out[i];
  }
  // The eighth line closes the run and must show that no object is still held.
  EXPECT_NE(out.back().find("\"liveObjects\":0"), std::string::npos);
}

TEST_F(ViewerTest, OverlayShowsAndHidesWithZero) {
  const Result r = view(ladybug(), "wait 100\nshot shown.png\nkey 0\nwait 30\nshot hidden.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture shown = shot("shown.png"), hidden = shot("hidden.png");
  // The settings' lines are at the top, clear of the model.
  EXPECT_GT(covered(shown, 0, 0, shown.width, 30), 100);
  // Exactly 0, so the framed ladybug has to stay out of the top 30 rows as well.
  EXPECT_EQ(covered(hidden, 0, 0, hidden.width, 30), 0);
}

struct BadFileCase {
  const char* name;
  const char* file;     // in the test's folder
  const char* message;  // in standard error
};

class ViewerBadFileTest : public ViewerTest, public ::testing::WithParamInterface<BadFileCase> {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    // A folder with a model's extension, so the name alone cannot be the reason for refusing it.
    fs::create_directories(dir / "folder.vxm");
    const std::string whole = read(ladybug());
    std::ofstream(dir / "truncated.vxm", std::ios::binary) << whole.substr(0, whole.size() / 2);
    // OBJ counts vertices from 1: with three of them, index 7 points past the end.
    std::ofstream(dir / "bad-index.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 7\n";
    std::ofstream(dir / "model.txt") << "v 0 0 0\n";
  }
};

TEST_P(ViewerBadFileTest, GivesTheReadersMessageAndRunsNothing) {
  const BadFileCase& c = GetParam();
  // The script asks for a state line, so empty output shows that this step was not carried out.
  const Result r = view(dir / c.file, "wait 100\nstate\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(std::string("quandrix: ") + (dir / c.file).string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "nothing ran";
}

// The messages are short pieces of the text, so the wording around them may change; "vert" matches
// both vertex and vertices. missing.vxm is the one file SetUp does not create.
INSTANTIATE_TEST_SUITE_P(
    Files, ViewerBadFileTest,
    ::testing::Values(BadFileCase{"Missing", "missing.vxm", "No such file"},
                      BadFileCase{"Folder", "folder.vxm", "is a directory"},
                      BadFileCase{"TruncatedVxm", "truncated.vxm", "size"},
                      BadFileCase{"ObjIndexOutOfRange", "bad-index.obj", "vert"},
                      BadFileCase{"NotAModel", "model.txt", "not a model file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
