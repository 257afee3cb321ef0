// The quandrix.tvk the build packs: every id the applet asks for, with
// pictures of the sizes and kinds it relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "host/baked_font.h"
#include "host/resource_file.h"
#include "tools/respack/manifest.h"

namespace {

// Loads the packed file once for the whole suite. The tests share it through file(), which gives
// const access, so none can disturb another.
class ShippedFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // The optional is kept even when loading fails, so the ASSERT below can report the error and
    // TearDownTestSuite has one object to delete.
    file_ = new std::optional<host::ResourceFile>(
        host::ResourceFile::load(std::string(QUANDRIX_TEST_DATA_DIR) + "/quandrix.tvk", &error));
    ASSERT_TRUE(*file_) << error;
  }
  static void TearDownTestSuite() { delete file_; }
  // The first star follows the pointer and the second opens the optional, so this needs a file
  // that loaded.
  static const host::ResourceFile& file() { return **file_; }

  static std::optional<host::ResourceFile>* file_;
};

std::optional<host::ResourceFile>* ShippedFile::file_ = nullptr;

// Adds up the advances in the normal font, without any kerning. Characters outside the baked range
// count with the width of '?'.
int textWidth(const std::u16string& text) {
  int w = 0;
  for (char16_t ch : text) w += host::normalFont().glyph(ch)->advance;
  return w;
}

// The packed strings are the manifest's texts; the bitmaps its kinds.
TEST_F(ShippedFile, MatchesItsManifest) {
  std::ifstream in(QUANDRIX_TEST_MANIFEST);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<respack::ManifestEntry> entries;
  std::string error;
  ASSERT_TRUE(respack::parseManifest(text.str(), &entries, &error)) << error;
  // A manifest that could not be opened gives empty text and no entries. Without this check the
  // loop would run zero times and the test would pass.
  ASSERT_FALSE(entries.empty());
  for (const auto& e : entries) {
    if (e.kind == respack::ManifestEntry::Kind::String) {
      const std::u16string* packed = file().string(e.id);
      ASSERT_NE(packed, nullptr) << "string " << e.id;
      // Each UTF-16 unit is narrowed to one char, so the comparison works for ASCII texts only. An
      // accented letter takes two bytes in a UTF-8 manifest and would not match.
      EXPECT_EQ(std::string(packed->begin(), packed->end()), e.text) << "string " << e.id;
    } else {
      const host::ResourceBitmap* b = file().bitmap(e.id);
      ASSERT_NE(b, nullptr) << "bitmap " << e.id;
      EXPECT_EQ(b->format, e.rgb565 ? host::tvk::kFormatRgb565 : host::tvk::kFormatIndexed8);
    }
  }
}

TEST_F(ShippedFile, TopicNamesAreTheMenuTexts) {
  EXPECT_EQ(*file().string(2), u"Transform");
  EXPECT_EQ(*file().string(3), u"Projection");
  EXPECT_EQ(*file().string(4), u"Lighting");
  EXPECT_EQ(*file().string(13), u"Textures & Blending");
}

// The soft-key row is 176 pixels on the default screen; a topic's page names
// must share it without scrolling (12 pixels of margin each) and each must fit
// its even share.
TEST_F(ShippedFile, PageNamesFitTheSoftKeyRow) {
  // One list of string ids per topic, each id naming one page.
  const std::vector<std::vector<std::uint16_t>> topics = {
      {5, 6}, {7, 8, 9, 10}, {11, 12}, {14, 15, 16}};
  for (const auto& pages : topics) {
    int total = 0;
    for (std::uint16_t id : pages) {
      const std::u16string* name = file().string(id);
      ASSERT_NE(name, nullptr) << "string " << id;
      ASSERT_FALSE(name->empty()) << "string " << id;
      const int w = textWidth(*name);
      // With four pages the share is 176 / 4 = 44 pixels, so a name may be at most 40 wide; with
      // three it is 58, so 54.
      EXPECT_LE(w + 4, 176 / int(pages.size())) << "string " << id;
      // The margins count against the row as well: four pages use 48 pixels for them and leave 128
      // for the names.
      total += w + 12;
    }
    EXPECT_LE(total, 176) << "topic of string " << pages[0];
  }
}

// Whole lists are compared, so a surplus resource fails just like a missing one. Adding an id to
// the manifest means widening these ranges: 15 strings and 17 bitmaps now.
TEST_F(ShippedFile, HoldsExactlyTheIdsTheAppletUses) {
  std::vector<std::uint16_t> strings, bitmaps;
  for (std::uint16_t id = 2; id <= 16; ++id) strings.push_back(id);
  for (std::uint16_t id = 5004; id <= 5020; ++id) bitmaps.push_back(id);
  EXPECT_EQ(file().stringIds(), strings);
  EXPECT_EQ(file().bitmapIds(), bitmaps);
}

