/*
 * Turns the bytes of a resource file into a list of strings and a list of bitmaps. Parser::run has
 * readHeader check the header and the whole directory first, and only then cuts out each entry's
 * payload for readString or readBitmap. A failed check goes through fail, which sets the message
 * and makes run return false, so callers get nullopt and not a half-filled ResourceFile. load puts
 * a size-limited read from disk in front of the same parser. The lookups scan the lists and return
 * the first match, which the duplicate check makes the only one.
 */
#include "host/resource_file.h"

#include <algorithm>

#include "host/bounded_file.h"

namespace host {
namespace {

// Little-endian: bytes 34 12 give 0x1234. The index is not checked here, so callers must first
// prove that at + 1 lies inside the span.
std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80 or
// more would be shifted into the sign bit. Callers prove that at + 3 is in range.
std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

struct Entry {
  std::uint8_t type;
  std::uint16_t id;
  std::uint32_t offset;
  std::uint32_t size;
};

// Every type other than string is called a bitmap, so this is for entries whose type has already
// been checked.
std::string entryName(const Entry& e) {
  const char* kind = e.type == tvk::kTypeString ? "string " : "bitmap ";
  return kind + std::to_string(e.id);
}

// Strict UTF-8 (no overlong forms, no surrogates) into UTF-16 units.
bool decodeUtf8(std::span<const std::uint8_t> in, std::u16string* out) {
  std::size_t i = 0;
  while (i < in.size()) {
    const std::uint8_t lead = in[i];
    std::uint32_t cp = 0;
    std::size_t extra = 0;
    // Smallest code point that needs this sequence length. A lower result is an overlong form: C0
    // 80 decodes to 0, below 0x80, and is refused.
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F, extra = 1, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F, extra = 2, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07, extra = 3, minimum = 0x10000;
    } else {
      return false;
    }
    // i is below in.size() here, so the subtraction cannot wrap. A sequence cut off by the end is
    // refused before its missing bytes are read.
    if (extra > in.size() - i - 1) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const std::uint8_t next = in[i + k];
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives
      // 0xE9.
      cp = (cp << 6) | (next & 0x3F);
    }
    // The upper limit needs its own test because a four-byte sequence can carry values up to
    // 0x1FFFFF.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 becomes 0xF600, whose upper ten bits give D83D and
      // lower ten bits DE00.
      cp -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(cp));
    }
    i += extra + 1;
  }
  return true;
}

// One pass over one file. It keeps a view of the bytes and the caller's error pointer, so both
// must outlive run. After a failure the output lists may already hold earlier entries and should
// be dropped.
class Parser {
 public:
  Parser(std::span<const std::uint8_t> bytes, std::string name, std::string* error)
      : bytes_(bytes), name_(std::move(name)), error_(error) {}

  bool run(std::vector<std::pair<std::uint16_t, std::u16string>>* strings,
           std::vector<ResourceBitmap>* bitmaps) {
    std::vector<Entry> entries;
    if (!readHeader(&entries)) return false;
    for (const Entry& e : entries) {
      // subspan does not check its arguments; readHeader has already proved that offset and size
      // lie within bytes_.
      const auto payload = bytes_.subspan(e.offset, e.size);
      if (e.type == tvk::kTypeString) {
        std::u16string text;
        if (!readString(e, payload, &text)) return false;
        strings->emplace_back(e.id, std::move(text));
      } else {
        ResourceBitmap bitmap;
        if (!readBitmap(e, payload, &bitmap)) return false;
        bitmaps->push_back(std::move(bitmap));
      }
    }
    return true;
  }

 private:
  // Returns false so that a check can report and leave in a single return statement. A null error_
  // only loses the message.
  bool fail(const std::string& why) {
    if (error_) *error_ = name_ + ": " + why;
    return false;
  }

