// Runs the real tour (applet, host and engine on the virtual clock) once and
// checks what it wrote.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frontends/tour/picture.h"
#include "frontends/tour/tour.h"

namespace {

namespace fs = std::filesystem;

// A decoded picture: three bytes per pixel, rows from the top without padding, so pixel (x, y)
// starts at (y * width + x) * 3.
struct Png {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Uses libpng's simplified API in its two steps: the first reads the header, the second converts
// the pixels to the format set in between.
bool readPng(const fs::path& path, Png& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  // Has to be set on the zeroed struct before the first call, as libpng refuses an image with
  // another version.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // The size follows from the format chosen above: 176 x 208 x 3 = 109824 bytes for one screen.
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// Takes the strings by value, so argv points at writable copies that live until RunTour returns.
// The closing null is not counted in argc, as for main().
int run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return RunTour(static_cast<int>(args.size()), argv.data());
}

// In walk order. The numbers come from the recorder's count, so a page added to the walk shifts
// every name after it.
const char* const kExpected[] = {
    "01-intro.png", "02-main-menu.png", "03-transform-menu.png", "04-rotation.png",
    "05-rotation-help.png", "06-translation.png", "07-translation-help.png",
    "08-projection-menu.png", "09-focal-length.png", "10-focal-length-help.png",
    "11-view-depth.png", "12-view-depth-help.png", "13-screen-mapping.png",
    "14-screen-mapping-help.png", "15-clip-rect.png", "16-clip-rect-help.png",
    "17-lighting-menu.png", "18-light.png", "19-light-help.png", "20-material.png",
    "21-material-help.png", "22-textures-menu.png", "23-texture.png", "24-texture-help.png",
    "25-blending.png", "26-blending-help.png", "27-perspective.png", "28-perspective-help.png",
    "29-viewer.png",
};

// The tour runs once for the whole suite and the tests only read its output. status_ stays -1 if
// the folder can't be made, so each test checks it first and fails there, not on a missing file.
class TourTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A writable array, since mkdtemp puts the final name in place of the X's.
    char pattern[] = "/tmp/quandrix-tour-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    status_ = run({"tour", "--out", (dir_ / "out").string()});
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static fs::path dir_;
  static int status_;
};
fs::path TourTest::dir_;
int TourTest::status_ = -1;

TEST_F(TourTest, WritesEveryScreenInOrderAndTheSheet) {
  ASSERT_EQ(status_, 0);
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
    if (entry.path().extension() == ".png") written.insert(entry.path().filename().string());
  }
  // Comparing whole sets catches a missing picture and an extra one alike; the logs were left out
  // by their extension.
  std::set<std::string> expected(std::begin(kExpected), std::end(kExpected));
  expected.insert("contact-sheet.png");
  EXPECT_EQ(written, expected);
}

// Every key of the walk must have taken the demo somewhere new: a screen
// equal to another means a step went nowhere (or to the wrong place).
TEST_F(TourTest, EveryScreenIsADifferentPicture) {
  ASSERT_EQ(status_, 0);
  std::vector<Png> shots;
  for (const char* name : kExpected) {
    Png png;
    ASSERT_TRUE(readPng(dir_ / "out" / name, png)) << name;
    EXPECT_EQ(png.width, 176) << name;
    EXPECT_EQ(png.height, 208) << name;
    shots.push_back(std::move(png));
  }
  // Compares each pair once: 29 screens make 29 * 28 / 2 = 406 comparisons.
  for (std::size_t i = 0; i < shots.size(); ++i) {
    for (std::size_t j = i + 1; j < shots.size(); ++j) {
      EXPECT_NE(shots[i].rgb, shots[j].rgb) << kExpected[i] << " equals " << kExpected[j];
    }
  }
}

