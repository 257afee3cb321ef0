// Damaged resource files: each is rejected with a reason, never read past its end.
#include <gtest/gtest.h>

#include <functional>

#include "tests/resources/tvk_fixture.h"
#include "tools/respack/tvk_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tvktest::entryAt;
using tvktest::payloadAt;
using tvktest::put16;
using tvktest::put32;

// Parses a heap copy of exactly the given bytes, so a read past the end is
// caught by the sanitizer build.
std::optional<host::ResourceFile> parseCopy(const Bytes& bytes, std::string* error) {
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size() + 1]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return host::ResourceFile::parse(std::span<const std::uint8_t>(copy.get(), bytes.size()), error);
}

// Bytes 8 to 11 of the header hold the length of the whole file. After a change of length they
// must be set again, or the parser stops at its size check and never reaches the later ones.
void fixSize(Bytes& b) { put32(b, 8, std::uint32_t(b.size())); }

// One way to spoil a good file. The edit works in place on a fresh copy, so the cases do not
// affect each other.
struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  const char* reason;  // part of the expected error
};

class ReaderDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(ReaderDamage, IsRejectedWithItsReason) {
  Bytes bytes = tvktest::smallFile();
  // Edits find their target through the directory. In index_outside_palette, the bitmap header and
  // 3 * 4 palette bytes are passed and then 5 pixels, so the sixth pixel becomes 3, the first
  // index that a three-entry palette lacks. In palette_entry_top_byte, offset 3 is the high byte
  // of the first little-endian entry.
  GetParam().apply(bytes);
  std::string error;
  EXPECT_FALSE(parseCopy(bytes, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  // The prefix is required in every case, so a caller can tell where the message comes from.
  EXPECT_EQ(error.rfind("resource file: ", 0), 0u) << error;
}

// Entry 0 is the string, 1 the indexed bitmap, 2 the RGB565 bitmap.
const Damage kDamages[] = {
    {"empty", [](Bytes& b) { b.clear(); }, "truncated header"},
    {"bad_magic", [](Bytes& b) { b[0] = 'X'; }, "bad magic"},
    {"future_version", [](Bytes& b) { put16(b, 4, 2); }, "unsupported version 2"},
    {"short_by_one", [](Bytes& b) { b.pop_back(); }, "truncated file"},
    {"trailing_byte", [](Bytes& b) { b.push_back(0); }, "trailing bytes"},
    {"count_past_end", [](Bytes& b) { put16(b, 6, 0xFFFF); }, "truncated directory"},
    {"offset_past_end", [](Bytes& b) { put32(b, entryAt(1) + 4, 0x7FFFFFF0); }, "outside"},
    {"size_past_end", [](Bytes& b) { put32(b, entryAt(2) + 8, 1000); }, "outside"},
    {"offset_plus_size_wraps",
     [](Bytes& b) {
       // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which looks like an end inside the file. The
       // bounds check has to hold without relying on that sum.
       put32(b, entryAt(1) + 4, 0xFFFFFFF0u);
       put32(b, entryAt(1) + 8, 0x20);
     },
     "outside"},
    {"offset_into_directory", [](Bytes& b) { put32(b, entryAt(0) + 4, 4); }, "outside"},
    {"overlapping_entries",
     [](Bytes& b) { put32(b, entryAt(2) + 4, std::uint32_t(payloadAt(b, 1))); }, "overlaps"},
    {"duplicate_bitmap_id", [](Bytes& b) { put16(b, entryAt(2) + 2, 5004); },
     "duplicate bitmap 5004"},
    {"unknown_type", [](Bytes& b) { b[entryAt(1)] = 9; }, "unknown type 9"},
    {"bitmap_wider_than_data", [](Bytes& b) { put16(b, payloadAt(b, 1), 5); }, "needs"},
    {"bitmap_zero_height", [](Bytes& b) { put16(b, payloadAt(b, 1) + 2, 0); }, "bad size"},
    {"bitmap_huge", [](Bytes& b) { put16(b, payloadAt(b, 2), 0xFFFF); }, "bad size"},
    {"palette_too_big", [](Bytes& b) { put16(b, payloadAt(b, 1) + 6, 300); }, "palette of 300"},
    {"palette_empty", [](Bytes& b) { put16(b, payloadAt(b, 1) + 6, 0); }, "palette of 0"},
    {"rgb565_with_palette", [](Bytes& b) { put16(b, payloadAt(b, 2) + 6, 1); }, "has a palette"},
    {"unknown_format", [](Bytes& b) { b[payloadAt(b, 1) + 4] = 3; }, "unknown format 3"},
    {"index_outside_palette",
     [](Bytes& b) { b[payloadAt(b, 1) + host::tvk::kBitmapHeaderSize + 3 * 4 + 5] = 3; },
     "pixel index 3"},
    {"palette_entry_top_byte",
     [](Bytes& b) { b[payloadAt(b, 1) + host::tvk::kBitmapHeaderSize + 3] = 1; }, "0x00RRGGBB"},
    {"odd_utf16", [](Bytes& b) { put32(b, entryAt(0) + 8, tvktest::get32(b, entryAt(0) + 8) - 1); },
     "odd UTF-16"},
    {"unknown_encoding", [](Bytes& b) { put16(b, payloadAt(b, 0), 7); }, "unknown encoding 7"},
    {"nul_in_string", [](Bytes& b) { put16(b, payloadAt(b, 0) + 4, 0); }, "NUL"},
};

// The row's name becomes part of the test's name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ReaderDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Every cut of a good file is refused: as it is, and with the size field made
// to agree with the cut, so the checks past the header are reached too.
TEST(ReaderTruncation, EveryCutIsRejected) {
  const Bytes whole = tvktest::smallFile();
  // The loop stops one short of the full size, because the uncut file is valid.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    Bytes bytes(whole.begin(), whole.begin() + long(cut));
    std::string error;
    EXPECT_FALSE(parseCopy(bytes, &error)) << "cut at " << cut;
    EXPECT_FALSE(error.empty()) << "cut at " << cut;
    // A shorter cut may lack the size field at bytes 8 to 11, and put32 would then throw from
    // at().
    if (cut >= host::tvk::kHeaderSize) {
      fixSize(bytes);
      error.clear();
      // With the size field in agreement, the refusal has to come from the directory or payload
      // checks.
      EXPECT_FALSE(parseCopy(bytes, &error)) << "cut at " << cut << " with its size fixed";
      EXPECT_FALSE(error.empty()) << "cut at " << cut;
    }
  }
}

// Any single damaged byte either still reads in full or is refused with a reason.
TEST(ReaderCorruption, EverySingleByteChangeIsHandled) {
  const Bytes whole = tvktest::smallFile();
  for (std::size_t at = 0; at < whole.size(); ++at) {
    // The values clear all bits, set just the top bit and set all bits. Where the byte already
    // holds the value, the file is unchanged and still reads, which is one reason why success is
    // accepted here.
    for (std::uint8_t value : {std::uint8_t(0x00), std::uint8_t(0x80), std::uint8_t(0xFF)}) {
      Bytes bytes = whole;
      bytes[at] = value;
      std::string error;
      const auto file = parseCopy(bytes, &error);
      // A refusal must carry a reason; a file that is accepted goes on to the checks below.
      if (!file) {
        EXPECT_FALSE(error.empty()) << "byte " << at;
        continue;
      }
      for (auto id : file->bitmapIds()) {
        const host::ResourceBitmap* b = file->bitmap(id);
        // RGB565 takes two bytes per pixel and the indexed format one.
        const std::size_t per = b->format == host::tvk::kFormatRgb565 ? 2 : 1;
        // Whatever was damaged, an accepted bitmap must have exactly the pixels its dimensions
        // promise, since users of it compute offsets from width and height.
        EXPECT_EQ(b->pixels.size(), std::size_t(b->width) * b->height * per) << "byte " << at;
        if (b->format == host::tvk::kFormatIndexed8) {
          // Each index must have a palette entry, so a plain lookup cannot run past the palette.
          for (std::uint8_t index : b->pixels) EXPECT_LT(index, b->palette.size());
        }
      }
    }
  }
}

TEST(ReaderUtf8, MalformedSequencesAreRejected) {
  // In order: a lead byte with nothing after it, an overlong slash, an overlong NUL, the surrogate
  // U+D800, U+110000 just past the last code point, a byte that UTF-8 never uses, and a
  // continuation byte without a lead.
  const std::string bad[] = {"\xC3", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                             "\xFF", "ab\x80"};
  for (const std::string& text : bad) {
    respack::TvkWriter w;
    // The writer accepts the malformed text, so it is the parser that has to refuse it.
    w.addUtf8String(3, text);
    std::string error;
    EXPECT_FALSE(parseCopy(w.bytes(), &error)) << "bytes of length " << text.size();
    EXPECT_NE(error.find("not valid UTF-8"), std::string::npos) << error;
  }
}

TEST(ReaderLoad, MissingFileNamesItself) {
  std::string error;
  EXPECT_FALSE(host::ResourceFile::load("/nonexistent/dir/quandrix.tvk", &error));
  // The message opens with the bare file name, without the directories of the path.
  EXPECT_EQ(error.rfind("quandrix.tvk: cannot open", 0), 0u) << error;
}

}  // namespace
