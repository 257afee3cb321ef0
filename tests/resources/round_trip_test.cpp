// What the packer's writer puts in, the reader gives back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "tests/resources/tvk_fixture.h"
#include "tools/respack/tvk_writer.h"

namespace {

// Per-process names: the normal and sanitizer builds may run at once.
std::string tempPath(const std::string& name) {
  return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

// Compares every field that the test bitmaps set. It returns void because the ASSERT macros need
// that, and a failed ASSERT leaves just this helper, not the calling test.
void expectSameBitmap(const host::ResourceBitmap& want, const host::ResourceBitmap* got) {
  // Stops here on a missing bitmap, before the pointer is used.
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->id, want.id);
  EXPECT_EQ(got->width, want.width);
  EXPECT_EQ(got->height, want.height);
  EXPECT_EQ(got->format, want.format);
  EXPECT_EQ(got->palette, want.palette);
  EXPECT_EQ(got->pixels, want.pixels);
}

TEST(RoundTrip, StringsAndBitmapsComeBackUnchanged) {
  respack::TvkWriter w;
  w.addString(2, u"Transform");
  w.addUtf8String(13, "Textures & Blending \xC3\xA9\xF0\x9F\x98\x80");  // é and U+1F600
  // An empty string is a real entry: it comes back as a pointer to empty text, unlike id 3 below,
  // which was not added and gives null.
  w.addString(16, u"");
  // 256 entries is as many as a one-byte index can address, and the 4096 pixels run through all of
  // them 16 times.
  const auto full = tvktest::indexedBitmap(5004, 64, 64, 256);
  const auto wide = tvktest::rgbBitmap(5014, 240, 3);
  w.addBitmap(full);
  w.addBitmap(wide);
  // The same id may name a string and a bitmap: they are looked up apart.
  w.addString(5004, u"texture");

  std::string error;
  const auto file = host::ResourceFile::parse(w.bytes(), &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(*file->string(2), u"Transform");
  // The UTF-8 input comes back as UTF-16, where U+1F600 takes two units, 0xD83D and 0xDE00.
  EXPECT_EQ(*file->string(13), u"Textures & Blending \u00E9\U0001F600");
  EXPECT_EQ(*file->string(16), u"");
  EXPECT_EQ(*file->string(5004), u"texture");
  EXPECT_EQ(file->string(3), nullptr);
  EXPECT_EQ(file->bitmap(2), nullptr);
  expectSameBitmap(full, file->bitmap(5004));
  expectSameBitmap(wide, file->bitmap(5014));
  // The ids were added in ascending order, so this holds for a sorted list and for insertion order
  // alike.
  EXPECT_EQ(file->stringIds(), (std::vector<std::uint16_t>{2, 13, 16, 5004}));
  EXPECT_EQ(file->bitmapIds(), (std::vector<std::uint16_t>{5004, 5014}));
}

TEST(RoundTrip, EmptyFileIsValid) {
  std::string error;
  // A writer with no entries still produces a file the parser accepts, so an empty set of
  // resources is not an error.
  const auto file = host::ResourceFile::parse(respack::TvkWriter().bytes(), &error);
  ASSERT_TRUE(file) << error;
  EXPECT_TRUE(file->stringIds().empty());
  EXPECT_TRUE(file->bitmapIds().empty());
}

TEST(RoundTrip, LoadReadsAFileFromDisk) {
  const auto bytes = tvktest::smallFile();
  const std::string path = tempPath("round_trip.tvk");
  {
    // The inner block closes the stream, which flushes the bytes to disk before load() opens the
    // file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::string error;
  const auto file = host::ResourceFile::load(path, &error);
  // Removed before the checks, so a failing ASSERT leaves no file behind.
  std::remove(path.c_str());
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(*file->string(2), u"Hi");
  // The fixture computes the same contents for the same arguments, so a fresh bitmap serves as the
  // expected value.
  expectSameBitmap(tvktest::indexedBitmap(5004, 4, 3, 3), file->bitmap(5004));
  expectSameBitmap(tvktest::rgbBitmap(5014, 2, 2), file->bitmap(5014));
}

TEST(RoundTrip, DamagedFileOnDiskNamesTheFile) {
  auto bytes = tvktest::smallFile();
  // Three bytes are lost from the end while the size field keeps the old length, and that mismatch
  // is what gets reported.
  bytes.resize(bytes.size() - 3);
  const std::string path = tempPath("short.tvk");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::string error;
  EXPECT_FALSE(host::ResourceFile::load(path, &error));
  std::remove(path.c_str());
  // The name on disk starts with the process id, so the text is searched for and not matched as a
  // prefix.
  EXPECT_NE(error.find("short.tvk: truncated file"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST(RoundTrip, DirectoryIsNotAResourceFile) {
  std::string error;
  // On Linux a directory can be opened for reading and fails only once it is read, so the test
  // asks for some reason and not for a certain wording.
  EXPECT_FALSE(host::ResourceFile::load(::testing::TempDir(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
