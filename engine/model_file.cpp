/*
 * Converts between the model file's little-endian bytes and a ModelContent, in both directions.
 * Parsing settles the header first, then the place of every section, and only then reads records,
 * so the record loops need no bounds checks of their own. The indices inside the records go
 * through validateModelContent() before the caller gets the result. Writing emits the same
 * sections in the same order and patches their offsets and the file size in as they become known,
 * so record sizes, field offsets, reads and writes must change together.
 */
#include "model_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'V', 'X', 'M', 'F'};

// Bytes per record in the file, packed and independent of the structs' sizes in memory. A group is
// 4 colour bytes, 2 single bytes and 4 16-bit words: 14.
constexpr std::uint32_t kPositionSize = 12;
constexpr std::uint32_t kNormalSize = 6;
constexpr std::uint32_t kTexCoordSize = 4;
constexpr std::uint32_t kFaceSize = 14;
constexpr std::uint32_t kGroupSize = 14;

// Header field offsets.
constexpr std::size_t kOffVersion = 4;
constexpr std::size_t kOffHeaderSize = 6;
constexpr std::size_t kOffFileSize = 8;
constexpr std::size_t kOffVertexCount = 12;
constexpr std::size_t kOffTexCoordCount = 16;
constexpr std::size_t kOffFaceCount = 20;
constexpr std::size_t kOffGroupCount = 24;
// The five offsets fill bytes 32 to 51. The parser ignores the header words at 28 and from 52 on,
// and the writer leaves them zero.
constexpr std::size_t kOffSections = 32;  // five section offsets
constexpr int kSectionCount = 5;

const char* const kSectionNames[kSectionCount] = {"positions", "normals", "texture coordinates",
                                                   "faces", "groups"};

std::uint16_t readU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t readU32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift; as a promoted int, a top byte of 128 or
  // more would be shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int16_t readI16(const std::uint8_t* p) { return static_cast<std::int16_t>(readU16(p)); }
std::int32_t readI32(const std::uint8_t* p) { return static_cast<std::int32_t>(readU32(p)); }

// Appends little-endian values to a vector it only refers to, so the vector must outlive it.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  // Alignment is counted from the start of the vector, so it matches file offsets only if the
  // vector was empty when writing began.
  void pad4() {
    while (out_.size() % 4 != 0) u8(0);
  }
  // Overwrites four bytes that must already have been written; it does not grow the vector.
  void putU32At(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  std::size_t size() const { return out_.size(); }

 private:
  std::vector<std::uint8_t>& out_;
};

std::string faceText(std::size_t face) { return "face " + std::to_string(face); }
std::string groupText(std::size_t group) { return "group " + std::to_string(group); }

}  // namespace

// Parts 0 and 2 give 3: a part number that no group uses still takes up a slot.
std::uint32_t ModelContent::partCount() const {
  std::uint32_t count = 0;
  for (const ModelFaceGroup& g : groups) count = std::max<std::uint32_t>(count, g.part + 1u);
  return count;
}