// Ten different 64x64 paletted textures; index 255 is a border colour that
// no texel uses and no used entry repeats; each shows when flipped.
TEST_F(ShippedFile, TexturesArePalettedWithABorderIndexAndAnOrientation) {
  // Collects the index data of the textures already visited, to find duplicates.
  std::set<std::vector<std::uint8_t>> seen;
  for (std::uint16_t id = 5004; id <= 5013; ++id) {
    SCOPED_TRACE("bitmap " + std::to_string(id));
    const host::ResourceBitmap* b = file().bitmap(id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 64);
    EXPECT_EQ(b->height, 64);
    ASSERT_EQ(b->format, host::tvk::kFormatIndexed8);
    ASSERT_EQ(b->palette.size(), 256u);

    std::vector<std::uint32_t> colours;  // rendered colour of each texel
    std::set<std::uint32_t> used;
    for (std::uint8_t index : b->pixels) {
      EXPECT_NE(index, 255);
      colours.push_back(b->palette[index]);
      used.insert(b->palette[index]);
    }
    // Checks the colour as well as the index, since another palette entry could hold the same
    // colour under a different number.
    EXPECT_EQ(used.count(b->palette[255]), 0u);
    EXPECT_GE(used.size(), 3u);
    // Insert reports false when an equal element is present. Indices are compared here, not
    // colours, so a copy with just its palette changed counts as a duplicate.
    EXPECT_TRUE(seen.insert(b->pixels).second) << "same texels as another texture";

    // Takes a function from a texel to its counterpart and counts the positions where the two
    // colours differ. Colours are used because two indices may look the same.
    const auto flippedDiffers = [&](auto map) {
      int differing = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) differing += colours[y * 64 + x] != colours[map(x, y)];
      // Each differing pair is counted from both sides, so more than 20 means at least 11 pairs
      // among the 4096 texels.
      return differing > 20;
    };
    // Mirroring swaps column x with 63 - x, and the flip below does the same for rows.
    EXPECT_TRUE(flippedDiffers([](int x, int y) { return y * 64 + (63 - x); })) << "mirror";
    EXPECT_TRUE(flippedDiffers([](int x, int y) { return (63 - y) * 64 + x; })) << "flip";
  }
}

// Both bounds are inclusive, and an equal minimum and maximum fix the size exactly, as for 5016.
struct PictureSize {
  std::uint16_t id;
  int minWidth, maxWidth, minHeight, maxHeight;
};

TEST_F(ShippedFile, PicturesHaveTheirSizes) {
  const PictureSize sizes[] = {
      {5014, 240, 1024, 240, 1024},  // covers the scene of bigger screens too
      {5016, 176, 176, 200, 200},    {5017, 24, 32, 24, 32}, {5018, 24, 32, 24, 32},
      {5019, 24, 32, 24, 32},        {5020, 24, 32, 24, 32},
  };
  for (const PictureSize& s : sizes) {
    SCOPED_TRACE("bitmap " + std::to_string(s.id));
    const host::ResourceBitmap* b = file().bitmap(s.id);
    ASSERT_NE(b, nullptr);
    EXPECT_GE(b->width, s.minWidth);
    EXPECT_LE(b->width, s.maxWidth);
    EXPECT_GE(b->height, s.minHeight);
    EXPECT_LE(b->height, s.maxHeight);
    // Not one flat colour.
    std::set<std::uint16_t> values;
    // Joins two bytes, low one first, into one 16-bit pixel. The bound i + 1 keeps the second read
    // inside the data.
    for (std::size_t i = 0; i + 1 < b->pixels.size(); i += 2)
      values.insert(std::uint16_t(b->pixels[i] | b->pixels[i + 1] << 8));
    EXPECT_GE(values.size(), 4u);
  }
}

TEST_F(ShippedFile, FieldTextureIsAPalettedCheckerboard) {
  const host::ResourceBitmap* b = file().bitmap(5015);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->format, host::tvk::kFormatIndexed8);
  EXPECT_TRUE((b->width == 64 || b->width == 128) && b->height == b->width);
  // Neighbouring tiles differ in brightness.
  const auto brightness = [&](int x, int y) {
    // Rows are stored one after another and palette entries are 0x00RRGGBB. The three channels are
    // added with equal weight, so the result runs from 0 to 765.
    const std::uint32_t c = b->palette[b->pixels[y * b->width + x]];
    return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF);
  };
  // The board is eight tiles wide, so a tile is 8 texels at width 64 and 16 at width 128.
  const int tile = b->width / 8;
  // Samples at the middle of the fourth tile row, away from tile edges. For width 64 that is 8 * 3
  // + 4 = 28.
  const int y = tile * 3 + tile / 2;
  // Compares tiles 1 and 2 up to 6 and 7, so the leftmost tile is not sampled. At width 64 the
  // first pair is read at x = 12 and x = 20.
  for (int tx = 1; tx < 7; ++tx) {
    const int a = brightness(tx * tile + tile / 2, y);
    const int c = brightness((tx + 1) * tile + tile / 2, y);
    EXPECT_GT(std::abs(a - c), 150) << "tiles " << tx << " and " << tx + 1;
  }
}

}  // namespace
