/*
 * Builds bitmaps with predictable contents, packs a string and two of them through the packer's
 * writer, and patches packed bytes by offset. The patch helpers work in little-endian order and
 * use at(), so an offset past the end throws. Payload positions are read from the directory
 * itself, so once a test has overwritten an entry's offset, later lookups follow the new value.
 */
#include "tests/resources/tvk_fixture.h"

#include "tools/respack/tvk_writer.h"

namespace tvktest {

host::ResourceBitmap indexedBitmap(std::uint16_t id, int width, int height, int paletteCount) {
  host::ResourceBitmap b;
  b.id = id;
  b.width = width;
  b.height = height;
  b.format = host::tvk::kFormatIndexed8;
  // Gives 0x010203, 0x020406 and so on. The mask keeps the top byte zero, which the reader insists
  // on.
  for (int i = 0; i < paletteCount; ++i) b.palette.push_back((0x010203u * std::uint32_t(i + 1)) & 0xFFFFFFu);
  for (int i = 0; i < width * height; ++i) b.pixels.push_back(std::uint8_t(i % paletteCount));
  return b;
}

host::ResourceBitmap rgbBitmap(std::uint16_t id, int width, int height) {
  host::ResourceBitmap b;
  b.id = id;
  b.width = width;
  b.height = height;
  b.format = host::tvk::kFormatRgb565;
  // 37 is odd, so the byte pattern repeats only after 256 bytes.
  for (int i = 0; i < width * height * 2; ++i) b.pixels.push_back(std::uint8_t(i * 37));
  return b;
}

std::vector<std::uint8_t> smallFile() {
  respack::TvkWriter w;
  w.addString(2, u"Hi");
  w.addBitmap(indexedBitmap(5004, 4, 3, 3));
  w.addBitmap(rgbBitmap(5014, 2, 2));
  return w.bytes();
}

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes.at(at) = std::uint8_t(value);
  bytes.at(at + 1) = std::uint8_t(value >> 8);
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  put16(bytes, at, std::uint16_t(value));
  put16(bytes, at + 2, std::uint16_t(value >> 16));
}

std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // The top byte is widened to unsigned first, because shifting a promoted int by 24 could reach
  // the sign bit.
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
         std::uint32_t(bytes.at(at + 3)) << 24;
}

std::size_t entryAt(std::size_t index) {
  return host::tvk::kHeaderSize + index * host::tvk::kEntrySize;
}

std::size_t payloadAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
  return get32(bytes, entryAt(index) + 4);
}

}  // namespace tvktest