// Checks the counts first, then each face's indices, then each group's range, and stops at the
// first fault; error may be null. Faces that belong to no group, or to several, are accepted.
bool validateModelContent(const ModelContent& c, std::string* error) {
  auto fail = [error](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  if (c.positions.size() > kVxmMaxVertices)
    return fail("too many vertices: " + std::to_string(c.positions.size()));
  if (c.normals.size() != c.positions.size())
    return fail("normal count " + std::to_string(c.normals.size()) + " differs from vertex count " +
                std::to_string(c.positions.size()));
  if (c.texCoords.size() > kVxmMaxTexCoords)
    return fail("too many texture coordinates: " + std::to_string(c.texCoords.size()));
  if (c.faces.size() > kVxmMaxFaces) return fail("too many faces: " + std::to_string(c.faces.size()));
  if (c.groups.size() > kVxmMaxGroups)
    return fail("too many groups: " + std::to_string(c.groups.size()));
  for (std::size_t i = 0; i < c.faces.size(); ++i) {
    const ModelFace& f = c.faces[i];
    for (int k = 0; k < 3; ++k) {
      if (f.vertex[k] >= c.positions.size())
        return fail(faceText(i) + ": vertex index " + std::to_string(f.vertex[k]) +
                    " out of range (vertices: " + std::to_string(c.positions.size()) + ")");
      // This holds for untextured faces too, so content with faces but no texture coordinates is
      // refused.
      if (f.texCoord[k] >= c.texCoords.size())
        return fail(faceText(i) + ": texture coordinate index " + std::to_string(f.texCoord[k]) +
                    " out of range (texture coordinates: " + std::to_string(c.texCoords.size()) +
                    ")");
    }
  }
  for (std::size_t i = 0; i < c.groups.size(); ++i) {
    const ModelFaceGroup& g = c.groups[i];
    // Summed in 32 bits so that two large 16-bit values cannot wrap to a small end. With 10 faces,
    // firstFace 8 and faceCount 2 end at 10 and pass, as does an empty group at 10.
    const std::uint32_t end = static_cast<std::uint32_t>(g.firstFace) + g.faceCount;
    if (end > c.faces.size())
      return fail(groupText(i) + ": faces " + std::to_string(g.firstFace) + ".." +
                  std::to_string(end) + " run past the " + std::to_string(c.faces.size()) +
                  " faces");
    if (g.part >= kVxmMaxParts)
      return fail(groupText(i) + ": part " + std::to_string(g.part) + " beyond the " +
                  std::to_string(kVxmMaxParts) + " texture slots");
  }
  return true;
}

bool parseModelFile(std::span<const std::uint8_t> bytes, ModelContent* out, std::string* error) {
  auto fail = [error](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  const std::uint8_t* p = bytes.data();
  const std::uint64_t size = bytes.size();
  // Has to come before any read through p; it also turns away an empty span.
  if (size < kVxmHeaderSize)
    return fail("file too short for a header (" + std::to_string(size) + " bytes)");
  if (!std::equal(kMagic.begin(), kMagic.end(), p)) return fail("not a model file (bad magic)");
  const std::uint16_t version = readU16(p + kOffVersion);
  if (version != kVxmVersion) return fail("unsupported version " + std::to_string(version));
  const std::uint16_t headerSize = readU16(p + kOffHeaderSize);
  if (headerSize != kVxmHeaderSize) return fail("bad header size " + std::to_string(headerSize));
  const std::uint32_t fileSize = readU32(p + kOffFileSize);
  // An exact match refuses trailing bytes as well as missing ones.
  if (fileSize != size)
    return fail("file size " + std::to_string(size) + " differs from the recorded " +
                std::to_string(fileSize) + " (truncated or padded)");

  const std::uint32_t vertexCount = readU32(p + kOffVertexCount);
  const std::uint32_t texCoordCount = readU32(p + kOffTexCoordCount);
  const std::uint32_t faceCount = readU32(p + kOffFaceCount);
  const std::uint32_t groupCount = readU32(p + kOffGroupCount);
  // The limits are applied before anything is allocated, so a corrupt count cannot ask for a huge
  // resize. They also keep the 32-bit i * record size products in the loops below from
  // overflowing.
  if (vertexCount > kVxmMaxVertices) return fail("too many vertices: " + std::to_string(vertexCount));
  if (texCoordCount > kVxmMaxTexCoords)
    return fail("too many texture coordinates: " + std::to_string(texCoordCount));
  if (faceCount > kVxmMaxFaces) return fail("too many faces: " + std::to_string(faceCount));
  if (groupCount > kVxmMaxGroups) return fail("too many groups: " + std::to_string(groupCount));

  // Positions and normals share one count in the header, so a parsed file cannot have them differ.
  const std::uint64_t counts[kSectionCount] = {vertexCount, vertexCount, texCoordCount, faceCount,
                                               groupCount};
  const std::uint64_t recordSizes[kSectionCount] = {kPositionSize, kNormalSize, kTexCoordSize,
                                                    kFaceSize, kGroupSize};
  std::uint32_t offsets[kSectionCount];
  // Sections must follow one another in this fixed order; gaps between them are allowed, overlaps
  // are not.
  std::uint64_t previousEnd = kVxmHeaderSize;
  for (int s = 0; s < kSectionCount; ++s) {
    offsets[s] = readU32(p + kOffSections + 4 * s);
    const std::uint64_t begin = offsets[s];
    // Computed in 64 bits, so a large offset cannot wrap past the check against size. Three
    // positions at 64 end at 100, where the normals may start; those end at 118, so the texture
    // coordinates start at 120 or later.
    const std::uint64_t end = begin + counts[s] * recordSizes[s];
    if (begin % 4 != 0) return fail(std::string(kSectionNames[s]) + ": offset not 4-aligned");
    // An empty section is held to this as well: its offset must still be aligned, in order and
    // inside the file or at its end.
    if (begin < previousEnd)
      return fail(std::string(kSectionNames[s]) + ": offset " + std::to_string(begin) +
                  " overlaps the header or the previous section");
    if (end > size)
      return fail(std::string(kSectionNames[s]) + ": " + std::to_string(counts[s]) +
                  " records at offset " + std::to_string(begin) + " run past the end of the file");
    previousEnd = end;
  }

  // Filled as a local and moved to *out only after validation, so a failure leaves the caller's
  // content as it was.
  ModelContent c;
  c.positions.resize(vertexCount);
  c.normals.resize(vertexCount);
  c.texCoords.resize(texCoordCount);
  c.faces.resize(faceCount);
  c.groups.resize(groupCount);
  for (std::uint32_t i = 0; i < vertexCount; ++i) {
    const std::uint8_t* r = p + offsets[0] + i * kPositionSize;
    c.positions[i] = Vector{readI32(r), readI32(r + 4), readI32(r + 8)};
    const std::uint8_t* n = p + offsets[1] + i * kNormalSize;
    c.normals[i] = VertexNormal{readI16(n), readI16(n + 2), readI16(n + 4)};
  }
  for (std::uint32_t i = 0; i < texCoordCount; ++i) {
    const std::uint8_t* r = p + offsets[2] + i * kTexCoordSize;
    c.texCoords[i] = ModelTexCoord{readI16(r), readI16(r + 2)};
  }
  for (std::uint32_t i = 0; i < faceCount; ++i) {
    const std::uint8_t* r = p + offsets[3] + i * kFaceSize;
    ModelFace& f = c.faces[i];
    // Bytes 0 to 5 hold the vertex indices, 6 and 7 the flags, and 8 to 13 the texture coordinate
    // indices.
    for (int k = 0; k < 3; ++k) f.vertex[k] = readU16(r + 2 * k);
    f.flags = readU16(r + 6);
    for (int k = 0; k < 3; ++k) f.texCoord[k] = readU16(r + 8 + 2 * k);
  }
  for (std::uint32_t i = 0; i < groupCount; ++i) {
    const std::uint8_t* r = p + offsets[4] + i * kGroupSize;
    ModelFaceGroup& g = c.groups[i];
    g.color = Color{r[0], r[1], r[2], r[3]};
    g.flags = r[4];
    // The reserved fields are carried along unchecked, so writing parsed content back preserves
    // them.
    g.reserved = r[5];
    g.faceCount = readU16(r + 6);
    g.firstFace = readU16(r + 8);
    g.part = readU16(r + 10);
    g.reserved2 = readU16(r + 12);
  }
  // The section checks covered only where records lie; the indices inside them can be tested only
  // now that they are read.
  if (!validateModelContent(c, error)) return false;
  *out = std::move(c);
  return true;
}

// Does not check its input: counts and offsets are simply cast to 32 bits, and content that breaks
// the rules gives a file that parseModelFile() refuses.
std::vector<std::uint8_t> writeModelFile(const ModelContent& c) {
  std::vector<std::uint8_t> bytes;
  Writer w(bytes);
  for (std::uint8_t m : kMagic) w.u8(m);
  w.u16(kVxmVersion);
  w.u16(static_cast<std::uint16_t>(kVxmHeaderSize));
  // Holds the place of the word at kOffFileSize, so the header fields after it land on their
  // offsets.
  w.u32(0);  // file size, filled in below
  w.u32(static_cast<std::uint32_t>(c.positions.size()));
  w.u32(static_cast<std::uint32_t>(c.texCoords.size()));
  w.u32(static_cast<std::uint32_t>(c.faces.size()));
  w.u32(static_cast<std::uint32_t>(c.groups.size()));
  while (w.size() < kVxmHeaderSize) w.u8(0);  // section offsets and reserved words

  // Pads the end of the previous section before recording the offset, because the parser requires
  // multiples of 4: normals ending at 118 put the next section at 120.
  auto beginSection = [&](int s) {
    w.pad4();
    w.putU32At(kOffSections + 4 * s, static_cast<std::uint32_t>(w.size()));
  };
  beginSection(0);
  for (const Vector& v : c.positions) {
    // The cast keeps the bit pattern of negative values, which readI32() turns back into the same
    // number.
    w.u32(static_cast<std::uint32_t>(v.x));
    w.u32(static_cast<std::uint32_t>(v.y));
    w.u32(static_cast<std::uint32_t>(v.z));
  }
  beginSection(1);
  for (const VertexNormal& n : c.normals) {
    w.u16(static_cast<std::uint16_t>(n.x));
    w.u16(static_cast<std::uint16_t>(n.y));
    w.u16(static_cast<std::uint16_t>(n.z));
  }
  beginSection(2);
  for (const ModelTexCoord& t : c.texCoords) {
    w.u16(static_cast<std::uint16_t>(t.u));
    w.u16(static_cast<std::uint16_t>(t.v));
  }
  beginSection(3);
  for (const ModelFace& f : c.faces) {
    for (int k = 0; k < 3; ++k) w.u16(f.vertex[k]);
    w.u16(f.flags);
    for (int k = 0; k < 3; ++k) w.u16(f.texCoord[k]);
  }
  beginSection(4);
  for (const ModelFaceGroup& g : c.groups) {
    w.u8(g.color.r);
    w.u8(g.color.g);
    w.u8(g.color.b);
    w.u8(g.color.a);
    w.u8(g.flags);
    w.u8(g.reserved);
    w.u16(g.faceCount);
    w.u16(g.firstFace);
    w.u16(g.part);
    w.u16(g.reserved2);
  }
  // The closing padding is part of the file, so the size can be recorded only after it.
  w.pad4();
  w.putU32At(kOffFileSize, static_cast<std::uint32_t>(w.size()));
  return bytes;
}

}  // namespace engine
