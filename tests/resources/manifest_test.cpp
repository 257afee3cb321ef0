// The packer's manifest: good lines read as written, bad ones name their line.
#include <gtest/gtest.h>

#include "tools/respack/manifest.h"

namespace {

using respack::ManifestEntry;

// The input mixes a comment, a blank line, a CRLF ending and an indented line, so skipping,
// trimming and line counting are all checked in one parse.
TEST(Manifest, ReadsStringsAndBitmaps) {
  std::vector<ManifestEntry> entries;
  std::string error;
  ASSERT_TRUE(respack::parseManifest("# comment\n\nstring 13 Textures & Blending\r\n"
                                     "  bitmap 5014 rgb565 background.png\n"
                                     "bitmap 5004 indexed tex.png\n",
                                     &entries, &error))
      << error;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, ManifestEntry::Kind::String);
  EXPECT_EQ(entries[0].id, 13);
  // The spaces and the ampersand inside the text are kept, while the carriage return before the
  // newline is dropped.
  EXPECT_EQ(entries[0].text, "Textures & Blending");
  EXPECT_EQ(entries[1].kind, ManifestEntry::Kind::Bitmap);
  EXPECT_TRUE(entries[1].rgb565);
  EXPECT_EQ(entries[1].file, "background.png");
  // Lines count from 1 and skipped ones count too: the comment is 1, the blank is 2, the string is
  // 3, this bitmap is 4.
  EXPECT_EQ(entries[1].line, 4);
  EXPECT_FALSE(entries[2].rgb565);
}

// A single faulty manifest line and a fragment of the message it must produce.
struct BadLine {
  const char* text;
  const char* reason;
};

class ManifestBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ManifestBadLine, IsRejectedWithItsLine) {
  std::vector<ManifestEntry> entries;
  std::string error;
  const std::string text = std::string("string 2 Transform\n") + GetParam().text + "\n";
  EXPECT_FALSE(respack::parseManifest(text, &entries, &error));
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(error.rfind("manifest line 2: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Each row breaks one rule. The id 70000, for example, is above 65535 and cannot fit the 16-bit
// ids of the resource file.
INSTANTIATE_TEST_SUITE_P(
    Table, ManifestBadLine,
    ::testing::Values(BadLine{"string 70000 Big", "bad or missing id"},
                      BadLine{"string -1 Negative", "bad or missing id"},
                      BadLine{"string 4", "without text"},
                      BadLine{"bitmap 5004 indexed", "needs a format and a file"},
                      BadLine{"bitmap 5004 rgb888 a.png", "unknown format"},
                      BadLine{"bitmap 5004 indexed a.png extra", "unexpected"},
                      // Picture names cannot reach outside the picture folder.
                      BadLine{"bitmap 5004 indexed ../secret.png", "plain file name"},
                      BadLine{"bitmap 5004 indexed /etc/passwd", "plain file name"},
                      BadLine{"sound 7 beep.wav", "unknown kind"}));

// The long word stands in turn as the kind, the format and the surplus word, three places where a
// message may quote its input.
TEST(Manifest, AnOverlongWordIsQuotedOnlyInPart) {
  for (const std::string& line : {"sound" + std::string(100000, 'x') + " 7 a",
                                 "bitmap 5004 rgb" + std::string(100000, '8') + " a.png",
                                 "bitmap 5004 indexed a.png " + std::string(100000, 'e')}) {
    std::vector<ManifestEntry> entries;
    std::string error;
    EXPECT_FALSE(respack::parseManifest(line + "\n", &entries, &error));
    EXPECT_EQ(error.rfind("manifest line 1: ", 0), 0u) << error.substr(0, 80);
    // The limit covers the whole message, including the 17 characters of the line prefix. Only 80
    // characters are printed on failure, so a broken limit does not flood the log.
    EXPECT_LT(error.size(), 120u) << error.substr(0, 80);
  }
}

}  // namespace