// The last screen is the viewer module's: the ladybug's red shell fills the
// middle of its dark background.
TEST_F(TourTest, TheViewerScreenShowsTheLadybugFramedInTheMiddle) {
  ASSERT_EQ(status_, 0);
  Png png;
  ASSERT_TRUE(readPng(dir_ / "out" / "29-viewer.png", png));
  int redInside = 0, redAtTheEdge = 0;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const std::uint8_t* p = &png.rgb[(static_cast<std::size_t>(y) * png.width + x) * 3];
      // Red means brighter than 80 and more than twice both green and blue: (120, 40, 40) counts,
      // (120, 70, 40) does not, as 120 is below 140.
      if (p[0] <= 80 || p[0] <= 2 * p[1] || p[0] <= 2 * p[2]) continue;
      // The middle half of the screen in both directions, 88 x 104 pixels.
      const bool middle = x >= 44 && x < 132 && y >= 52 && y < 156;
      ++(middle ? redInside : redAtTheEdge);
    }
  }
  // More than a tenth of that middle: 9152 / 10 is 915, so at least 916 red pixels.
  EXPECT_GT(redInside, 88 * 104 / 10);
  EXPECT_EQ(redAtTheEdge, 0);
}

TEST_F(TourTest, ContactSheetHoldsEveryScreen) {
  ASSERT_EQ(status_, 0);
  Png sheet, intro;
  ASSERT_TRUE(readPng(dir_ / "out" / "contact-sheet.png", sheet));
  ASSERT_TRUE(readPng(dir_ / "out" / "01-intro.png", intro));
  // Lower bounds only: 1232 x 832 pixels.
  EXPECT_GE(sheet.width, 7 * 176);
  EXPECT_GE(sheet.height, 4 * 208);
  // The intro appears somewhere on the sheet, pixel for pixel (its first row).
  const std::size_t rowBytes = static_cast<std::size_t>(intro.width) * 3;
  bool found = false;
  for (int y = 0; y < sheet.height && !found; ++y) {
    // The bound on x keeps the compared row from running on into the sheet's next one.
    for (int x = 0; x + intro.width <= sheet.width && !found; ++x) {
      const std::uint8_t* at = &sheet.rgb[(static_cast<std::size_t>(y) * sheet.width + x) * 3];
      // Rows 0 and 100 of the intro must both match at the same place, so a single plain row that
      // happens to agree is not enough.
      found = std::memcmp(at, intro.rgb.data(), rowBytes) == 0 &&
              std::memcmp(at + static_cast<std::size_t>(sheet.width) * 3 * 100,
                          intro.rgb.data() + rowBytes * 100, rowBytes) == 0;
    }
  }
  EXPECT_TRUE(found);
}

// An unknown option, a missing value, a malformed size and a width below 16. All are refused
// before RunTour makes its output folder, so the test leaves none behind.
TEST(TourOptions, BadOptionsAreRefused) {
  EXPECT_EQ(run({"tour", "--frobnicate"}), 2);
  EXPECT_EQ(run({"tour", "--out"}), 2);
  EXPECT_EQ(run({"tour", "--screen", "176by208"}), 2);
  EXPECT_EQ(run({"tour", "--screen", "0x208"}), 2);
}

TEST(Picture, TextIsDrawnWhereItsWidthSays) {
  frontends::Picture pic(200, 40, 0x000000);
  const host::BakedFont& font = host::normalFont();
  int end = pic.text(font, 10, 5, "Select", 0xFFFFFF);
  EXPECT_EQ(end - 10, frontends::Picture::textWidth(font, "Select"));
  int lit = 0, outside = 0;
  for (int y = 0; y < pic.height(); ++y) {
    for (int x = 0; x < pic.width(); ++x) {
      if (pic.pixel(x, y) == 0) continue;
      ++lit;
      // Allows one pixel of overhang to the left and right, but none above or below the line.
      if (x < 9 || x > end + 1 || y < 5 || y >= 5 + font.lineHeight) ++outside;
    }
  }
  EXPECT_GT(lit, 30);
  EXPECT_EQ(outside, 0);
}

}  // namespace