  // The order of checks matters, since u16At and u32At read unchecked: the header size comes
  // before its fields, and the directory's end before its entries. Entries are delivered in
  // directory order.
  bool readHeader(std::vector<Entry>* entries) {
    if (bytes_.size() < tvk::kHeaderSize)
      return fail("truncated header (" + std::to_string(bytes_.size()) + " of " +
                  std::to_string(tvk::kHeaderSize) + " bytes)");
    if (!std::equal(std::begin(tvk::kMagic), std::end(tvk::kMagic), bytes_.begin()))
      return fail("bad magic, not a resource file");
    const std::uint16_t version = u16At(bytes_, 4);
    if (version != tvk::kVersion)
      return fail("unsupported version " + std::to_string(version));
    const std::uint16_t count = u16At(bytes_, 6);
    const std::uint32_t declared = u32At(bytes_, 8);
    if (declared > bytes_.size())
      return fail("truncated file (" + std::to_string(bytes_.size()) + " of " +
                  std::to_string(declared) + " bytes)");
    if (declared < bytes_.size())
      return fail("trailing bytes after the declared " + std::to_string(declared) + " bytes");
    if (u32At(bytes_, 12) != 0) return fail("reserved header field is not zero");
    // First byte after the directory: with 3 entries, 16 + 3 * 12 = 52. The count is at most
    // 65535, so the product stays small.
    const std::size_t dataStart = tvk::kHeaderSize + std::size_t{count} * tvk::kEntrySize;
    if (dataStart > bytes_.size())
      return fail("truncated directory (" + std::to_string(count) + " entries need " +
                  std::to_string(dataStart) + " bytes)");

    entries->reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = tvk::kHeaderSize + i * tvk::kEntrySize;
      Entry e{bytes_[at], u16At(bytes_, at + 2), u32At(bytes_, at + 4), u32At(bytes_, at + 8)};
      if (e.type != tvk::kTypeString && e.type != tvk::kTypeBitmap)
        return fail("entry " + std::to_string(i) + " has unknown type " +
                    std::to_string(e.type));
      if (bytes_[at + 1] != 0) return fail("entry " + std::to_string(i) + " reserved byte set");
      // 64-bit sum: offset + size cannot wrap.
      const std::uint64_t end = std::uint64_t{e.offset} + e.size;
      // Data may not reach back into the header or directory. An empty entry at the very end
      // passes here, but is refused later for lacking its own header.
      if (e.offset < dataStart || end > bytes_.size())
        return fail(entryName(e) + " data (offset " + std::to_string(e.offset) + ", size " +
                    std::to_string(e.size) + ") lies outside the data area");
      entries->push_back(e);
    }

