/*
 * Collects resources as ready-made payloads and lays them out as one file image. Each add method
 * encodes its payload at once and queues it; bytes() then writes the header, a table with one
 * entry an item, and the payloads in the same order. It changes nothing in the writer, so it can
 * be called again or after further additions.
 */
#include "tools/respack/tvk_writer.h"

namespace respack {
namespace {

// Low byte first, whatever the host's byte order: 0x1234 gives 34 12. Bits above the sixteenth are
// dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

void TvkWriter::addString(std::uint16_t id, std::u16string_view text) {
  Item item{host::tvk::kTypeString, id, {}};
  // Two 16-bit fields precede the text, and no terminator follows it: "Hi" takes 4 + 4 = 8 bytes.
  put16(item.payload, host::tvk::kUtf16);
  put16(item.payload, 0);
  for (char16_t unit : text) put16(item.payload, unit);
  items_.push_back(std::move(item));
}

void TvkWriter::addUtf8String(std::uint16_t id, std::string_view utf8) {
  Item item{host::tvk::kTypeString, id, {}};
  put16(item.payload, host::tvk::kUtf8);
  put16(item.payload, 0);
  // The bytes are copied as given; their length is recorded only through the payload size in the
  // table.
  item.payload.insert(item.payload.end(), utf8.begin(), utf8.end());
  items_.push_back(std::move(item));
}

void TvkWriter::addBitmap(const host::ResourceBitmap& bitmap) {
  Item item{host::tvk::kTypeBitmap, bitmap.id, {}};
  put16(item.payload, static_cast<std::uint32_t>(bitmap.width));
  put16(item.payload, static_cast<std::uint32_t>(bitmap.height));
  item.payload.push_back(static_cast<std::uint8_t>(bitmap.format));
  item.payload.push_back(0);
  // A count of 0 means that the pixels follow these 8 bytes directly; with 256 colours they start
  // at 8 + 1024 = 1032.
  put16(item.payload, static_cast<std::uint32_t>(bitmap.palette.size()));
  for (std::uint32_t colour : bitmap.palette) put32(item.payload, colour);
  item.payload.insert(item.payload.end(), bitmap.pixels.begin(), bitmap.pixels.end());
  items_.push_back(std::move(item));
}

std::vector<std::uint8_t> TvkWriter::bytes() const {
  // Offsets count from the start of the file, so the size of header and table has to be known
  // before the first entry is written.
  std::size_t total = host::tvk::kHeaderSize + items_.size() * host::tvk::kEntrySize;
  const std::size_t dataStart = total;
  for (const Item& item : items_) total += item.payload.size();

  std::vector<std::uint8_t> out;
  out.reserve(total);
  for (std::uint8_t byte : host::tvk::kMagic) out.push_back(byte);
  put16(out, host::tvk::kVersion);
  put16(out, static_cast<std::uint32_t>(items_.size()));
  put32(out, static_cast<std::uint32_t>(total));
  put32(out, 0);
  std::size_t offset = dataStart;
  // Must visit the items in the same order as the payload loop below: with payloads of 8 and 20
  // bytes, the second offset is dataStart + 8.
  for (const Item& item : items_) {
    out.push_back(item.type);
    out.push_back(0);
    put16(out, item.id);
    put32(out, static_cast<std::uint32_t>(offset));
    put32(out, static_cast<std::uint32_t>(item.payload.size()));
    offset += item.payload.size();
  }
  for (const Item& item : items_) out.insert(out.end(), item.payload.begin(), item.payload.end());
  return out;
}

}  // namespace respack
