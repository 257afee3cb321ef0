// The packer's picture path: PNG files written and read back, then turned
// into resource bitmaps.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "tools/respack/bitmap_convert.h"

namespace {

using respack::ManifestEntry;
using respack::PngImage;

// Per-process names: the normal and sanitizer builds may run at once.
std::string tempPath(const char* name) {
  // TempDir() already ends in a path separator, so the name is joined on directly.
  return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

// One palette index per pixel, row by row. The second row runs backwards and the width differs
// from the height, so swapped rows or swapped dimensions would show.
PngImage indexedPicture() {
  PngImage p;
  p.width = 3;
  p.height = 2;
  p.indexed = true;
  p.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  p.pixels = {0, 1, 2, 2, 1, 0};
  return p;
}

// Three bytes per pixel in the order red, green, blue, so 2 x 2 pixels take 12 bytes.
PngImage rgbPicture() {
  PngImage p;
  p.width = 2;
  p.height = 2;
  // The third pixel, (8, 4, 8), has the lowest value that survives in each channel of RGB565: 8 >>
  // 3, 4 >> 2 and 8 >> 3 are all 1, giving 1 << 11 | 1 << 5 | 1 = 0x0821, stored as 0x21, 0x08.
  p.pixels = {255, 0, 0, 255, 255, 255, 8, 4, 8, 0, 0, 0};
  return p;
}

ManifestEntry bitmapEntry(bool rgb565) {
  ManifestEntry e{ManifestEntry::Kind::Bitmap, 5004, "", rgb565, "pic.png", 1};
  return e;
}

TEST(PicturePack, PngFilesReadBackAsWritten) {
  for (const PngImage& picture : {indexedPicture(), rgbPicture()}) {
    const std::string path = tempPath("pack_picture.png");
    std::string error;
    ASSERT_TRUE(respack::writePng(path, picture, &error)) << error;
    PngImage back;
    ASSERT_TRUE(respack::readPng(path, &back, &error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(back.width, picture.width);
    EXPECT_EQ(back.height, picture.height);
    EXPECT_EQ(back.indexed, picture.indexed);
    EXPECT_EQ(back.palette, picture.palette);
    EXPECT_EQ(back.pixels, picture.pixels);
  }
}

TEST(PicturePack, DamagedPngIsRefused) {
  const std::string path = tempPath("pack_damaged.png");
  std::string error;
  ASSERT_TRUE(respack::writePng(path, rgbPicture(), &error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The cuts leave an empty file, only the 8-byte PNG signature, a header chunk that ends inside
  // its checksum, and a file without its 12-byte end chunk and the last 8 bytes before that.
  for (std::size_t cut : {std::size_t(0), std::size_t(8), std::size_t(30), bytes.size() - 20}) {
    // Opening for output empties the file first, and the temporary stream closes at the end of the
    // statement, so readPng sees exactly the cut bytes.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(cut));
    PngImage back;
    error.clear();
    EXPECT_FALSE(respack::readPng(path, &back, &error)) << "cut at " << cut;
    // The message must hold the path, so a failed pack tells which picture is at fault.
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  std::remove(path.c_str());
  PngImage none;
  EXPECT_FALSE(respack::readPng(tempPath("no_such_picture.png"), &none, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(PicturePack, IndexedBitmapKeepsPaletteAndIndices) {
  host::ResourceBitmap b;
  std::string error;
  // Palette and indices pass through unchanged; no colour is converted for this format.
  ASSERT_TRUE(respack::makeBitmap(bitmapEntry(false), indexedPicture(), &b, &error)) << error;
  EXPECT_EQ(b.id, 5004);
  EXPECT_EQ(b.format, host::tvk::kFormatIndexed8);
  EXPECT_EQ(b.palette, indexedPicture().palette);
  EXPECT_EQ(b.pixels, indexedPicture().pixels);
  // An indexed bitmap from a picture without a palette has no meaning.
  EXPECT_FALSE(respack::makeBitmap(bitmapEntry(false), rgbPicture(), &b, &error));
  EXPECT_NE(error.find("paletted PNG"), std::string::npos) << error;
}

TEST(PicturePack, Rgb565TakesRgbAndPalettedPictures) {
  host::ResourceBitmap b;
  std::string error;
  ASSERT_TRUE(respack::makeBitmap(bitmapEntry(true), rgbPicture(), &b, &error)) << error;
  EXPECT_EQ(b.format, host::tvk::kFormatRgb565);
  EXPECT_TRUE(b.palette.empty());
  // Red, white, (8, 4, 8) and black, 16-bit little-endian.
  EXPECT_EQ(b.pixels, (std::vector<std::uint8_t>{0x00, 0xF8, 0xFF, 0xFF, 0x21, 0x08, 0, 0}));

  // The same bitmap object is filled again, so the earlier pixels must be replaced and not
  // appended to: six pixels give 12 bytes.
  ASSERT_TRUE(respack::makeBitmap(bitmapEntry(true), indexedPicture(), &b, &error)) << error;
  // Each index is looked up and its colour packed: green 0x00FF00 becomes 0x07E0, stored as 0xE0,
  // 0x07, and blue becomes 0x001F.
  EXPECT_EQ(b.pixels, (std::vector<std::uint8_t>{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x1F, 0x00,
                                                 0xE0, 0x07, 0x00, 0xF8}));
  PngImage broken = indexedPicture();
  // The palette has three entries, so index 7 has no colour to convert and the whole picture is
  // refused.
  broken.pixels[4] = 7;
  EXPECT_FALSE(respack::makeBitmap(bitmapEntry(true), broken, &b, &error));
  EXPECT_NE(error.find("outside the palette"), std::string::npos) << error;
}

}  // namespace