    // Sorting a copy keeps the directory order in entries. Equal type and id end up side by side,
    // so comparing neighbours finds every duplicate. A string and a bitmap may share an id.
    std::vector<Entry> byId = *entries;
    std::sort(byId.begin(), byId.end(), [](const Entry& a, const Entry& b) {
      return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
    for (std::size_t i = 1; i < byId.size(); ++i)
      if (byId[i].type == byId[i - 1].type && byId[i].id == byId[i - 1].id)
        return fail("duplicate " + entryName(byId[i]));

    // In offset order, any overlap also shows between some pair of neighbours. An entry at 52 of
    // size 10 ends at 62: a next offset of 60 fails, 62 passes, and a gap is allowed.
    std::vector<Entry> byOffset = *entries;
    std::sort(byOffset.begin(), byOffset.end(),
              [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < byOffset.size(); ++i)
      if (std::uint64_t{byOffset[i - 1].offset} + byOffset[i - 1].size > byOffset[i].offset)
        return fail(entryName(byOffset[i]) + " overlaps " + entryName(byOffset[i - 1]));
    return true;
  }

  // Both decoders append to text, so it must arrive empty for the length limit to measure this
  // string alone.
  bool readString(const Entry& e, std::span<const std::uint8_t> p, std::u16string* text) {
    if (p.size() < tvk::kStringHeaderSize) return fail(entryName(e) + " truncated");
    const std::uint16_t encoding = u16At(p, 0);
    if (u16At(p, 2) != 0) return fail(entryName(e) + " reserved field is not zero");
    const auto body = p.subspan(tvk::kStringHeaderSize);
    if (encoding == tvk::kUtf16) {
      if (body.size() % 2 != 0) return fail(entryName(e) + " has an odd UTF-16 byte count");
      for (std::size_t i = 0; i < body.size(); i += 2)
        text->push_back(static_cast<char16_t>(u16At(body, i)));
    } else if (encoding == tvk::kUtf8) {
      if (!decodeUtf8(body, text)) return fail(entryName(e) + " is not valid UTF-8");
    } else {
      return fail(entryName(e) + " has unknown encoding " + std::to_string(encoding));
    }
    // The limit counts UTF-16 units, so a character above U+FFFF counts as two.
    if (text->size() > tvk::kMaxStringUnits) return fail(entryName(e) + " is too long");
    // Strings are handed out nul-terminated; an inner NUL would cut them short.
    if (text->find(u'\0') != std::u16string::npos)
      return fail(entryName(e) + " contains a NUL character");
    return true;
  }

  // Checks sizes before copying anything, then the palette before the pixels that refer to it.
  bool readBitmap(const Entry& e, std::span<const std::uint8_t> p, ResourceBitmap* out) {
    if (p.size() < tvk::kBitmapHeaderSize)
      return fail(entryName(e) + " truncated header (" + std::to_string(p.size()) + " bytes)");
    const std::int32_t width = u16At(p, 0);
    const std::int32_t height = u16At(p, 2);
    const std::int32_t format = p[4];
    const std::size_t paletteCount = u16At(p, 6);
    if (p[5] != 0) return fail(entryName(e) + " reserved byte set");
    if (width < 1 || height < 1 || width > tvk::kMaxSide || height > tvk::kMaxSide)
      return fail(entryName(e) + " has bad size " + std::to_string(width) + "x" +
                  std::to_string(height));
    std::size_t bytesPerPixel = 0;
    if (format == tvk::kFormatRgb565) {
      if (paletteCount != 0) return fail(entryName(e) + " is RGB565 but has a palette");
      bytesPerPixel = 2;
    } else if (format == tvk::kFormatIndexed8) {
      if (paletteCount < 1 || paletteCount > tvk::kMaxPalette)
        return fail(entryName(e) + " palette of " + std::to_string(paletteCount) +
                    " entries (1 to 256 allowed)");
      bytesPerPixel = 1;
    } else {
      return fail(entryName(e) + " has unknown format " + std::to_string(format));
    }
    // With sides of at most 4096 and two bytes per pixel this is at most 32 MiB, so the product
    // cannot overflow.
    const std::size_t pixelBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel;
    // A 10x4 indexed bitmap with 3 colours needs 8 + 3 * 4 + 40 = 60 bytes. The size must match
    // exactly, so the palette reads below stay in range and the rest is exactly the pixel data.
    const std::size_t need = tvk::kBitmapHeaderSize + paletteCount * 4 + pixelBytes;
    if (p.size() != need)
      return fail(entryName(e) + " " + std::to_string(width) + "x" + std::to_string(height) +
                  " needs " + std::to_string(need) + " bytes, entry holds " +
                  std::to_string(p.size()));

    out->id = e.id;
    out->width = width;
    out->height = height;
    out->format = format;
    out->palette.reserve(paletteCount);
    for (std::size_t i = 0; i < paletteCount; ++i) {
      const std::uint32_t colour = u32At(p, tvk::kBitmapHeaderSize + i * 4);
      if (colour > 0x00FFFFFFu)
        return fail(entryName(e) + " palette entry " + std::to_string(i) +
                    " is not 0x00RRGGBB");
      out->palette.push_back(colour);
    }
    const auto pixels = p.subspan(tvk::kBitmapHeaderSize + paletteCount * 4);
    // Once this loop has passed, each pixel of an indexed bitmap is a valid position in its
    // palette, and drawing code can rely on that.
    if (format == tvk::kFormatIndexed8) {
      for (std::uint8_t index : pixels)
        if (index >= paletteCount)
          return fail(entryName(e) + " pixel index " + std::to_string(index) +
                      " outside its " + std::to_string(paletteCount) + "-entry palette");
    }
    out->pixels.assign(pixels.begin(), pixels.end());
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::string name_;
  std::string* error_;
};

// Keeps the folder out of error messages; a path without a slash is returned whole.
std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<ResourceFile> ResourceFile::parse(std::span<const std::uint8_t> bytes,
                                                std::string* error) {
  ResourceFile file;
  Parser parser(bytes, "resource file", error);
  if (!parser.run(&file.strings_, &file.bitmaps_)) return std::nullopt;
  return file;
}

std::optional<ResourceFile> ResourceFile::load(const std::string& path, std::string* error) {
  const std::string name = baseName(path);
  // Nothing the handset ships comes near this; it keeps a wrong path (a
  // device, a huge file) from being read whole.
  constexpr std::size_t kMaxFileSize = 64 << 20;
  std::vector<std::uint8_t> bytes;
  // The reason is collected locally because error may be null and the file name has to go in front
  // of it.
  std::string why;
  if (!readBoundedFile(path, kMaxFileSize, &bytes, &why)) {
    if (error) *error = name + ": " + why;
    return std::nullopt;
  }
  ResourceFile file;
  // The parser copies text, palettes and pixels into file, so the result does not depend on bytes,
  // which is freed on return.
  Parser parser(bytes, name, error);
  if (!parser.run(&file.strings_, &file.bitmaps_)) return std::nullopt;
  return file;
}

// The pointer refers to this object's own list and must not be used after the ResourceFile is
// gone.
const std::u16string* ResourceFile::string(std::uint16_t id) const {
  for (const auto& [key, text] : strings_)
    if (key == id) return &text;
  return nullptr;
}

const ResourceBitmap* ResourceFile::bitmap(std::uint16_t id) const {
  for (const auto& b : bitmaps_)
    if (b.id == id) return &b;
  return nullptr;
}

// The list is in directory order, so the ids are sorted to give the same order however the file
// was packed.
std::vector<std::uint16_t> ResourceFile::stringIds() const {
  std::vector<std::uint16_t> ids;
  for (const auto& entry : strings_) ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<std::uint16_t> ResourceFile::bitmapIds() const {
  std::vector<std::uint16_t> ids;
  for (const auto& b : bitmaps_) ids.push_back(b.id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace host
