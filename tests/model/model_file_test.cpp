// The ".vxm" reader and writer: a written model reads back unchanged, and
// every kind of damaged file is refused with a message saying what is wrong.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/model_file.h"
#include "model_test_support.h"

namespace {

using model_test::putU16;
using model_test::putU32;
using model_test::readU32;
using Bytes = std::vector<std::uint8_t>;

// Builds a small tetrahedron model, writes it to bytes and checks that the parser returns the same
// content, then damages those bytes in many ways and expects a refusal each time. The damage table
// pairs a change with a piece of the message it must cause, so a file refused for a different
// reason still fails the test. Offsets of records are read from the file's own header through
// layoutOf(). The last test applies the same kind of rules to content in memory, before any file
// is written.
bool sameContent(const engine::ModelContent& a, const engine::ModelContent& b) {
  auto same = [](const auto& x, const auto& y) {
    // Sizes are compared first so that memcmp never reads past the shorter array, and empty arrays
    // skip it because their data pointer may be null.
    return x.size() == y.size() &&
           (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
  };
  return same(a.positions, b.positions) && same(a.normals, b.normals) &&
         same(a.texCoords, b.texCoords) && same(a.faces, b.faces) && same(a.groups, b.groups);
}

TEST(ModelFile, WrittenModelReadsBackUnchanged) {
  const engine::ModelContent original = model_test::tetrahedron();
  std::string error;
  ASSERT_TRUE(engine::validateModelContent(original, &error)) << error;
  const Bytes bytes = engine::writeModelFile(original);
  engine::ModelContent read;
  ASSERT_TRUE(engine::parseModelFile(bytes, &read, &error)) << error;
  EXPECT_TRUE(sameContent(original, read));
  EXPECT_EQ(read.partCount(), 2u);
  // Writing the parsed model again must give the same bytes, which also covers anything in the
  // file that sameContent does not look at.
  EXPECT_EQ(engine::writeModelFile(read), bytes);
  // The sections are 4-aligned even after the 6-byte normals.
  for (std::size_t field = model_test::kPositionsOffset; field <= model_test::kGroupsOffset;
       field += 4)
    EXPECT_EQ(readU32(bytes, field) % 4, 0u);
}

TEST(ModelFile, EmptyModelIsValid) {
  const Bytes bytes = engine::writeModelFile(engine::ModelContent{});
  // Starts out filled, so the empty lists below show that the parser replaces old content instead
  // of adding to it.
  engine::ModelContent read = model_test::tetrahedron();
  std::string error;
  ASSERT_TRUE(engine::parseModelFile(bytes, &read, &error)) << error;
  EXPECT_TRUE(read.faces.empty());
  EXPECT_TRUE(read.groups.empty());
  EXPECT_EQ(read.partCount(), 0u);
}

// Offsets of records inside the tetrahedron's file.
struct Layout {
  std::size_t faces, groups;
};
// Needs a header that is still whole, so a change that cuts the file must take its offsets before
// it shortens the bytes.
Layout layoutOf(const Bytes& b) {
  return {readU32(b, model_test::kFacesOffset), readU32(b, model_test::kGroupsOffset)};
}

struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  const char* expected;  // part of the message
};

// Keeps the recorded size in step with a file cut short on purpose, so that
// the section checks, not the size check, must catch it.
void cutKeepingSize(Bytes& b, std::size_t size) {
  b.resize(size);
  // In a file shorter than 12 bytes the size field no longer fits, and writing it would run past
  // the end.
  if (size >= 12) putU32(b, model_test::kFileSize, static_cast<std::uint32_t>(size));
}

const std::vector<Damage>& damages() {
  // Face and group records are both 14 bytes long, so groups + 14 + 6 is the face count of the
  // second group and groups + 14 + 8 its first face. The bad indexes sit close to the limit: the
  // model has vertices 0 to 3, so index 4 is the first one out of range. Each entry should break
  // one rule only, or another check may answer first with a different message; the wrapping offset
  // 0xFFFFFFFC, for example, is still a multiple of 4 and so passes the alignment check.
  static const std::vector<Damage> table = {
      {"empty file", [](Bytes& b) { b.clear(); }, "too short"},
      {"header cut", [](Bytes& b) { b.resize(40); }, "too short"},
      {"bad magic", [](Bytes& b) { b[0] = 'X'; }, "magic"},
      {"future version", [](Bytes& b) { putU16(b, 4, 2); }, "version"},
      {"bad header size", [](Bytes& b) { putU16(b, 6, 32); }, "header size"},
      {"recorded size too big", [](Bytes& b) { putU32(b, model_test::kFileSize, 1u << 30); },
       "size"},
      {"one byte missing", [](Bytes& b) { b.pop_back(); }, "truncated"},
      {"trailing bytes", [](Bytes& b) { b.push_back(0); }, "size"},
      {"groups cut off", [](Bytes& b) { cutKeepingSize(b, layoutOf(b).groups + 4); }, "groups"},
      {"faces cut off", [](Bytes& b) { cutKeepingSize(b, layoutOf(b).faces + 20); }, "faces"},
      {"vertex count huge",
       [](Bytes& b) { putU32(b, model_test::kVertexCount, 0xFFFFFFFFu); }, "vertices"},
      {"texcoord count huge",
       [](Bytes& b) { putU32(b, model_test::kTexCoordCount, 0x80000000u); }, "texture"},
      {"face count past 16 bits",
       [](Bytes& b) { putU32(b, model_test::kFaceCount, 65536); }, "faces"},
      {"256 groups", [](Bytes& b) { putU32(b, model_test::kGroupCount, 256); }, "groups"},
      {"more vertices than stored",
       [](Bytes& b) { putU32(b, model_test::kVertexCount, 5); }, "overlaps"},
      {"more groups than stored", [](Bytes& b) { putU32(b, model_test::kGroupCount, 3); },
       "past the end"},
      {"section offset misaligned",
       [](Bytes& b) { putU32(b, model_test::kFacesOffset, readU32(b, model_test::kFacesOffset) + 2); },
       "aligned"},
      {"section inside the header",
       [](Bytes& b) { putU32(b, model_test::kPositionsOffset, 16); }, "overlaps"},
      {"section offset wraps around",
       [](Bytes& b) { putU32(b, model_test::kGroupsOffset, 0xFFFFFFFCu); }, "past the end"},
      {"vertex index out of range", [](Bytes& b) { putU16(b, layoutOf(b).faces + 14 + 4, 4); },
       "vertex index 4"},
      {"texcoord index out of range",
       [](Bytes& b) { putU16(b, layoutOf(b).faces + 3 * 14 + 10, 3); },
       "texture coordinate index 3"},
      {"group past the faces", [](Bytes& b) { putU16(b, layoutOf(b).groups + 14 + 6, 3); },
       "run past"},
      {"group start past the faces",
       [](Bytes& b) { putU16(b, layoutOf(b).groups + 14 + 8, 4); }, "run past"},
      {"group range overflows 16 bits",
       [](Bytes& b) {
         // Count and start are both 65535, and their sum of 131070 does not fit in 16 bits. The
         // range must still be seen as running past the four faces.
         putU16(b, layoutOf(b).groups + 6, 0xFFFF);
         putU16(b, layoutOf(b).groups + 8, 0xFFFF);
       },
       "run past"},
      {"part beyond the texture slots", [](Bytes& b) { putU16(b, layoutOf(b).groups + 10, 256); },
       "part 256"},
  };
  return table;
}

TEST(ModelFile, DamagedFilesAreRefusedWithAReason) {
  const Bytes good = engine::writeModelFile(model_test::tetrahedron());
  for (const Damage& d : damages()) {
    // A fresh copy for every entry, so that one damage never adds to another.
    Bytes bytes = good;
    d.apply(bytes);
    // Holds a full model beforehand, so that the face count check below can tell whether a refused
    // parse touched it.
    engine::ModelContent out = model_test::tetrahedron();
    std::string error;
    EXPECT_FALSE(engine::parseModelFile(bytes, &out, &error)) << d.name;
    EXPECT_NE(error.find(d.expected), std::string::npos) << d.name << ": " << error;
    // A refused file leaves what the caller had.
    EXPECT_EQ(out.faces.size(), 4u) << d.name;
  }
}

TEST(ModelFile, EveryTruncationIsRefused) {
  const Bytes good = engine::writeModelFile(model_test::tetrahedron());
  for (std::size_t size = 0; size < good.size(); ++size) {
    // Each length is tried twice: with the old recorded size, which no longer matches the file,
    // and with a corrected one, which leaves the refusal to the other checks.
    for (bool keepSize : {false, true}) {
      Bytes bytes = good;
      if (keepSize) cutKeepingSize(bytes, size);
      else bytes.resize(size);
      engine::ModelContent out;
      std::string error;
      EXPECT_FALSE(engine::parseModelFile(bytes, &out, &error)) << size << " " << keepSize;
      // A refusal without a message would leave the caller nothing to report.
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(ModelFile, ValidationCatchesWhatTheWriterWouldGetWrong) {
  engine::ModelContent c = model_test::tetrahedron();
  std::string error;
  // Leaves three normals for four positions; the two lists are parallel and must have equal
  // length.
  c.normals.pop_back();
  EXPECT_FALSE(engine::validateModelContent(c, &error));
  EXPECT_NE(error.find("normal count"), std::string::npos);
  // Every case begins again from a good model, so only the change that follows can be the cause of
  // the refusal.
  c = model_test::tetrahedron();
  c.texCoords.clear();  // faces need texture coordinates to point at
  EXPECT_FALSE(engine::validateModelContent(c, &error));
  c = model_test::tetrahedron();
  // The same count of 256 that the damage table expects the parser to refuse, so writer and reader
  // keep to one limit.
  c.groups.resize(256);
  EXPECT_FALSE(engine::validateModelContent(c, &error));
}

}  // namespace
